#pragma once

// Facts about this machine and this process, read from the operating system's own interfaces.
// This is the one place where the Windows and POSIX ways of asking differ.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orva::system_facts {

// The operating system's name: "Windows", "Linux", "Darwin", ... Throws std::runtime_error
// when the system does not tell.
std::string os_name();

// The operating system's version text: the kernel release on POSIX systems (for example
// "6.1.0-18-amd64"), "major.minor.build" on Windows. Throws std::runtime_error on failure.
std::string os_version();

// Total physical memory in bytes. Throws std::runtime_error when it cannot be read.
std::uint64_t total_memory_bytes();

// Number of logical processors available to the system. Throws std::runtime_error when it
// cannot be read.
unsigned logical_processor_count();

// The user's home folder. Throws std::runtime_error when neither the environment nor the
// user database names one.
std::filesystem::path home_directory();

// True when `folder` is an existing directory in which this process may create files.
// Never throws: any failure of the test answers false.
bool folder_is_writable(const std::filesystem::path& folder);

// True when this process may write to the existing file `file` (its permission bits or, on
// Windows, its read-only attribute); a file that grants writing to no one is never writable,
// also for the superuser. Never throws: any failure of the test answers false.
bool file_is_writable(const std::filesystem::path& file);

// Every environment variable of this process as (name, value) UTF-8 texts, in the order the
// system keeps them. Bytes that are not UTF-8 come out as U+FFFD.
std::vector<std::pair<std::string, std::string>> environment_variables();

}  // namespace orva::system_facts
