#pragma once
// A simulated FT232R adapter in synchronous bit-bang mode, behind the same
// seam as the real libraries. It drives the board of a simulated port
// through the same cable as the serial lines (ftdi/cable_pins.h): its pin
// bytes become DTR, RTS and the break condition, CTS comes back on D3.
//
// What it keeps of the chip:
//  - pins sampled one step behind: the byte read back for a write shows the
//    pins before that write was put out (AN232R-01);
//  - the pin rate, one pin state per period on the clock; a test can have
//    the chip run at another multiple of the rate asked, as a chip or a
//    library that is not quite as documented would;
//  - its buffers (DS_FT232R: 128 bytes from the host, 256 towards it): the
//    host's bytes reach the pins in runs of at most the first, and an
//    unplugging cuts a transfer at such a run's end. The second never
//    fills: the link reads the samples back while it writes;
//  - a cost per USB transfer (control requests count as transfers), spent
//    before the transfer as a real round trip would be;
//  - the serial driver let go while bit-bang runs: the serial port is gone
//    from the simulated backend until Close gives it back.

#include "ftdi/bitbang_adapter.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "timing/timing.h"

#include <functional>
#include <memory>
#include <string>

// Moves time on by the given microseconds: a clock advance in virtual time,
// a busy-wait in real time.
using TSimPassTime = std::function<void(std::int64_t micros)>;
TSimPassTime SpinOn(const TClock& clock);
TSimPassTime AdvanceOf(TVirtualClock& clock);

class TSimFt232r final : public TBitBangAdapter {
public:
  static constexpr std::size_t HostToPinsBuffer = 128;
  static constexpr std::size_t PinsToHostBuffer = 256;
  static constexpr int MaxPinRate = 3'000'000;
  // libusb's "no such device", what a transfer to an unplugged adapter gives.
  static constexpr int ErrorNoDevice = -4;
  static constexpr int ErrorNotOpen = -3;

  // `serial` is the simulated backend whose port `portName` is this adapter's
  // serial side; `board` is what hangs on the cable (the port's own board).
  TSimFt232r(TSimPassTime passTime, TSimBackend& serial, std::string portName, std::shared_ptr<TSimBoard> board);
  ~TSimFt232r() override;

  TAdapterOpen Open(const std::string& portName) override;
  int SetSyncBitBang(std::uint8_t outputMask, std::uint8_t initialPins) override;
  int SetPinRate(int statesPerSecond) override;
  int Exchange(const std::uint8_t* out, std::size_t count, std::uint8_t* in) override;
  void Close() override;
  std::string ErrorText() const override;

  // Runs before every USB transfer.
  void SetTransferCost(TSimCallCost cost);
  // The chip puts out `factor` times the pin states a second that it is
  // asked for (4: four times faster, 0.25: four times slower).
  void SetPinRateFactor(double factor);
  // The adapter goes after `pinBytes` more pin bytes (rounded up to the end
  // of the host buffer's run they fall in): the transfer that meets it fails
  // with ErrorNoDevice, as does everything after, until Replug.
  void UnplugAfter(std::size_t pinBytes);
  void Replug();

  bool SerialDriverAttached() const;
  std::uint64_t Transfers() const;
  std::uint64_t PinBytes() const;
  std::int64_t PinPeriodMicros() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
