#pragma once
// A USB-serial adapter whose modem-control pins are driven in FTDI's
// synchronous bit-bang mode: the seam between the bit-bang link and the
// library that reaches the chip (libftdi1 on Linux, FTDI's D2XX DLL on
// Windows, the simulated FT232R in sim/).
//
// In synchronous bit-bang mode every byte written is put out on the pins at
// the pin rate, and for every byte written one byte of sampled pin levels
// comes back. The pins are sampled *before* the byte is put out, so the byte
// read back for a write shows the pins as the previous byte left them (FTDI,
// AN232R-01 "Bit Bang Modes for the FT232R and FT245R", section on
// synchronous bit-bang; FTDI knowledge base, "Synchronous Bit Bang Mode").

#include <cstddef>
#include <cstdint>
#include <string>

enum class TAdapterOpen {
  Opened,
  NotFtdi,         // the port is not an FTDI chip that has synchronous bit-bang
  LibraryMissing,  // the system has no library to reach the chip (Windows: no ftd2xx.dll)
  Failed,          // an FTDI chip, but it could not be opened (access, busy, gone)
};

class TBitBangAdapter {
public:
  virtual ~TBitBangAdapter() = default;

  // Finds the FTDI chip behind the serial port `portName` (as the port box
  // names it), takes it from the serial driver and opens it. After anything
  // but Opened, ErrorText() says why and nothing needs closing.
  virtual TAdapterOpen Open(const std::string& portName) = 0;
  // Synchronous bit-bang with the pins of `outputMask` driven, the others
  // inputs; the outputs start at `initialPins`. 0 or an error number.
  virtual int SetSyncBitBang(std::uint8_t outputMask, std::uint8_t initialPins) = 0;
  // Pin states per second; 0 or an error number.
  virtual int SetPinRate(int statesPerSecond) = 0;
  // One USB transfer: puts out `count` pin bytes from `out` at the pin rate
  // and stores the `count` bytes sampled before each of them in `in`.
  // 0 or an error number; after an error the adapter may be gone.
  virtual int Exchange(const std::uint8_t* out, std::size_t count, std::uint8_t* in) = 0;
  // Leaves bit-bang mode and gives the chip back to the serial driver, so
  // that the port is there again. Safe to call after any failure.
  virtual void Close() = 0;
  // What went wrong last, in the library's words.
  virtual std::string ErrorText() const = 0;
};
