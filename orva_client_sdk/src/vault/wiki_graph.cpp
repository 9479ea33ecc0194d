// VaultManager::wiki_graph: the wiki links of every Markdown file of a vault.
//
// A large vault is read by a few threads at once, each taking a contiguous run of the files
// in walk order, so that the edges can be joined back in the order found. Reading and
// building the result dominate the cost; both run in parallel, and only the sorting of the
// distinct nodes is left to the calling thread.

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "vault/markdown_walk.h"
#include "vault/path_arguments.h"
#include "vault/wiki_links.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

constexpr std::size_t max_readers = 8;
constexpr std::size_t files_per_reader = 64;  // fewer files are read by the caller alone

// A printable ASCII byte, which is never white space.
bool printable_ascii(char c) {
    return c > ' ' && c < 0x7f;
}

std::string link_target(std::string_view captured) {
    // Links rarely have blanks around them; only those pay for the Unicode trim.
    const bool bare = printable_ascii(captured.front()) && printable_ascii(captured.back());
    std::string target = bare ? std::string(captured) : unicode::trim(captured);
    std::replace(target.begin(), target.end(), '\\', '/');
    return target;
}

Json edge(const std::string& from, std::string to) {
    Json value(Json::value_t::object);
    Json::object_t& members = value.get_ref<Json::object_t&>();
    members.reserve(2);
    members.emplace("from", from);
    members.emplace("to", std::move(to));
    return value;
}

// What one reader found in its run of files. The node texts are views of the files' own
// relative paths and of the edges' target strings, which stay where they are when the edges
// are moved into the result.
struct Part {
    Json::array_t edges;
    std::vector<std::string_view> nodes;  // sorted, each once
    Json::array_t skipped;                // the files that could not be read, in walk order
    std::exception_ptr failure;           // what went wrong beyond a file (memory)
};

void sort_distinct(std::vector<std::string_view>& nodes) {
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
}

void read_run(const MarkdownFile* begin, const MarkdownFile* end, Part& part) {
    try {
        for (const MarkdownFile* file = begin; file != end; ++file) {
            std::string text;
            try {
                // A pipe, a dangling link or an unreadable file is no page: it is listed, and
                // the rest of the vault is read.
                text = text_file::read_text(file->path);
            } catch (const std::runtime_error& error) {
                part.skipped.push_back(markdown_skip(file->rel, error.what()));
                continue;
            }
            part.nodes.push_back(file->rel);
            for (const std::string_view captured : wiki_links::targets(text)) {
                part.edges.push_back(edge(file->rel, link_target(captured)));
                part.nodes.push_back(part.edges.back()["to"].get_ref<const std::string&>());
            }
        }
        sort_distinct(part.nodes);
    } catch (...) {
        part.failure = std::current_exception();
    }
}

std::vector<Part> read_all(const std::vector<MarkdownFile>& files) {
    const std::size_t hardware = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    const std::size_t readers = std::clamp<std::size_t>(files.size() / files_per_reader, 1,
                                                        std::min(hardware, max_readers));
    std::vector<Part> parts(readers);
    const MarkdownFile* first = files.data();
    const auto run_end = [&](std::size_t reader) {
        return first + files.size() * (reader + 1) / readers;
    };
    std::vector<std::thread> threads;
    for (std::size_t reader = 1; reader < readers; ++reader) {
        try {
            threads.emplace_back(read_run, run_end(reader - 1), run_end(reader),
                                 std::ref(parts[reader]));
        } catch (const std::system_error&) {
            read_run(run_end(reader - 1), run_end(reader), parts[reader]);  // no thread to spare
        }
    }
    read_run(first, run_end(0), parts[0]);
    for (std::thread& thread : threads) {
        thread.join();
    }
    return parts;
}

}  // namespace

Json VaultManager::wiki_graph(const fs::path& root) {
    path_arguments::require_given(root, "wiki_graph: the vault root");
    const std::vector<MarkdownFile> files = markdown_files(root);
    std::vector<Part> parts = read_all(files);
    std::vector<std::string_view> distinct;
    Json edges = Json::array();
    Json::array_t& edge_items = edges.get_ref<Json::array_t&>();
    std::size_t edge_count = 0;
    for (const Part& part : parts) {
        edge_count += part.edges.size();
    }
    edge_items.reserve(edge_count);
    Json skipped = Json::array();
    for (Part& part : parts) {
        if (part.failure) {
            std::rethrow_exception(part.failure);
        }
        for (Json& entry : part.skipped) {
            skipped.push_back(std::move(entry));
        }
        const std::size_t middle = distinct.size();
        distinct.insert(distinct.end(), part.nodes.begin(), part.nodes.end());
        std::inplace_merge(distinct.begin(), distinct.begin() + middle, distinct.end());
        edge_items.insert(edge_items.end(), std::make_move_iterator(part.edges.begin()),
                          std::make_move_iterator(part.edges.end()));
    }
    // UTF-8 byte order is code point order.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    Json nodes = Json::array();
    Json::array_t& node_items = nodes.get_ref<Json::array_t&>();
    node_items.reserve(distinct.size());
    for (const std::string_view node : distinct) {
        node_items.emplace_back(std::string(node));
    }
    Json graph(Json::value_t::object);
    graph["nodes"] = std::move(nodes);
    graph["edges"] = std::move(edges);
    if (!skipped.empty()) {
        graph["skipped"] = std::move(skipped);
    }
    return graph;
}

}  // namespace orva
