#pragma once
// The fast link's way of clocking instructions out, for ports where every
// line call is slow (a USB adapter's round trip). Per bit, SCK falls together
// with the new data bit in one call (DTR and RTS at once, where the port can)
// and rises in the next, each followed by the bit delay; CTS is read only in
// the bytes whose answer is used. A bit thus costs two calls, three with a
// read, against the default link's four.
//
// Between instructions SCK is left high; the default link leaves it low.

#include "engine/links/link.h"

#include <cstdint>

struct TCtsFreshness;
class TComPort;
class TTiming;

// Each takes the port's CTS wait (cts_freshness.h) and notes its falling
// edges in it; without one, the port shows changes at once.
//
// Sends the four bytes without reading anything back.
void FastSend(TComPort& port, TTiming& timing, const TInstruction& bytes, TCtsFreshness& fresh);
void FastSend(TComPort& port, TTiming& timing, const TInstruction& bytes);
// Sends the four bytes and returns the byte received during the last; CTS is
// read during that byte only.
std::uint8_t FastQuery(TComPort& port, TTiming& timing, const TInstruction& bytes, TCtsFreshness& fresh);
std::uint8_t FastQuery(TComPort& port, TTiming& timing, const TInstruction& bytes);
// Sends the four bytes and returns all four received, the first in bits
// 31..24: CTS read during every byte, each read as soon after its falling
// edge as the wait allows. What the CTS wait is learned with.
std::uint32_t FastExchange(TComPort& port, TTiming& timing, const TInstruction& bytes, TCtsFreshness& fresh);
// DTR and RTS set, SCK low: the state in which the default link's last read
// leaves the lines.
// What FastSend and FastQuery take on the port that `fresh` measured.
std::int64_t FastSendMicros(const TCtsFreshness& fresh);
std::int64_t FastQueryMicros(const TCtsFreshness& fresh);

void ParkLines(TComPort& port, TTiming& timing, TCtsFreshness& fresh);
