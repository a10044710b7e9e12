#include "comport/linux/backend.h"

#include "comport/linux/device_name.h"
#include "comport/linux/open_refusal_hint.h"
#include "comport/linux/port_list.h"
#include "comport/linux/system_console.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

int ErrnoOf(int result) { return result == 0 ? 0 : errno; }

// The termios speed for a rate, B0 for one the kernel has no constant for.
speed_t SpeedOf(int baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
  }
}

void MakeRaw8N1(termios& settings) {
  cfmakeraw(&settings);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
}

// The name the device is known by in sysfs: a /dev entry may be a link
// (/dev/serial0 -> ttyS0), and the console check must see through it.
std::string LinkTargetName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? std::string() : target.filename().string();
}

}  // namespace

TLinuxBackend::TLinuxBackend(TLinuxPaths paths) : Paths_(std::move(paths)) {}

TLinuxBackend::~TLinuxBackend() { Close(); }

int TLinuxBackend::EnumPorts(std::vector<std::string>& names) { return ListSerialPorts(Paths_, names); }

std::string TLinuxBackend::CanonicalName(std::string_view given) const {
  std::vector<std::string> listed;
  ListSerialPorts(Paths_, listed);  // an unreadable list only narrows the names kept
  return LinuxCanonicalName(given, listed);
}

int TLinuxBackend::Open(const std::string& canonicalName) {
  const TOpenRefusal refusal = TryOpen(canonicalName);
  OpenHint_ = refusal.Error == 0 ? std::string() : LinuxOpenHint(refusal);
  return refusal.Error;
}

TOpenRefusal TLinuxBackend::TryOpen(const std::string& canonicalName) {
  TOpenRefusal refusal;
  if (Fd_ >= 0) {
    refusal.Error = EBUSY;
    return refusal;
  }
  const TResolvedDevice device = ResolveDevice(Paths_.DevDir, canonicalName);
  refusal.Error = device.Error;
  if (refusal.Error != 0) return refusal;
  const std::string target = LinkTargetName(device.Path);
  if (IsSystemConsole(Paths_, device.DeviceName) || (!target.empty() && IsSystemConsole(Paths_, target))) {
    refusal.Error = EBUSY;
    refusal.SystemConsole = true;
    return refusal;
  }
  Watcher_.Reset();
  refusal.Error = OpenDevice(device.Path);
  if (refusal.Error == EACCES || refusal.Error == EPERM) refusal.GroupNotJoined = GroupNotJoined(device.Path);
  return refusal;
}

int TLinuxBackend::OpenDevice(const std::string& path) {
  // O_NONBLOCK: a modem port would otherwise wait for carrier in open().
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno == EWOULDBLOCK ? EBUSY : errno;
  // Not a terminal: let SetupComm report it, as the settings step would.
  if (error == 0 && isatty(fd) && ioctl(fd, TIOCEXCL) != 0) error = errno;
  if (error == 0) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  Fd_ = fd;
  return 0;
}

int TLinuxBackend::SetupComm() {
  if (Fd_ < 0) return EBADF;
  termios settings{};
  return ErrnoOf(tcgetattr(Fd_, &settings));
}

int TLinuxBackend::SetCommState(int baud) {
  if (Fd_ < 0) return EBADF;
  const speed_t speed = SpeedOf(baud);
  if (speed == B0) return EINVAL;
  termios settings{};
  if (tcgetattr(Fd_, &settings) != 0) return errno;
  MakeRaw8N1(settings);
  if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return errno;
  if (tcsetattr(Fd_, TCSANOW, &settings) != 0) return errno;
  const int lines = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(Fd_, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) return errno;
  return 0;
}

int TLinuxBackend::SetCommTimeouts() { return Fd_ < 0 ? EBADF : 0; }

int TLinuxBackend::SetModemLine(int line, bool on) {
  if (Fd_ < 0) return EBADF;
  return ErrnoOf(ioctl(Fd_, on ? TIOCMBIS : TIOCMBIC, &line));
}

int TLinuxBackend::SetDTR(bool on) { return SetModemLine(TIOCM_DTR, on); }

int TLinuxBackend::SetRTS(bool on) { return SetModemLine(TIOCM_RTS, on); }

int TLinuxBackend::SetBreak(bool on) {
  if (Fd_ < 0) return EBADF;
  return ErrnoOf(ioctl(Fd_, on ? TIOCSBRK : TIOCCBRK));
}

int TLinuxBackend::GetModemStatus(TModemLines& lines) {
  if (Fd_ < 0) return EBADF;
  int bits = 0;
  if (ioctl(Fd_, TIOCMGET, &bits) != 0) return errno;
  lines.CTS = (bits & TIOCM_CTS) != 0;
  lines.DSR = (bits & TIOCM_DSR) != 0;
  lines.Ring = (bits & TIOCM_RNG) != 0;
  lines.RLSD = (bits & TIOCM_CAR) != 0;
  return 0;
}

int TLinuxBackend::SetDTRAndRTS(bool dtrOn, bool rtsOn) {
  if (Fd_ < 0) return EBADF;
  if (!OtherModemBits_) {
    int bits = 0;
    if (ioctl(Fd_, TIOCMGET, &bits) != 0) return errno;
    OtherModemBits_ = bits & ~(TIOCM_DTR | TIOCM_RTS);
  }
  const int bits = *OtherModemBits_ | (dtrOn ? TIOCM_DTR : 0) | (rtsOn ? TIOCM_RTS : 0);
  return ErrnoOf(ioctl(Fd_, TIOCMSET, &bits));
}

int TLinuxBackend::Purge() {
  if (Fd_ < 0) return EBADF;
  return ErrnoOf(tcflush(Fd_, TCIOFLUSH));
}

void TLinuxBackend::Close() {
  if (Fd_ < 0) return;
  // A watcher still waiting would otherwise sleep on a closed port.
  Watcher_.Cancel();
  ioctl(Fd_, TIOCNXCL);  // the exclusive flag can outlive us while others hold the tty
  ::close(Fd_);          // also drops the advisory lock
  Fd_ = -1;
  OtherModemBits_.reset();
}

int TLinuxBackend::WaitLineChange(unsigned& changed) {
  changed = 0;
  if (Fd_ < 0) return EBADF;
  return Watcher_.Wait(Fd_, changed);
}

void TLinuxBackend::CancelWait() { Watcher_.Cancel(); }
