#pragma once

// What the fuzz targets share: cutting one input into the parts a target needs, a scratch
// folder on a memory file system, and a check that stops the run when an invariant breaks.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::fuzz {

// The input as text.
std::string_view text_of(const unsigned char* data, std::size_t size);

// `input` cut at its first `count - 1` NUL bytes; the last part keeps any further NULs.
// Always `count` parts: missing ones are empty.
std::vector<std::string_view> split_parts(std::string_view input, std::size_t count);

// A folder made once per process under /dev/shm (the system's temporary folder where that is
// missing), removed at exit. Targets that need files write them here, never elsewhere.
const std::filesystem::path& scratch_dir();

// Removes everything inside `folder` and makes it again, empty.
void empty_folder(const std::filesystem::path& folder);

// Writes `bytes` to `path` exactly, creating its folder.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The bytes of `path`; empty when it cannot be read.
std::string read_bytes(const std::filesystem::path& path);

// Stops the process with a message on standard error when `holds` is false, so that the fuzzer
// keeps the input as a crash.
void require(bool holds, std::string_view what);

// Sends every HTTP request of the process to a closed port on loopback, so that no input can
// make a target reach the network: a URL taken from the input fails at once.
void forbid_network();

}  // namespace quillbox::fuzz
