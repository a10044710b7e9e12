#include "sim/sim_ft232r.h"

#include "ftdi/cable_pins.h"

#include <algorithm>
#include <limits>

namespace {
constexpr std::size_t NoUnplug = std::numeric_limits<std::size_t>::max();
// What the adapters say of a chip that is gone (ftdi/linux, ftdi/windows).
constexpr const char* Unplugged = "the adapter was unplugged (No such device)";

// The serial lines that the pin levels stand for (a line "on" is pin 0).
TSimOutputs LinesOf(std::uint8_t pins) {
  TSimOutputs lines;
  lines.DTR = (pins & CablePins::Dtr) == 0;
  lines.RTS = (pins & CablePins::Rts) == 0;
  lines.Break = (pins & CablePins::Txd) == 0;
  return lines;
}

// Input pins from the board's lines; RXD idles at mark, pin level 1.
std::uint8_t InputPins(const TModemLines& lines) {
  std::uint8_t pins = CablePins::Rxd;
  if (!lines.CTS) pins |= CablePins::Cts;
  if (!lines.DSR) pins |= CablePins::Dsr;
  if (!lines.RLSD) pins |= CablePins::Dcd;
  if (!lines.Ring) pins |= CablePins::Ri;
  return pins;
}
}  // namespace

TSimPassTime SpinOn(const TClock& clock) {
  return [&clock](std::int64_t micros) {
    const std::int64_t until = clock.NowMicros() + micros;
    while (clock.NowMicros() < until) {
    }
  };
}

TSimPassTime AdvanceOf(TVirtualClock& clock) {
  return [&clock](std::int64_t micros) { clock.Advance(micros); };
}

struct TSimFt232r::TImpl {
  TImpl(TSimPassTime passTime, TSimBackend& serial, std::string portName, std::shared_ptr<TSimBoard> board)
      : PassTime(std::move(passTime)), Serial(serial), PortName(std::move(portName)), Board(std::move(board)) {}

  TSimPassTime PassTime;
  TSimBackend& Serial;
  std::string PortName;
  std::shared_ptr<TSimBoard> Board;
  TSimCallCost TransferCost;

  bool IsOpen = false;
  bool BitBang = false;
  bool Plugged = true;
  std::uint8_t OutputMask = 0;
  std::uint8_t Latch = 0;  // the output pins as last put out
  std::int64_t PeriodMicros = 0;
  double RateFactor = 1.0;
  std::size_t UnplugIn = NoUnplug;
  std::string LastError;
  std::uint64_t TransferCount = 0;
  std::uint64_t PinByteCount = 0;

  // A control request or bulk transfer: its cost, then whether the chip is
  // there to take it.
  int Transfer() {
    if (!IsOpen) return Fail(ErrorNotOpen, "not open");
    ++TransferCount;
    if (TransferCost) TransferCost();
    if (!Plugged) return Fail(ErrorNoDevice, Unplugged);
    return 0;
  }

  int Fail(int error, std::string text) {
    LastError = std::move(text);
    return error;
  }

  std::uint8_t Sample() const {
    return static_cast<std::uint8_t>((Latch & OutputMask) | (InputPins(Board->Inputs()) & ~OutputMask));
  }

  void Put(std::uint8_t pins) {
    Latch = pins;
    Board->Drive(LinesOf(pins));
  }

  // One run of the host buffer: each byte is sampled before it goes out,
  // then holds the pins for one period.
  void Run(const std::uint8_t* out, std::size_t count, std::uint8_t* in) {
    for (std::size_t i = 0; i < count; ++i) {
      in[i] = Sample();
      Put(out[i]);
      PassTime(PeriodMicros);
    }
    PinByteCount += count;
  }

  bool UnplugsNow(std::size_t runLength) {
    if (UnplugIn == NoUnplug) return false;
    if (UnplugIn > runLength) {
      UnplugIn -= runLength;
      return false;
    }
    UnplugIn = NoUnplug;
    Plugged = false;
    return true;
  }
};

TSimFt232r::TSimFt232r(TSimPassTime passTime, TSimBackend& serial, std::string portName,
                       std::shared_ptr<TSimBoard> board)
    : Impl_(std::make_unique<TImpl>(std::move(passTime), serial, std::move(portName), std::move(board))) {}

