/*
 * Checks the byte-write policy for AVR program and data writes. Each case builds one byte write to
 * address 0x10 and compares the kind KindOf picks and the wait UnpolledWaitMs gives against the
 * expected values. A second test fixes the order of three timing constants.
 */
#include "engine/protocol/write_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One byte's inputs, with the kind and unpolled wait the policy should give it; What labels the
// case on failure.
struct TPolicyCase {
  const char* What;
  std::uint8_t Value;
  std::uint8_t PollValue;
  std::uint8_t AutoErasePollValue;
  bool CellErased;
  int WriteTimeMs;
  TByteWriteKind Kind;
  int UnpolledWaitMs;
};

TByteWrite ByteOf(const TPolicyCase& c) {
  TByteWrite write;
  // Write and read use the same address, so a poll reads back the cell just written.
  write.Write = Instruction(TOp::WriteEeprom, 0x10, c.Value);
  write.Read = Instruction(TOp::ReadEeprom, 0x10);
  write.PollValue = c.PollValue;
  write.AutoErasePollValue = c.AutoErasePollValue;
  write.CellErased = c.CellErased;
  write.WriteTimeMs = c.WriteTimeMs;
  return write;
}

// The polling values of the 90S4414/8515 (flash 0x7F, EEPROM 0x80 then
// 0x7F) and of the 90S4434/8535 (flash 0xFF, EEPROM 0x00 then 0xFF).
const std::vector<TPolicyCase> PolicyCases = {
    {"an erased flash byte is only read", 0xFF, 0x7F, 0xFF, true, 5, TByteWriteKind::ReadOnly, 9},
    {"0xFF in place is written", 0xFF, 0x7F, 0xFF, false, 9, TByteWriteKind::FixedWait, 9},
    {"the flash's polling value waits", 0x7F, 0x7F, 0x7F, true, 5, TByteWriteKind::FixedWait, 9},
    {"the EEPROM's first polling value waits", 0x80, 0x7F, 0x80, true, 9, TByteWriteKind::FixedWait, 9},
    {"the EEPROM's second polling value waits", 0x00, 0xFF, 0x00, false, 9, TByteWriteKind::FixedWait, 9},
    {"any other value is polled", 0x12, 0x7F, 0x80, true, 5, TByteWriteKind::Polled, 9},
    {"a longer own wait is kept", 0x7F, 0x7F, 0x7F, true, 12, TByteWriteKind::FixedWait, 12},
};

TEST(WritePolicy, TellsEachByteHowItIsWrittenAndHowLongAnUnpolledOneWaits) {
  for (const TPolicyCase& c : PolicyCases) {
    const TByteWrite write = ByteOf(c);
    EXPECT_EQ(KindOf(write), c.Kind) << c.What;
    // The cases expect 9 ms for own write times of 5 and 9, and 12 for 12.
    EXPECT_EQ(UnpolledWaitMs(write), c.UnpolledWaitMs) << c.What;
  }
}

TEST(WritePolicy, ARefusedByteIsWrittenAgainBeforeThePollingTimesOut) {
  // A refused byte is written again only after the longest write could have ended, and before
  // polling gives up.
  EXPECT_GT(RewriteAfterMicros, LongestWriteMicros);
  EXPECT_LT(RewriteAfterMicros, PollTimeoutMicros);
}
}  // namespace
