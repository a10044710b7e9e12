#include "engine/procedures/instructions.h"

#include "engine/bupdate.h"
#include "engine/links/spi_link.h"
#include "engine/window_services.h"
#include "timing/timing.h"

#include <array>

namespace {
constexpr int EraseWaitMs = 100;
constexpr int ByteWriteWaitMs = 5;

using TInstruction = std::array<std::uint8_t, 4>;

// Sends the four bytes of one instruction and returns the byte received
// during the last one, where every answer of the read instructions sits.
std::uint8_t Send(TBupdate& engine, const TInstruction& bytes, std::array<std::uint8_t, 4>* received = nullptr) {
  std::uint8_t last = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    last = ByteExchange(engine, bytes[i]);
    if (received != nullptr) (*received)[i] = last;
  }
  return last;
}

// Writes one byte of word w, waits out the write and reads it back.
bool WriteAndCheckByte(TBupdate& engine, std::uint8_t writeOp, std::uint8_t readOp, std::uint16_t w, std::uint8_t value) {
  const auto hi = static_cast<std::uint8_t>(w >> 8);
  const auto lo = static_cast<std::uint8_t>(w & 0xFF);
  Send(engine, {writeOp, hi, lo, value});
  // The controller is not polled: a fixed wait covers its write time.
  engine.Timing.SleepMs(ByteWriteWaitMs);
  return Send(engine, {readOp, hi, lo, 0x00}) == value;
}
}  // namespace

std::uint32_t ProgrammingEnable(TBupdate& engine) {
  std::array<std::uint8_t, 4> r{};
  Send(engine, {0xAC, 0x53, 0x00, 0x00}, &r);
  return (std::uint32_t{r[0]} << 24) | (std::uint32_t{r[1]} << 16) | (std::uint32_t{r[2]} << 8) | r[3];
}

std::uint32_t ReadSignature(TBupdate& engine) {
  std::uint32_t signature = 0;
  for (std::uint8_t a = 0; a < 3; ++a) signature = (signature << 8) | Send(engine, {0x30, 0x00, a, 0x00});
  return signature;
}

void ChipErase(TBupdate& engine) {
  engine.Main.SetStatusText("Erasing Controller...");
  // Pumped once so that the text is on screen during the erase.
  engine.Main.ProcessMessages();
  Send(engine, {0xAC, 0x80, 0x00, 0x00});
  engine.Timing.SleepMs(EraseWaitMs);
  engine.Main.SetStatusText("");
}

bool WriteAndVerify(TBupdate& engine) {
  return WriteEveryWord(engine, [&engine](std::uint8_t writeOp, std::uint8_t readOp, std::uint16_t w, std::uint8_t value) {
    return WriteAndCheckByte(engine, writeOp, readOp, w, value);
  });
}

bool WriteEveryWord(TBupdate& engine, const TByteWriter& writeByte) {
  const std::int32_t last = engine.HighestWordAddress;
  // The maximum is the last word, not the count: the gauge is full as the
  // last word begins.
  engine.Main.SetGaugeMax(last);
  engine.Main.SetStatusText("Writing program memory...");
  for (std::int32_t word = 0; word <= last; ++word) {
    const auto w = static_cast<std::uint16_t>(word);
    engine.Main.SetGaugeProgress(word);
    engine.Main.ProcessMessages();
    const std::uint8_t lo = engine.FlashImage[2 * std::size_t{w}];
    const std::uint8_t hi = engine.FlashImage[2 * std::size_t{w} + 1];
    if (!writeByte(0x40, 0x20, w, lo)) return false;
    if (!writeByte(0x48, 0x28, w, hi)) return false;
  }
  return true;
}
