#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whole-file reading and replacing for small files that must never be left
// half written.

// The file's bytes; empty optional when it cannot be read at all (missing,
// refused, or not a file).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes to a new file beside the target and renames it over the
// target, so readers see either the old contents or the new ones. The new
// file takes the access rights of the old one. On failure the target is
// untouched, nothing is left behind, and std::system_error tells why.
void ReplaceFile(const std::filesystem::path& target, const std::string& bytes);

// Whether a new file can be created in the folder, found by creating one and
// removing it again: rights, read-only mounts and missing folders all count.
bool FolderAcceptsNewFiles(const std::filesystem::path& folder);
