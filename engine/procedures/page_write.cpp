#include "engine/procedures/page_write.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/protocol/instruction_table.h"
#include "engine/protocol/write_policy.h"
#include "engine/run_observer.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {
std::uint16_t Address(int word) { return static_cast<std::uint16_t>(word); }

// Words first..last of the image as one page's instructions. The load
// takes the word's place in the page; the low byte of a word goes before
// its high byte, as the data sheets require.
TPageWrite PageOf(const TBupdate& engine, int first, int last, bool write) {
  const int pageMask = engine.Cpu().PageWords - 1;
  TPageWrite page;
  page.Write = Instruction(TOp::WritePage, Address(first));
  page.WaitMs = engine.Cpu().PageWriteMs;
  for (int word = first; word <= last; ++word) {
    for (const bool high : {false, true}) {
      const std::uint8_t value = engine.FlashImage[2 * static_cast<std::size_t>(word) + (high ? 1 : 0)];
      if (write)
        page.Loads.push_back(
            Instruction(high ? TOp::WriteProgramHigh : TOp::WriteProgramLow, Address(word & pageMask), value));
      page.Reads.push_back(Instruction(high ? TOp::ReadProgramHigh : TOp::ReadProgramLow, Address(word)));
    }
  }
  return page;
}

bool AllErased(const TBupdate& engine, int first, int last) {
  const auto begin = engine.FlashImage.begin() + 2 * first;
  return std::all_of(begin, begin + 2 * (last - first + 1), [](std::uint8_t b) { return b == ErasedByte; });
}

// The first byte of the page, counted from its first word's low byte, that
// did not read back as the image holds it.
std::optional<std::size_t> WritePage(TBupdate& engine, TLink& link, int first, int last) {
  const auto begin = engine.FlashImage.begin() + 2 * first;
  const std::vector<std::uint8_t> expected(begin, begin + 2 * (last - first + 1));
  return link.WriteCheckedPage(PageOf(engine, first, last, !AllErased(engine, first, last)), expected);
}
}  // namespace

TOutcome WritePages(TBupdate& engine, TLink& link) {
  const int pageWords = engine.Cpu().PageWords;
  const std::int32_t last = engine.HighestWordAddress;
  // As for the byte-wise parts: the gauge is full as the last page begins.
  engine.Observer.ProgressMaximum(last);
  engine.Observer.StepBegins("Writing program memory...");
  for (int first = 0; first <= last; first += pageWords) {
    engine.Observer.ProgressAt(first);
    engine.Observer.Pump();
    const int pageLast = std::min(first + pageWords - 1, last);
    if (const std::optional<std::size_t> difference = WritePage(engine, link, first, pageLast))
      return MismatchOutcome(2 * first + static_cast<int>(*difference));
  }
  return {};
}
