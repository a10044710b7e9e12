#pragma once
// The cable's signals on the serial port's lines, as engine/protocol/cable.h
// wires them: what the serial links clock the instructions with.

#include "engine/protocol/cable.h"

class TComPort;

// One line call: the signal's line set or cleared for the level.
void Drive(TComPort& port, const TCableSignal& signal, bool level);
// MOSI and SCK in one call (DTR and RTS at once, where the port can).
void DriveMosiAndSck(TComPort& port, bool mosi, bool sck);
// MISO's level for a CTS read.
constexpr bool MisoFromCts(bool ctsOn) { return Cable::Level(Cable::Miso, ctsOn); }
