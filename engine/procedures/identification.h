#pragma once
// Bringing the controller into programming mode and telling which one it is:
// shared by the update, which retries with an erase while the part is
// locked, and by the read-only operations, which must never erase.

#include <cstdint>
#include <string>

class TBupdate;

// One attempt: level 0, level 1, Programming Enable and the signature read
// twice, all stored in the engine object and logged to Memo1 as 8 hex digits.
void SyncAttempt(TBupdate& engine);
// Whether the controller echoed the second byte of Programming Enable.
bool InStep(std::uint32_t enableResponse);
// Whether both signature reads of the last attempt agree.
bool SignatureSteady(const TBupdate& engine);
// In step with a steady signature: the attempt may go on.
bool Synced(const TBupdate& engine);
// The row of the controller table holding `signature`, -1 for none.
std::int32_t FindCpu(const TBupdate& engine, std::uint32_t signature);

// Upper-case, with leading zeros to `digits`.
std::string HexText(std::uint32_t value, int digits);
// The update's messages for an enable out of step and an unknown signature.
std::string SyncErrorText(std::uint32_t enableResponse);
std::string UnknownControllerText(std::uint32_t signature);
// A file with more words than the controller's flash.
std::string FileTooLargeText(std::int32_t words, int flashWords);
