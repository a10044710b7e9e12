#pragma once
// The serial port as SPI master: DTR is data out, RTS the clock, CTS data in.
// A line that is on stands for 0, a line that is off for 1
// (engine/protocol/cable.h).

#include <cstdint>

struct TCtsFreshness;
class TComPort;
class TTiming;

// Sends `out` most significant bit first and returns the byte sampled on CTS:
// exactly 24 line changes and 8 status reads, with a bit delay before and
// after each falling clock edge.
std::uint8_t ByteExchange(TComPort& port, TTiming& timing, std::uint8_t out);
// The same on a port whose status shows MISO late: each read waits as
// `fresh` says, and the falling edges are noted in it.
std::uint8_t ByteExchange(TComPort& port, TTiming& timing, std::uint8_t out, TCtsFreshness& fresh);

// Level 0: DTR cleared, RTS cleared, break set. Level 1: DTR set, RTS set,
// break cleared. Each is followed by TargetLevelSettleMs.
// What one ByteExchange takes on the port that `fresh` measured.
std::int64_t ByteExchangeMicros(const TCtsFreshness& fresh);

void TargetLineLevel(TComPort& port, TTiming& timing, bool level);
