#include "engine/links/fast_spi_link.h"

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/window_services.h"
#include "timing/timing.h"

namespace {

// The board inverts both outputs: DTR on drives MOSI low, RTS on drives SCK
// low. The part takes MOSI on the rising SCK edge and moves MISO on the
// falling one, so the data may change with the falling edge: it then stands
// a full bit delay before the rising edge. CTS is read after the delay that
// follows the falling edge, when MISO has long settled, and before the
// rising edge, which does not move it.
bool ClockBit(TBupdate& engine, bool one, bool sample) {
  TComPort& port = engine.Main.Cport();
  port.SetDTRAndRTS(!one, true);
  engine.Timing.BitDelay();
  // CTS on is a 0 bit: the board pulls CTS on for a low MISO.
  const bool received = sample && !port.ModemStatus().CTS;
  port.SetRTS(false);
  // The high time before the next falling edge.
  engine.Timing.BitDelay();
  return received;
}

std::uint8_t ClockByte(TBupdate& engine, std::uint8_t out, bool sample) {
  std::uint8_t received = 0;
  for (unsigned mask = 0x80; mask != 0; mask >>= 1)
    received = static_cast<std::uint8_t>((received << 1) | (ClockBit(engine, (out & mask) != 0, sample) ? 1u : 0u));
  return received;
}

}  // namespace

void FastSend(TBupdate& engine, const TFastInstruction& bytes) {
  for (std::uint8_t byte : bytes) ClockByte(engine, byte, false);
}

std::uint8_t FastQuery(TBupdate& engine, const TFastInstruction& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) ClockByte(engine, bytes[i], false);
  return ClockByte(engine, bytes.back(), true);
}

void ParkLines(TBupdate& engine) { engine.Main.Cport().SetDTRAndRTS(true, true); }
