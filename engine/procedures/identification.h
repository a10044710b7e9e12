#pragma once
// Bringing the controller into programming mode and telling which one it is:
// shared by the update, which retries with an erase while the part is
// locked, and by the read-only operations, which must never erase.

#include <cstdint>

class TBupdate;
class TLink;

// One attempt: level 0, level 1, Programming Enable and the signature read
// twice, all stored in the engine object and logged as 8 hex digits.
// The first attempt on a link learns the port's CTS wait (cts_wait.h)
// after the levels; a port too late for any ends the attempt there
// (CtsTooLate).
void SyncAttempt(TBupdate& engine, TLink& link);
// Whether the controller echoed the second byte of Programming Enable.
bool InStep(std::uint32_t enableResponse);
// Whether both signature reads of the last attempt agree.
bool SignatureSteady(const TBupdate& engine);
// In step with a steady signature: the attempt may go on.
bool Synced(const TBupdate& engine);
