#pragma once
// The AT90S serial programming instructions, four byte exchanges each.

#include <cstdint>
#include <functional>

class TBupdate;

// The four bytes received during Programming Enable, the first in bits 31..24.
std::uint32_t ProgrammingEnable(TBupdate& engine);
// Signature bytes 0, 1, 2 in bits 23..16, 15..8, 7..0.
std::uint32_t ReadSignature(TBupdate& engine);
// Shows "Erasing Controller..." while the erase runs; 100 ms wait.
void ChipErase(TBupdate& engine);
// Writes and reads back every byte of words 0..HighestWordAddress; false at
// the first byte that reads back different.
bool WriteAndVerify(TBupdate& engine);

// One byte of a word, written and read back by a link: the write and read
// instruction codes of its half, the word address and the value.
using TByteWriter = std::function<bool(std::uint8_t writeOp, std::uint8_t readOp, std::uint16_t word, std::uint8_t value)>;
// The walk that every link shares: the status text, then for each word from
// 0 to HighestWordAddress the gauge and one message pump, then its low byte
// and its high byte; false at the first byte that `writeByte` fails.
bool WriteEveryWord(TBupdate& engine, const TByteWriter& writeByte);
