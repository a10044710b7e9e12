#include "app/cli/run_log.h"

#include "app/cli/utf8_path.h"
#include "engine/files/device_names.h"
#include "engine/files/file_descriptor.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

namespace fd_ = FileDescriptor;

namespace {
// Room set aside per line: a line with a long file name and message is
// still well under it.
constexpr std::int64_t RoomPerLine = 4096;

// A tab or a line end inside a field would split the line.
std::string Field(const std::string& text) {
  if (text.empty()) return "-";
  std::string field = text;
  for (char& c : field)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field;
}

std::string Reason(int error) { return std::generic_category().message(error); }

// The log open for appending, closed at the end of the scope.
class TOpenLog {
public:
  explicit TOpenLog(const std::string& utf8Name) : Fd_(fd_::OpenForAppending(PathFromUtf8(utf8Name))), Error_(errno) {}
  ~TOpenLog() {
    if (Fd_ >= 0) fd_::Close(Fd_);
  }
  TOpenLog(const TOpenLog&) = delete;
  TOpenLog& operator=(const TOpenLog&) = delete;

  int Fd() const { return Fd_; }
  int Error() const { return Error_; }
  // Closes now: a failed close may be a failed write the disk reports late.
  bool Close() {
    const int fd = Fd_;
    Fd_ = -1;
    return fd_::Close(fd) == 0;
  }

private:
  int Fd_;
  int Error_;
};
}  // namespace

std::string LogLine(const TLogEntry& e) {
  // A success may still have something to tell: what became of a kept EEPROM.
  std::string result = e.Code == 0 ? (e.Message.empty() ? "OK" : "OK " + e.Message)
                                   : "ERROR " + std::to_string(e.Code) + " " + e.Message;
  for (const std::string& warning : e.Warnings) result += "; " + warning;
  return Field(e.Time) + '\t' + Field(e.Port) + '\t' + Field(e.Controller) + '\t' + Field(e.File) + '\t' +
         Field(e.Sha256) + '\t' + (e.Words > 0 ? std::to_string(e.Words) : "-") + '\t' + Field(result) + '\n';
}

std::string LogRefusal(const std::string& utf8Name, int lines) {
  if (std::string device = DeviceNameRefusal(PathFromUtf8(utf8Name)); !device.empty()) return "the log " + device;
  TOpenLog log(utf8Name);
  if (log.Fd() < 0) {
    if (log.Error() == EINVAL || log.Error() == ENXIO || log.Error() == EISDIR)
      return "the log " + utf8Name + " is not a regular file";
    return "cannot append to the log " + utf8Name + ": " + Reason(log.Error());
  }
  if (!fd_::ReserveRoom(log.Fd(), RoomPerLine * lines))
    return "cannot append to the log " + utf8Name + ": " + Reason(ENOSPC);
  return {};
}

bool AppendToLog(const std::string& utf8Name, const std::string& lines) {
  TOpenLog log(utf8Name);
  if (log.Fd() < 0) return false;
  long written = -1;
  do written = fd_::WriteSome(log.Fd(), lines.data(), lines.size());
  while (written < 0 && errno == EINTR);
  if (written == static_cast<long>(lines.size())) return log.Close();
  // Part of the lines: they are taken back. The append left the offset at
  // their end, so their start is known whatever other runs appended before.
  if (written > 0)
    if (const std::int64_t end = fd_::PositionOf(log.Fd()); end >= written) fd_::TruncateTo(log.Fd(), end - written);
  return false;
}

std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // Called on the main thread only, so gmtime's shared result is safe here.
  const std::tm* utc = std::gmtime(&now);
  char text[32];
  if (!utc || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0) return "-";
  return text;
}
