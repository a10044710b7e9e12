#pragma once
// A minimal serial-programming master for driving the simulated controller
// from tests. It is deliberately written from the controller's timing rules,
// not from the engine, and every wait is an explicit clock advance.

#include "comport/device_backend.h"
#include "sim/virtual_clock.h"

#include <array>
#include <cstdint>

using TInstruction = std::array<std::uint8_t, 4>;

class TSpiMaster {
public:
  static constexpr std::int64_t HalfBitMicros = 5;

  TSpiMaster(TDeviceBackend& port, TVirtualClock& clock) : Port_(port), Clock_(clock) {}

  // RESET high, then SCK low, then RESET low: the order that starts
  // serial programming.
  void EnterProgramming() {
    Port_.SetBreak(true);
    Port_.SetRTS(true);
    Port_.SetBreak(false);
  }

  // MOSI is set up while SCK is low, CTS is sampled while SCK is high.
  // `changeMosiWhileHigh` flips DTR after the rising edge, which must not
  // matter to a part that samples on that edge.
  std::uint8_t Exchange(std::uint8_t out, bool changeMosiWhileHigh = false) {
    std::uint8_t in = 0;
    for (int bit = 7; bit >= 0; --bit) {
      const bool one = (out >> bit) & 1;
      Port_.SetDTR(!one);
      Clock_.Advance(HalfBitMicros);
      Port_.SetRTS(false);
      if (changeMosiWhileHigh) Port_.SetDTR(one);
      TModemLines lines;
      Port_.GetModemStatus(lines);
      in = static_cast<std::uint8_t>((in << 1) | (lines.CTS ? 0 : 1));
      Clock_.Advance(HalfBitMicros);
      Port_.SetRTS(true);
    }
    return in;
  }

  TInstruction Send(const TInstruction& instruction) {
    TInstruction answer{};
    for (std::size_t i = 0; i < 4; ++i) answer[i] = Exchange(instruction[i]);
    return answer;
  }

  std::uint8_t Enable() { return Send({0xAC, 0x53, 0x00, 0x00})[2]; }
  std::uint8_t Signature(std::uint8_t index) { return Send({0x30, 0x00, index, 0x00})[3]; }
  void Erase() { Send({0xAC, 0x80, 0x00, 0x00}); }

  void Write(std::uint32_t byteIndex, std::uint8_t value) {
    Send({WriteOp(byteIndex), Hi(byteIndex), Lo(byteIndex), value});
  }
  std::uint8_t Read(std::uint32_t byteIndex) {
    return Send({static_cast<std::uint8_t>(0x20 | HighBit(byteIndex)), Hi(byteIndex), Lo(byteIndex), 0x00})[3];
  }

  void WriteEeprom(std::uint32_t address, std::uint8_t value) {
    Send({0xC0, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), value});
  }
  std::uint8_t ReadEeprom(std::uint32_t address) {
    return Send({0xA0, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), 0x00})[3];
  }
  // Bits 1 (lock bit 1) and 2 (lock bit 2) of the second byte: 0 programs.
  void WriteLockBits(bool lock1, bool lock2) {
    const std::uint8_t bits = static_cast<std::uint8_t>(0xF9 | (lock1 ? 0 : 0x02) | (lock2 ? 0 : 0x04));
    Send({0xAC, bits, 0x00, 0x00});
  }
  std::uint8_t ReadLockAndFuses() { return Send({0x58, 0x00, 0x00, 0x00})[3]; }

  // The ATmega's instructions. Its Load Program Memory Page is the AT90S
  // byte write's instruction, so Write() loads a byte into its page buffer.
  void WritePage(std::uint32_t word) {
    Send({0x4C, static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF), 0x00});
  }
  // The fourth byte of Write Lock Bits: bit 0 LB1, bit 1 LB2, 0 programs.
  void WriteMegaLockBits(std::uint8_t bits) { Send({0xAC, 0xE0, 0x00, bits}); }
  std::uint8_t ReadLowFuse() { return Send({0x50, 0x00, 0x00, 0x00})[3]; }
  std::uint8_t ReadHighFuse() { return Send({0x58, 0x08, 0x00, 0x00})[3]; }
  void WriteLowFuse(std::uint8_t value) { Send({0xAC, 0xA0, 0x00, value}); }
  void WriteHighFuse(std::uint8_t value) { Send({0xAC, 0xA8, 0x00, value}); }
  std::uint8_t Calibration(std::uint8_t index) { return Send({0x38, 0x00, index, 0x00})[3]; }

private:
  static std::uint8_t HighBit(std::uint32_t byteIndex) { return (byteIndex & 1) ? 0x08 : 0x00; }
  static std::uint8_t WriteOp(std::uint32_t byteIndex) { return static_cast<std::uint8_t>(0x40 | HighBit(byteIndex)); }
  static std::uint8_t Hi(std::uint32_t byteIndex) { return static_cast<std::uint8_t>((byteIndex >> 1) >> 8); }
  static std::uint8_t Lo(std::uint32_t byteIndex) { return static_cast<std::uint8_t>((byteIndex >> 1) & 0xFF); }

  TDeviceBackend& Port_;
  TVirtualClock& Clock_;
};
