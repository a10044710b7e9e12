#include "engine/files/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileDescriptor {

int OpenForReading(const std::filesystem::path& path, TLinks links) {
  // Not blocking: a pipe with no writer would otherwise hold the open for
  // ever before the check of the opened file refuses it.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == TLinks::Refuse ? O_NOFOLLOW : 0);
  return ::open(path.c_str(), flags);
}

int OpenForAppending(const std::filesystem::path& path) {
  // Not blocking for the same reason; a FIFO or device is refused by the
  // caller's look at the opened file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  if (IsRegular(fd) && ::fcntl(fd, F_SETFL, O_APPEND) == 0) return fd;
  const int why = IsRegular(fd) ? errno : EINVAL;
  ::close(fd);
  errno = why;
  return -1;
}

long ReadSome(int fd, char* buffer, std::size_t count) { return ::read(fd, buffer, count); }
long WriteSome(int fd, const char* data, std::size_t count) { return ::write(fd, data, count); }
bool FlushToDisk(int fd) { return ::fsync(fd) == 0; }

bool IsRegular(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

std::int64_t SizeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

std::int64_t PositionOf(int fd) { return static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)); }

bool TruncateTo(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool ReserveRoom(int fd, std::int64_t bytes) {
#if defined(__linux__)
  const std::int64_t size = SizeOf(fd);
  if (size < 0) return true;
  // FALLOC_FL_KEEP_SIZE: the blocks past the end are the file's, its size
  // stays, and an append lands in them.
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size), static_cast<off_t>(bytes)) == 0) return true;
  return errno != ENOSPC && errno != EDQUOT;
#else
  (void)fd;
  (void)bytes;
  return true;
#endif
}

int CreateExclusive(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int Close(int descriptor) { return ::close(descriptor); }

bool LinkRefusedByName(const std::filesystem::path&, TLinks) {
  // The open's O_NOFOLLOW refuses it.
  return false;
}

}  // namespace FileDescriptor
