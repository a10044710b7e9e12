#include "engine/links/fast_spi_link.h"

#include "comport/com_port.h"
#include "timing/timing.h"

namespace {

// The board inverts both outputs: DTR on drives MOSI low, RTS on drives SCK
// low. The part takes MOSI on the rising SCK edge and moves MISO on the
// falling one, so the data may change with the falling edge: it then stands
// a full bit delay before the rising edge. CTS is read after the delay that
// follows the falling edge, when MISO has long settled, and before the
// rising edge, which does not move it.
bool ClockBit(TComPort& port, TTiming& timing, bool one, bool sample) {
  port.SetDTRAndRTS(!one, true);
  timing.BitDelay();
  // CTS on is a 0 bit: the board pulls CTS on for a low MISO.
  const bool received = sample && !port.ModemStatus().CTS;
  port.SetRTS(false);
  // The high time before the next falling edge.
  timing.BitDelay();
  return received;
}

std::uint8_t ClockByte(TComPort& port, TTiming& timing, std::uint8_t out, bool sample) {
  std::uint8_t received = 0;
  for (unsigned mask = 0x80; mask != 0; mask >>= 1)
    received =
        static_cast<std::uint8_t>((received << 1) | (ClockBit(port, timing, (out & mask) != 0, sample) ? 1u : 0u));
  return received;
}

}  // namespace

void FastSend(TComPort& port, TTiming& timing, const TInstruction& bytes) {
  for (std::uint8_t byte : bytes) ClockByte(port, timing, byte, false);
}

std::uint8_t FastQuery(TComPort& port, TTiming& timing, const TInstruction& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) ClockByte(port, timing, bytes[i], false);
  return ClockByte(port, timing, bytes.back(), true);
}

void ParkLines(TComPort& port) { port.SetDTRAndRTS(true, true); }
