#include "engine/procedures/instructions.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/procedures/page_write.h"
#include "engine/protocol/instruction_table.h"
#include "engine/run_observer.h"
#include "timing/timing.h"

#include <vector>

namespace {
// A part that answers with no signature of the table (a locked AT90S part)
// gets the AT90S parts' wait, the longest of the table.
constexpr int EraseWaitMs = 100;
constexpr int ByteWriteWaitMs = 5;

// The value the part reads while it writes a flash byte; 0xFF, which every
// link takes as "cannot tell", before the controller is known.
std::uint8_t FlashPollValue(const TBupdate& engine) {
  return engine.Controller == nullptr ? 0xFF : engine.Controller->PollValue;
}

TByteWrite FlashByte(bool high, std::uint16_t w, std::uint8_t value, std::uint8_t pollValue) {
  return {Instruction(high ? TOp::WriteProgramHigh : TOp::WriteProgramLow, w, value),
          Instruction(high ? TOp::ReadProgramHigh : TOp::ReadProgramLow, w), pollValue, ByteWriteWaitMs};
}
}  // namespace

TInstruction ProgrammingEnableInstruction() { return Instruction(TOp::ProgrammingEnable); }

std::uint32_t ProgrammingEnable(TLink& link) { return link.Exchange(ProgrammingEnableInstruction()); }

namespace {
template <typename TExchange>
std::uint32_t SignatureWith(TExchange exchange) {
  std::uint32_t signature = 0;
  for (std::uint8_t a = 0; a < 3; ++a)
    signature = (signature << 8) | (exchange(Instruction(TOp::ReadSignature, a)) & 0xFF);
  return signature;
}
}  // namespace

std::uint32_t ReadSignature(TLink& link) {
  return SignatureWith([&](const TInstruction& read) { return link.Exchange(read); });
}

std::uint32_t QuickSignature(TLink& link) {
  return SignatureWith([&](const TInstruction& read) { return link.QuickExchange(read); });
}

void ChipErase(TBupdate& engine, TLink& link) {
  engine.Observer.StepBegins("Erasing Controller...");
  // Pumped once so that the text is on screen during the erase.
  engine.Observer.Pump();
  link.Exchange(Instruction(TOp::ChipErase));
  // Told by the signature just read: the erase of a locked part comes
  // before the table is looked up.
  const TCpuType* cpu = FindCpu(engine.Signature);
  engine.Timing.SleepMs(cpu == nullptr ? EraseWaitMs : cpu->EraseWaitMs);
  engine.Observer.StepBegins("");
}

std::vector<TByteWrite> FlashByteWrites(const TBupdate& engine) {
  const std::uint8_t pollValue = FlashPollValue(engine);
  const std::int32_t last = engine.HighestWordAddress;
  std::vector<TByteWrite> bytes;
  bytes.reserve(2 * static_cast<std::size_t>(last + 1));
  for (std::int32_t word = 0; word <= last; ++word) {
    const auto w = static_cast<std::uint16_t>(word);
    for (const bool high : {false, true})
      bytes.push_back(FlashByte(high, w, engine.FlashImage[2 * std::size_t{w} + (high ? 1 : 0)], pollValue));
  }
  return bytes;
}

TOutcome WriteAndVerify(TBupdate& engine, TLink& link) {
  if (engine.Controller != nullptr && engine.Controller->Paged()) return WritePages(engine, link);
  // The maximum is the last word, not the count: the gauge is full as the
  // last word begins.
  engine.Observer.ProgressMaximum(engine.HighestWordAddress);
  engine.Observer.StepBegins("Writing program memory...");
  const std::vector<TByteWrite> bytes = FlashByteWrites(engine);
  // Each word begins with its low byte.
  const std::size_t failed = link.WriteAll(bytes, [&engine](std::size_t index) {
    if (index % 2 != 0) return;
    engine.Observer.ProgressAt(static_cast<int>(index / 2));
    engine.Observer.Pump();
  });
  if (failed == bytes.size()) return {};
  return MismatchOutcome(static_cast<std::int32_t>(failed));
}
