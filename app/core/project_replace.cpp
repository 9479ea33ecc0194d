/*
 * Replaces in two phases: planning reads each file and builds its new content in memory, and
 * writing puts the planned contents on disk. Planning writes nothing, so a plan can be dropped
 * without effect.
 */
#include "app/core/project_replace.h"

#include <system_error>

#include "app/core/project_search.h"
#include "orva_core/atomic_file.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

std::vector<FileReplacement> plan_project_replacements(const std::vector<fs::path>& files,
                                                       const TextMatcher& matcher,
                                                       std::string_view replacement,
                                                       const std::atomic<bool>& cancel) {
    std::vector<FileReplacement> plan;
    for (const fs::path& file : files) {
        if (cancel.load(std::memory_order_relaxed)) {
            break;
        }
        std::string bytes;
        try {
            // Only the read is guarded: an exception from replacement_for below leaves the
            // function and discards the plan.
            bytes = orva::text_file::read_bytes(file);
        } catch (const std::exception&) {
            continue;
        }
        if (!skip_reason(bytes.size(), bytes).empty()) {
            continue;
        }
        FileReplacement out{file, 0, {}};
        std::size_t copied = 0;
        TextMatch match{};
        // `copied` marks how far the old bytes have been carried over. Replacing "1" by "22" in
        // "a1b1c" appends "a", "22", "b", "22", and the tail "c" follows after the loop. Matching
        // runs on the old bytes, so inserted text is never matched again.
        for (std::size_t from = 0; matcher.next_match(bytes, from, match); from = match.end) {
            out.bytes.append(bytes, copied, match.start - copied);
            out.bytes += matcher.replacement_for(bytes, match, replacement);
            copied = match.end;
            ++out.count;
        }
        if (out.count > 0) {
            out.bytes.append(bytes, copied, std::string::npos);
            plan.push_back(std::move(out));
        }
    }
    return plan;
}

std::vector<WriteFailure> write_replacements(const std::vector<FileReplacement>& replacements) {
    std::vector<WriteFailure> failures;
    for (const FileReplacement& r : replacements) {
        // Caught per file, so one failure does not stop the rest.
        try {
            orva::atomic_file::replace(r.file, r.bytes);
        } catch (const std::exception& error) {
            failures.push_back({r.file, error.what()});
        }
    }
    return failures;
}

}  // namespace quillbox
