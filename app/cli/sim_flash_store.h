#pragma once
// Where `karven-cli --sim` keeps the flash of its simulated controllers from
// one run to the next: a folder of the user's own under the temporary folder,
// one file per board. The folder is shared ground (/tmp), so it is made
// private and checked before use, and no file in it is ever opened through a
// link; a name of a port never becomes a file name as it stands, since on
// Windows a file named COM1.anything opens the real port.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The user's folder below `base` (the temporary folder by default), made when
// missing. Throws std::system_error when it cannot be made, or when what is
// there is a link, not a folder, another user's, or open to others.
std::filesystem::path SimFlashFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path());

// The file of the board on a simulated port, e.g. "board-COM1.flash".
std::filesystem::path SimFlashFile(const std::filesystem::path& folder, const std::string& port);

// The flash kept in the file: nullopt when there is none yet. Throws
// std::system_error when the file is there but cannot be used (a link, not
// a plain file, unreadable, or not `size` bytes long).
std::optional<std::vector<std::uint8_t>> LoadSimFlash(const std::filesystem::path& file, std::size_t size);

// Replaces the file as a whole; throws std::system_error.
void SaveSimFlash(const std::filesystem::path& file, const std::vector<std::uint8_t>& flash);
