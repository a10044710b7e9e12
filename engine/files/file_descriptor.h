#pragma once
// The descriptor calls of the whole-file writer and the log, in the form
// each system names them (file_descriptor_posix.cpp, file_descriptor_win32.cpp).
// Each returns -1 (or false) with errno set on failure. A descriptor opened
// here is one of a file on a disk: on Windows a name can open a device or a
// pipe, and the opened handle is checked before anything is read or written.

#include "engine/files/atomic_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace FileDescriptor {
// The longest last part of a name, in the units of the system's own form
// (bytes on POSIX, UTF-16 units on Windows).
inline constexpr std::size_t MaxNameUnits = 255;

int OpenForReading(const std::filesystem::path& path, TLinks links);
// Opens for appending, making the file when it is missing; every write goes
// to the end at the moment of the write, also with other writers at it.
int OpenForAppending(const std::filesystem::path& path);
long ReadSome(int fd, char* buffer, std::size_t count);
long WriteSome(int fd, const char* data, std::size_t count);
// The data must be on the disk before a rename makes it the file.
bool FlushToDisk(int fd);
bool IsRegular(int fd);
std::int64_t SizeOf(int fd);      // -1 when unknown
std::int64_t PositionOf(int fd);  // the offset of the next read or write; -1 when unknown
bool TruncateTo(int fd, std::int64_t size);
// Sets room aside on the disk for `bytes` more at the end of the file,
// without changing its size, so that a later append of as many does not
// fail for a full disk. False when the disk has no room; true also where
// the system cannot set room aside (then the append is still checked).
bool ReserveRoom(int fd, std::int64_t bytes);
// Creates a file that did not exist before, never through a link.
int CreateExclusive(const std::filesystem::path& path);
int Close(int descriptor);
// Windows opens follow links with no flag to refuse them: true when a link
// stands under the name there and links are refused.
bool LinkRefusedByName(const std::filesystem::path& path, TLinks links);
}  // namespace FileDescriptor
