#include "engine/files/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

namespace FileDescriptor {
namespace {
// A name like COM1.log, or a \\.\ name, opens a device; only a file on a
// disk is used. The check is on the opened handle, so no name slips past.
int OnlyADiskFile(int fd) {
  if (fd < 0) return -1;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (GetFileType(handle) == FILE_TYPE_DISK) return fd;
  _close(fd);
  errno = EINVAL;
  return -1;
}
}  // namespace

int OpenForReading(const std::filesystem::path& path, TLinks) {
  int fd = -1;
  errno = _wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  return errno == 0 ? OnlyADiskFile(fd) : -1;
}

int OpenForAppending(const std::filesystem::path& path) {
  int fd = -1;
  errno = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                    _S_IREAD | _S_IWRITE);
  return errno == 0 ? OnlyADiskFile(fd) : -1;
}

long ReadSome(int fd, char* buffer, std::size_t count) { return _read(fd, buffer, static_cast<unsigned>(count)); }
long WriteSome(int fd, const char* data, std::size_t count) { return _write(fd, data, static_cast<unsigned>(count)); }
bool FlushToDisk(int fd) { return _commit(fd) == 0; }

bool IsRegular(int fd) {
  struct _stat64 info {};
  return _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG &&
         GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_DISK;
}

std::int64_t SizeOf(int fd) {
  struct _stat64 info {};
  return _fstat64(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

std::int64_t PositionOf(int fd) { return _telli64(fd); }

bool TruncateTo(int fd, std::int64_t size) { return _chsize_s(fd, size) == 0; }

// Windows sets no room aside past a file's end without changing its size;
// the append itself is checked and taken back when it does not fit.
bool ReserveRoom(int, std::int64_t) { return true; }

int CreateExclusive(const std::filesystem::path& path) {
  // _O_EXCL is the exclusive create of the system (CREATE_NEW), which also
  // fails on anything at all under the name, a link included.
  int fd = -1;
  errno = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                    _S_IREAD | _S_IWRITE);
  return errno == 0 ? OnlyADiskFile(fd) : -1;
}

int Close(int descriptor) { return _close(descriptor); }

bool LinkRefusedByName(const std::filesystem::path& path, TLinks links) {
  // The open calls of Windows follow links with no flag to refuse them.
  std::error_code ec;
  return links == TLinks::Refuse && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

}  // namespace FileDescriptor