TSimFt232r::~TSimFt232r() = default;

TAdapterOpen TSimFt232r::Open(const std::string& portName) {
  TImpl& s = *Impl_;
  if (portName != s.PortName) {
    s.LastError = portName + " is not an FTDI adapter";
    return TAdapterOpen::NotFtdi;
  }
  if (!s.Plugged) {
    s.LastError = Unplugged;
    return TAdapterOpen::Failed;
  }
  // Another program's hold on the port is one on the adapter as well.
  TSimPortHolder* holder = s.Serial.PortHolder();
  if (s.IsOpen || s.Serial.OpenPort() == portName || (holder && holder->Take(portName) != 0)) {
    s.LastError = "Resource busy";
    return TAdapterOpen::Failed;
  }
  s.IsOpen = true;
  s.BitBang = false;
  s.Serial.SetPortPresent(s.PortName, false);
  return TAdapterOpen::Opened;
}

int TSimFt232r::SetSyncBitBang(std::uint8_t outputMask, std::uint8_t initialPins) {
  TImpl& s = *Impl_;
  if (const int error = s.Transfer(); error != 0) return error;
  s.OutputMask = outputMask;
  s.BitBang = true;
  s.Put(initialPins);
  return 0;
}

int TSimFt232r::SetPinRate(int statesPerSecond) {
  TImpl& s = *Impl_;
  if (const int error = s.Transfer(); error != 0) return error;
  if (statesPerSecond <= 0 || statesPerSecond > MaxPinRate) return s.Fail(-1, "pin rate out of range");
  // Rounded down: a rate that is not a whole number of microseconds runs
  // faster here than on the chip, never slower, so the controller's edge
  // checks stay on the safe side.
  const auto actual = static_cast<std::int64_t>(statesPerSecond * s.RateFactor);
  s.PeriodMicros = std::max<std::int64_t>(1, 1'000'000 / std::max<std::int64_t>(1, actual));
  return 0;
}

int TSimFt232r::Exchange(const std::uint8_t* out, std::size_t count, std::uint8_t* in) {
  TImpl& s = *Impl_;
  if (const int error = s.Transfer(); error != 0) return error;
  if (!s.BitBang || s.PeriodMicros == 0) return s.Fail(-1, "not in synchronous bit-bang mode");
  for (std::size_t done = 0; done < count;) {
    const std::size_t run = std::min(HostToPinsBuffer, count - done);
    s.Run(out + done, run, in + done);
    done += run;
    if (s.UnplugsNow(run)) return s.Fail(ErrorNoDevice, Unplugged);
  }
  return 0;
}

void TSimFt232r::Close() {
  TImpl& s = *Impl_;
  if (!s.IsOpen) return;
  s.IsOpen = false;
  s.BitBang = false;
  if (TSimPortHolder* holder = s.Serial.PortHolder()) holder->Release(s.PortName);
  // An unplugged chip comes back with its driver when it is plugged in again.
  if (s.Plugged) s.Serial.SetPortPresent(s.PortName, true);
}

std::string TSimFt232r::ErrorText() const { return Impl_->LastError; }

void TSimFt232r::SetTransferCost(TSimCallCost cost) { Impl_->TransferCost = std::move(cost); }

void TSimFt232r::SetPinRateFactor(double factor) { Impl_->RateFactor = factor; }

void TSimFt232r::UnplugAfter(std::size_t pinBytes) { Impl_->UnplugIn = std::max<std::size_t>(pinBytes, 1); }

void TSimFt232r::Replug() {
  TImpl& s = *Impl_;
  s.Plugged = true;
  if (!s.IsOpen) s.Serial.SetPortPresent(s.PortName, true);
}

bool TSimFt232r::SerialDriverAttached() const { return !Impl_->IsOpen && Impl_->Plugged; }
std::uint64_t TSimFt232r::Transfers() const { return Impl_->TransferCount; }
std::uint64_t TSimFt232r::PinBytes() const { return Impl_->PinByteCount; }
std::int64_t TSimFt232r::PinPeriodMicros() const { return Impl_->PeriodMicros; }
