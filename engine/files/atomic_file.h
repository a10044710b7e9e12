#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whole-file reading and replacing for small files that must never be left
// half written. Every name is opened in the system's own form (wide on
// Windows), so folders named outside ASCII work under any code page.

// Whether a symbolic link may stand where the file is named.
enum class TLinks { Follow, Refuse };

// The file's bytes; empty optional when it cannot be read at all (missing,
// refused, not a regular file, or a link where links are refused).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, TLinks links = TLinks::Follow);

// Writes the bytes to a new file beside the target and renames it over the
// target, so readers see either the old contents or the new ones. The new
// file takes the access rights of the old one. Only a regular file is
// replaced: a link, folder, device or pipe under the name is refused. On
// failure the target is untouched, nothing is left behind, and
// std::system_error tells why.
void ReplaceFile(const std::filesystem::path& target, const std::string& bytes);

// Writes the bytes to a file that did not exist before, never through a
// link, flushed to the disk. std::system_error when the name is taken
// (EEXIST) or the file cannot be written whole; a file begun is removed
// again.
void WriteNewFile(const std::filesystem::path& target, const std::string& bytes);

// Why ReplaceFile would refuse the name (a link, folder, device or pipe
// stands there); empty when it would not.
std::string ReplaceRefusal(const std::filesystem::path& target);

// Whether a new file can be created in the folder, found by creating one and
// removing it again: rights, read-only mounts and missing folders all count.
bool FolderAcceptsNewFiles(const std::filesystem::path& folder);

// Creates a file that did not exist before, never through a link: the system
// refuses when anything is already there. Returns an open descriptor for
// writing (closed with CloseDescriptor), or -1 with errno set.
int CreateNewFile(const std::filesystem::path& path);
int CloseDescriptor(int descriptor);
