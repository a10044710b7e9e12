// A simulated board behind a pseudo-terminal, for running the Windows build
// under wine against something that answers. Wine's serial layer drives and
// reads the modem lines with ioctl calls (TIOCMGET, TIOCMSET, TIOCSBRK, ...)
// and watches them by polling TIOCGICOUNT; a pseudo-terminal has no modem
// lines and refuses those calls. Loaded into wine with LD_PRELOAD, this
// library answers them for the one terminal named below from the project's
// simulated controller, and passes every other call through.
//
//   KARVEN_SHIM_DEVICE  the terminal that wine's COM port links to
//   KARVEN_SHIM_BOARD   "8515" (a 90S8515 on the target board, the default)
//                       or "none" (nothing answers)
//   KARVEN_SHIM_FLASH   optional: the controller's flash, loaded at start
//                       and saved at exit, so that runs follow one another
//
// Built by scripts/windows-tests.sh for the machine that runs wine.
#include "sim/sim_board.h"

#include <dlfcn.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

class TSteadyClock final : public TClock {
public:
  std::int64_t NowMicros() const override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The port's side of the cable: the lines wine drives, the board's answer,
// and the change counters that wine's event wait polls.
class TShimmedPort {
public:
  TShimmedPort() {
    if (const char* device = Setting("KARVEN_SHIM_DEVICE")) {
      struct stat info {};
      if (::stat(device, &info) == 0) Device_ = info.st_rdev;
    }
    const char* board = Setting("KARVEN_SHIM_BOARD");
    if (board == nullptr || std::strcmp(board, "none") != 0) {
      Target_ = std::make_shared<TAvrTarget>(Clock_, TAvrPart::AT90S8515);
      Board_ = std::make_unique<TTargetBoard>(Target_);
      LoadFlash();
      Board_->Drive(Outputs_);
    }
  }
  ~TShimmedPort() { SaveFlash(); }

  bool IsOurs(int fd) const {
    if (Device_ == 0) return false;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == Device_;
  }

  // True when the call is answered here (with `result`), false to pass it on.
  bool Handle(unsigned long request, void* argument, int& result) {
    std::lock_guard lock(Mutex_);
    result = 0;
    switch (request) {
      case TIOCMGET: *static_cast<int*>(argument) = LineBits(); return true;
      case TIOCMSET: SetBits(*static_cast<int*>(argument)); return true;
      case TIOCMBIS: SetBits(LineBits() | *static_cast<int*>(argument)); return true;
      case TIOCMBIC: SetBits(LineBits() & ~*static_cast<int*>(argument)); return true;
      case TIOCSBRK: Drive(Outputs_.DTR, Outputs_.RTS, true); return true;
      case TIOCCBRK: Drive(Outputs_.DTR, Outputs_.RTS, false); return true;
      case TIOCGICOUNT: *static_cast<serial_icounter_struct*>(argument) = Counters(); return true;
      default: return false;
    }
  }

private:
  TModemLines Inputs() const { return Board_ ? Board_->Inputs() : TModemLines{}; }

  int LineBits() {
    const TModemLines in = Inputs();
    Count(in);
    return (Outputs_.DTR ? TIOCM_DTR : 0) | (Outputs_.RTS ? TIOCM_RTS : 0) | (in.CTS ? TIOCM_CTS : 0) |
           (in.DSR ? TIOCM_DSR : 0) | (in.Ring ? TIOCM_RI : 0) | (in.RLSD ? TIOCM_CD : 0);
  }

  void SetBits(int bits) { Drive((bits & TIOCM_DTR) != 0, (bits & TIOCM_RTS) != 0, Outputs_.Break); }

  void Drive(bool dtr, bool rts, bool brk) {
    Outputs_ = {dtr, rts, brk};
    if (Board_) Board_->Drive(Outputs_);
  }

  // The board's lines change only when wine drives or reads them, so a
  // change is counted when it is first seen.
  void Count(const TModemLines& in) {
    if (in.CTS != Seen_.CTS) ++Counters_.cts;
    if (in.DSR != Seen_.DSR) ++Counters_.dsr;
    if (in.RLSD != Seen_.RLSD) ++Counters_.dcd;
    if (in.Ring && !Seen_.Ring) ++Counters_.rng;
    Seen_ = in;
  }

  serial_icounter_struct Counters() {
    Count(Inputs());
    return Counters_;
  }

  void LoadFlash() {
    const char* file = Setting("KARVEN_SHIM_FLASH");
    if (file == nullptr) return;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() == Target_->Flash().size()) Target_->SetFlash(bytes);
  }

  void SaveFlash() {
    const char* file = Setting("KARVEN_SHIM_FLASH");
    if (file == nullptr || !Target_) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Target_->Flash().data()),
              static_cast<std::streamsize>(Target_->Flash().size()));
  }

  TSteadyClock Clock_;
  dev_t Device_ = 0;
  std::shared_ptr<TAvrTarget> Target_;
  std::unique_ptr<TTargetBoard> Board_;
  TSimOutputs Outputs_;
  TModemLines Seen_;
  serial_icounter_struct Counters_{};
  std::mutex Mutex_;
};

TShimmedPort& Port() {
  static TShimmedPort port;
  return port;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  int result = 0;
  if (Port().IsOurs(fd) && Port().Handle(request, argument, result)) return result;
  using TIoctl = int (*)(int, unsigned long, ...);
  static const auto next = reinterpret_cast<TIoctl>(::dlsym(RTLD_NEXT, "ioctl"));
  return next(fd, request, argument);
}
