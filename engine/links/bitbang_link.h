#pragma once
// The bit-bang link: the same cable on an FTDI FT232R adapter driven in
// synchronous bit-bang mode, so that a USB round trip carries whole
// instructions and the waits between them as pin states, instead of one
// line call (pin_program.h, bitbang_writer.h). It takes the adapter from
// the serial driver for the update and gives it back at the end, however
// the update ends; the serial port itself is not opened.
//
// The levels, the instructions and the messages are those of the default
// link; a failing adapter ends the update with EComPort, as a failing serial
// port does.

#include "engine/links/bitbang_wire.h"
#include "engine/links/link.h"

#include <memory>
#include <string>

class TBitBangAdapter;

// The window's remedy for a port with no FT232R behind it.
inline constexpr const char* BitBangRemedyInWindow = "switch FtdiLink off for this port";
class TComPort;
class TTiming;

class TBitBangLink final : public TLink {
public:
  // `port` names the adapter to open; it is not opened itself. `adapter`
  // may be null where the program has no way to reach FTDI adapters; Open
  // says so then. `lag`: see TPinProgram.
  // `remedy`: how the user goes back to the port's own lines, in the words
  // of the program that asked for this link.
  TBitBangLink(const TComPort& port, TBitBangAdapter* adapter, TTiming& timing, std::size_t lag = 1,
               std::string remedy = BitBangRemedyInWindow);
  ~TBitBangLink() override;

  TOutcome Open() override;
  void Close() override;
  void TargetLineLevel(bool level) override;
  std::uint32_t Exchange(const TInstruction& bytes) override;
  std::vector<std::uint8_t> WritePage(const TPageWrite& page) override;

protected:
  bool WriteOneByte(const TByteWrite& write) override;
  std::size_t WriteBytes(const std::vector<TByteWrite>& bytes, const TByteStarting& starting) override;
  void AfterWriteFailure() override;

private:
  // The wire, or EComPort when the adapter is not open (any more).
  TBitBangWire& Wire();
  std::vector<std::uint8_t> Run(const TPinProgram& program);
  [[noreturn]] void Failed(int error);

  const TComPort& Port_;
  TBitBangAdapter* Adapter_;
  TTiming& Timing_;
  std::unique_ptr<TBitBangWire> Wire_;
  std::size_t Lag_;
  std::string Remedy_;
  bool Open_ = false;
};
