#pragma once
// The AT90S serial programming instructions, sent over the link the caller
// hands in.

#include "engine/links/link.h"
#include "engine/outcome.h"

#include <cstdint>
#include <vector>

class TBupdate;
class TLink;

TInstruction ProgrammingEnableInstruction();
// The four bytes received during Programming Enable, the first in bits 31..24.
std::uint32_t ProgrammingEnable(TLink& link);
// Signature bytes 0, 1, 2 in bits 23..16, 15..8, 7..0.
std::uint32_t ReadSignature(TLink& link);
// The same with TLink::QuickExchange.
std::uint32_t QuickSignature(TLink& link);
// Shows "Erasing Controller..." while the erase runs; 100 ms wait.
void ChipErase(TBupdate& engine, TLink& link);
// The byte writes of words 0..HighestWordAddress of a part written a byte
// at a time, each word's low byte first.
std::vector<TByteWrite> FlashByteWrites(const TBupdate& engine);
// Writes and reads back every byte of words 0..HighestWordAddress: the
// status text, then for each word the gauge and one message pump, then its
// low byte and its high byte. A Mismatch at the first byte that reads back
// different, with the link's lines as the default link leaves them.
TOutcome WriteAndVerify(TBupdate& engine, TLink& link);
