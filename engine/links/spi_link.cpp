#include "engine/links/spi_link.h"

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/window_services.h"
#include "timing/timing.h"

namespace {
constexpr int TargetLevelSettleMs = 100;
}  // namespace

std::uint8_t ByteExchange(TBupdate& engine, std::uint8_t out) {
  std::uint8_t received = 0;
  for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
    // DTR is written at every bit, even when it keeps its state, so that
    // every bit costs the same three line changes and one status read.
    engine.Main.Cport().SetDTR((out & mask) == 0);
    engine.Timing.BitDelay();
    engine.Main.Cport().SetRTS(false);
    // CTS off is a 1 bit: the target board pulls CTS on for a low MISO.
    const bool ctsOn = engine.Main.Cport().ModemStatus().CTS;
    received = static_cast<std::uint8_t>((received << 1) | (ctsOn ? 0u : 1u));
    engine.Timing.BitDelay();
    engine.Main.Cport().SetRTS(true);
  }
  return received;
}

void TargetLineLevel(TBupdate& engine, bool level) {
  // The target board holds RESET high while break is set and inverts DTR
  // and RTS onto MOSI and SCK. Level 0 (break set, DTR and RTS off) lets the
  // controller run with RESET and SCK high; level 1 (break cleared, DTR and
  // RTS on) pulls RESET low while SCK is low, which starts programming mode.
  engine.Main.Cport().SetDTR(level);
  engine.Main.Cport().SetRTS(level);
  engine.Main.Cport().SetBreak(!level);
  engine.Timing.SleepMs(TargetLevelSettleMs);
}
