#pragma once
// The AT90S serial programming instructions, four byte exchanges each.

#include <cstdint>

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
