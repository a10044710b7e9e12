#include "engine/files/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class TPosixFileReader final : public TFileReader {
public:
  explicit TPosixFileReader(int fd) : Fd_(fd) {}
  ~TPosixFileReader() override {
    if (Fd_ >= 0) ::close(Fd_);
  }
  TPosixFileReader(const TPosixFileReader&) = delete;
  TPosixFileReader& operator=(const TPosixFileReader&) = delete;

  int Read(std::uint8_t* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    // A regular file gives all it has in one call; the loop only covers a
    // signal arriving in the middle.
    while (got < count) {
      const ssize_t n = ::read(Fd_, buffer + got, count - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Seek(std::int32_t offset) override { return ::lseek(Fd_, offset, SEEK_SET) < 0 ? errno : 0; }

  int Position(std::int64_t& offset) override {
    const off_t at = ::lseek(Fd_, 0, SEEK_CUR);
    if (at < 0) return errno;
    offset = at;
    return 0;
  }

  int Close() override {
    const int fd = Fd_;
    Fd_ = -1;
    // Even a failed close releases the descriptor on Linux, so no retry.
    return ::close(fd) < 0 ? errno : 0;
  }

private:
  int Fd_;
};
}  // namespace

std::unique_ptr<TFileReader> OpenFileForReading(const std::string& utf8Name, int& error) {
  const int fd = ::open(utf8Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::make_unique<TPosixFileReader>(fd);
}

bool FileExists(const std::string& utf8Name) {
  struct stat info {};
  return !utf8Name.empty() && ::stat(utf8Name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

int NegativeSeekError() { return EINVAL; }
