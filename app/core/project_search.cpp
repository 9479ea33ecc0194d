#include "app/core/project_search.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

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

namespace {

// What searching one file gave: its matching lines, or why it was passed over.
struct FileResult {
    enum class Kind { searched, binary, large, unread } kind = Kind::unread;
    std::vector<ProjectMatch> matches;
};

// The bytes of `file`, which a look-up found to be a regular file, or none when it cannot be
// read or is over MAX_FILE_BYTES (then `large` is set). The size comes from the open file
// itself: a second look-up of the path would cost as much as reading a small file.
std::optional<std::string> read_searchable(const fs::path& file, bool& large) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(size) > MAX_FILE_BYTES) {
        large = true;
        return std::nullopt;
    }
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

FileResult search_file(const fs::path& file, const TextMatcher& matcher) {
    FileResult result;
    std::error_code error;
    // Passes over what is not a regular file: tracked but deleted, a submodule's folder, a
    // link to a device or a pipe that a read would never finish.
    if (!fs::is_regular_file(fs::status(file, error))) {
        return result;
    }
    bool large = false;
    const std::optional<std::string> read = read_searchable(file, large);
    if (large) {
        result.kind = FileResult::Kind::large;
        return result;
    }
    if (!read) {
        return result;
    }
    const std::string& bytes = *read;
    if (!skip_reason(bytes.size(), bytes).empty()) {
        result.kind = FileResult::Kind::binary;
        return result;
    }
    result.kind = FileResult::Kind::searched;
    std::size_t line = 1;
    std::size_t counted_to = 0;
    TextMatch match{};
    for (std::size_t from = 0;
         result.matches.size() < MAX_MATCHING_LINES && matcher.next_match(bytes, from, match);) {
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
        result.matches.push_back(std::move(hit));
        from = end + 1;  // one entry per line
    }
    return result;
}

// Files are read and searched by a few threads at once, a batch of files each; the caller
// takes the batches in the order of the files, so that the matches come as one walk would
// give them. The threads keep at most a few batches ahead of the caller.
class BatchedSearch {
public:
    static constexpr std::size_t BATCH_FILES = 32;

    BatchedSearch(const std::vector<fs::path>& files, const TextMatcher& matcher,
                  const std::atomic<bool>& cancel)
        : files_(files),
          matcher_(matcher),
          cancel_(cancel),
          batches_((files.size() + BATCH_FILES - 1) / BATCH_FILES) {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        ahead_ = 4 * threads;
        for (unsigned i = 0; i < threads && i < batches_.size(); ++i) {
            threads_.emplace_back([this] { work(); });
        }
    }
    ~BatchedSearch() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }  // the threads are joined here

    std::size_t batch_count() const { return batches_.size(); }

    // The results of batch `index`, once searched; none when the search was cancelled first.
    std::optional<std::vector<FileResult>> take(std::size_t index) {
        std::unique_lock lock(mutex_);
        while (!batches_[index].done) {
            if (cancel_.load(std::memory_order_relaxed)) {
                return std::nullopt;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(50));
        }
        taken_ = index + 1;
        changed_.notify_all();
        return std::move(batches_[index].results);
    }

private:
    struct Batch {
        std::vector<FileResult> results;
        bool done = false;
    };

    void work() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || next_ < taken_ + ahead_; });
                if (stop_ || next_ >= batches_.size()) {
                    return;
                }
                index = next_++;
            }
            std::vector<FileResult> results;
            const std::size_t end = std::min(files_.size(), (index + 1) * BATCH_FILES);
            for (std::size_t i = index * BATCH_FILES; i < end; ++i) {
                if (cancel_.load(std::memory_order_relaxed)) {
                    break;
                }
                try {
                    results.push_back(search_file(files_[i], matcher_));
                } catch (const std::exception&) {
                    results.emplace_back();  // passed over, as a file that cannot be read
                }
            }
            {
                std::lock_guard lock(mutex_);
                batches_[index].results = std::move(results);
                batches_[index].done = true;
            }
            changed_.notify_all();
        }
    }

    const std::vector<fs::path>& files_;
    const TextMatcher& matcher_;
    const std::atomic<bool>& cancel_;
    std::vector<Batch> batches_;
    std::size_t ahead_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;   // the next batch a thread takes up
    std::size_t taken_ = 0;  // the batches the caller has taken
    bool stop_ = false;
    std::vector<std::jthread> threads_;  // last: joined before the rest goes
};

}  // namespace

ProjectSearchSummary search_project(const fs::path& root, const TextMatcher& matcher,
                                    const std::function<void(ProjectMatch)>& found,
                                    const std::atomic<bool>& cancel) {
    ProjectSearchSummary summary;
    const std::vector<fs::path> files = project_files(root);
    BatchedSearch search(files, matcher, cancel);
    for (std::size_t index = 0; index < search.batch_count(); ++index) {
        std::optional<std::vector<FileResult>> batch = search.take(index);
        if (!batch || cancel.load(std::memory_order_relaxed)) {
            summary.cancelled = true;
            return summary;
        }
        for (FileResult& result : *batch) {
            switch (result.kind) {
                case FileResult::Kind::searched:
                    ++summary.files_searched;
                    break;
                case FileResult::Kind::binary:
                    ++summary.skipped_binary;
                    break;
                case FileResult::Kind::large:
                    ++summary.skipped_large;
                    break;
                case FileResult::Kind::unread:
                    break;
            }
            for (ProjectMatch& match : result.matches) {
                found(std::move(match));
                if (++summary.matching_lines >= MAX_MATCHING_LINES) {
                    summary.cut_short = true;
                    return summary;
                }
            }
        }
    }
    if (cancel.load(std::memory_order_relaxed)) {
        summary.cancelled = true;
    }
    return summary;
}

}  // namespace quillbox
