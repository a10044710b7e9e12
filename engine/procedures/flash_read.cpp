#include "engine/procedures/flash_read.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/protocol/instruction_table.h"
#include "engine/run_observer.h"

namespace {
// Calls `each` for every word with its two bytes, moving the gauge and
// pumping first so that a stop request is seen between words.
template <typename TEach>
void ForEachWord(TBupdate& engine, TLink& link, std::int32_t words, TEach each) {
  engine.Observer.ProgressMaximum(words - 1);
  engine.Observer.StepBegins("Reading program memory...");
  for (std::int32_t word = 0; word < words; ++word) {
    engine.Observer.ProgressAt(word);
    engine.Observer.Pump();
    const auto w = static_cast<std::uint16_t>(word);
    const std::uint8_t lo = ReadProgramByte(link, w, false);
    const std::uint8_t hi = ReadProgramByte(link, w, true);
    each(word, lo, hi);
  }
}
}  // namespace

std::uint8_t ReadProgramByte(TLink& link, std::uint16_t word, bool high) {
  const TInstruction read = Instruction(high ? TOp::ReadProgramHigh : TOp::ReadProgramLow, word);
  // The answer comes out while the fourth byte goes in.
  return static_cast<std::uint8_t>(link.Exchange(read) & 0xFF);
}

std::vector<std::uint8_t> ReadFlash(TBupdate& engine, TLink& link, std::int32_t words) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * static_cast<std::size_t>(words));
  ForEachWord(engine, link, words, [&](std::int32_t, std::uint8_t lo, std::uint8_t hi) {
    bytes.push_back(lo);
    bytes.push_back(hi);
  });
  return bytes;
}

TFlashComparison CompareFlash(TBupdate& engine, TLink& link, std::size_t keepFirst) {
  TFlashComparison result;
  ForEachWord(engine, link, engine.WordCount(), [&](std::int32_t word, std::uint8_t lo, std::uint8_t hi) {
    const std::size_t at = 2 * static_cast<std::size_t>(word);
    const auto inFile = static_cast<std::uint16_t>(engine.FlashImage[at + 1] << 8 | engine.FlashImage[at]);
    const auto inController = static_cast<std::uint16_t>(hi << 8 | lo);
    if (inFile == inController) return;
    ++result.Differing;
    if (result.First.size() < keepFirst) result.First.push_back({word, inController, inFile});
  });
  return result;
}
