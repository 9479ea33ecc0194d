#include "app/core/project_search.h"

#include <cstring>
#include <system_error>

#include "app/core/load_limits.h"
#include "orva_core/path_forms.h"
#include "orva_core/process.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

std::vector<fs::path> git_files(const fs::path& root) {
    orva::process::Options options;
    options.working_dir = root;
    options.timeout = std::chrono::seconds(60);
    const orva::process::Result listed = orva::process::run(
        {"git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"}, options);
    if (listed.exit_code != 0) {
        throw orva::process::ProcessError("not a git work tree");
    }
    std::vector<fs::path> files;
    std::size_t start = 0;
    const std::string& out = listed.output;
    while (start < out.size()) {
        std::size_t end = out.find('\0', start);
        if (end == std::string::npos) {
            end = out.size();
        }
        if (end > start) {
            files.push_back(root / orva::paths::from_utf8(out.substr(start, end - start)));
        }
        start = end + 1;
    }
    return files;
}

std::vector<fs::path> walked_files(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code kind_error;
        if (entry.is_symlink(kind_error)) {
            continue;
        }
        if (entry.is_directory(kind_error)) {
            if (entry.path().filename() == ".git") {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (entry.is_regular_file(kind_error)) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// The line of `bytes` around `at`: its start and end (before any CR of a CR LF).
std::pair<std::size_t, std::size_t> line_around(std::string_view bytes, std::size_t at) {
    const std::size_t before = at == 0 ? std::string_view::npos : bytes.rfind('\n', at - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) {
        end = bytes.size();
    }
    if (end > start && bytes[end - 1] == '\r') {
        --end;
    }
    return {start, end};
}

std::size_t count_lines(std::string_view bytes, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    const char* p = bytes.data() + from;
    const char* end = bytes.data() + to;
    while (
        (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++n;
        ++p;
    }
    return n;
}

}  // namespace

std::vector<fs::path> project_files(const fs::path& root) {
    try {
        return git_files(root);
    } catch (const orva::process::ProcessError&) {
        return walked_files(root);
    }
}

std::string skip_reason(std::uintmax_t size, std::string_view first_bytes) {
    if (size > MAX_FILE_BYTES) {
        return "larger than " + readable_size(MAX_FILE_BYTES);
    }
    const std::size_t probe = std::min(first_bytes.size(), BINARY_PROBE_BYTES);
    if (std::memchr(first_bytes.data(), '\0', probe) != nullptr) {
        return "binary";
    }
    return {};
}

ProjectSearchSummary search_project(const fs::path& root, const TextMatcher& matcher,
                                    const std::function<void(ProjectMatch)>& found,
                                    const std::atomic<bool>& cancel) {
    ProjectSearchSummary summary;
    for (const fs::path& file : project_files(root)) {
        if (cancel.load(std::memory_order_relaxed)) {
            summary.cancelled = true;
            return summary;
        }
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            continue;  // tracked but deleted, a submodule
        }
        const std::uintmax_t size = fs::file_size(file, error);
        if (error) {
            continue;
        }
        if (size > MAX_FILE_BYTES) {
            ++summary.skipped_large;
            continue;
        }
        std::string bytes;
        try {
            bytes = orva::text_file::read_bytes(file);
        } catch (const std::exception&) {
            continue;
        }
        if (!skip_reason(bytes.size(), bytes).empty()) {
            ++summary.skipped_binary;
            continue;
        }
        ++summary.files_searched;
        std::size_t line = 1;
        std::size_t counted_to = 0;
        TextMatch match{};
        for (std::size_t from = 0; matcher.next_match(bytes, from, match);) {
            line += count_lines(bytes, counted_to, match.start);
            counted_to = match.start;
            const auto [start, end] = line_around(bytes, match.start);
            ProjectMatch hit;
            hit.file = file;
            hit.line = line;
            hit.start = match.start - start;
            hit.end = std::min(match.end, end) - start;
            hit.text = orva::text_file::decode_lossy(
                std::string_view(bytes).substr(start, std::min(end - start, MAX_SHOWN_LINE)));
            found(std::move(hit));
            if (++summary.matching_lines >= MAX_MATCHING_LINES) {
                summary.cut_short = true;
                return summary;
            }
            from = end + 1;  // one entry per line
        }
    }
    return summary;
}

}  // namespace quillbox
