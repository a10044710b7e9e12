#include "app/cli/program_input_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

using namespace InputWords;

namespace {
using TStatus = TProgramInput::TStatus;

std::string SystemReason(int error) { return std::strerror(error); }

// Reads from `offset` (or from where the stream is, for -1) to the end or
// one byte past the cap. With `stop`, waits for data in short rounds so
// that a stop request is seen while nothing comes.
TProgramInput ReadAll(int fd, const std::string& name, const std::atomic<bool>* stop, const TInputKind& kind,
                      off_t offset) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    if (stop) {
      pollfd ready{fd, POLLIN, 0};
      if (stop->load()) return {TStatus::Stopped, nullptr, {}};
      // Nothing yet, or a signal came: look at the stop request again.
      if (poll(&ready, 1, 100) <= 0) continue;
    }
    const std::size_t want = std::min(sizeof buffer, kind.MaxBytes + 1 - bytes.size());
    if (want == 0) break;
    const ssize_t n =
        offset < 0 ? read(fd, buffer, want) : pread(fd, buffer, want, offset + static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused("cannot read " + name + ": " + SystemReason(errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return Checked(name, std::move(bytes), kind);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A file changed this recently may be in the middle of one write: the
// system sets its time as a write starts, so a writer held up inside a
// write shows no change while it lasts. Such a file is read once more
// after a pause.
bool ChangedJustNow(const struct stat& info) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - info.st_mtim.tv_sec < 2;
}

// Read twice (three times for a file changed just now), with the file's
// size and times looked at before and after: a rewrite that lands inside a
// reading makes them differ, and one that the times do not show (a coarse
// clock) still changes the bytes of one reading.
TProgramInput ReadSettled(int fd, const std::string& name, const TInputKind& kind) {
  struct stat before {
  }, after{};
  if (fstat(fd, &before) != 0) return Refused("cannot read " + name + ": " + SystemReason(errno));
  TProgramInput first = ReadAll(fd, name, nullptr, kind, 0);
  if (first.Status != TStatus::Read) return first;
  if (ChangedJustNow(before)) {
    usleep(100'000);
    const TProgramInput again = ReadAll(fd, name, nullptr, kind, 0);
    if (again.Status != TStatus::Read) return again;
    if (*again.Bytes != *first.Bytes) return Refused(ChangedWhileRead(name));
  }
  const TProgramInput second = ReadAll(fd, name, nullptr, kind, 0);
  if (second.Status != TStatus::Read) return second;
  if (fstat(fd, &after) != 0) return Refused("cannot read " + name + ": " + SystemReason(errno));
  if (!SameState(before, after) || *first.Bytes != *second.Bytes ||
      first.Bytes->size() != static_cast<std::size_t>(after.st_size))
    return Refused(ChangedWhileRead(name));
  return first;
}
}  // namespace

TProgramInput ReadNamedInput(const std::string& name, const TInputKind& kind) {
  // Without O_NONBLOCK, opening a FIFO that no program writes to would wait
  // for ever; the kind is known from the open file, so it cannot change
  // between the look and the read.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return Refused(name + ": File not found!");
    return Refused("cannot open " + name + ": " + SystemReason(errno));
  }
  struct stat info {};
  TProgramInput input;
  if (fstat(fd, &info) != 0) input = Refused("cannot read " + name + ": " + SystemReason(errno));
  else if (!S_ISREG(info.st_mode)) input = Refused(NotAFile(name, KindOf(info.st_mode)));
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    input = Refused("cannot read " + name + ": " + SystemReason(errno));
  else input = ReadSettled(fd, name, kind);
  close(fd);
  return input;
}

TProgramInput ReadStandardInput(const std::atomic<bool>& stop, const TInputKind& kind) {
  return ReadAll(STDIN_FILENO, "standard input", &stop, kind, -1);
}
