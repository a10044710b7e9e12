#pragma once
// Thrown from TRunObserver::Pump when the user asked to stop (Ctrl+C on
// the command line, Esc or Cancel in the graphical front end). The engine
// pumps once per word, so a run stops between two words; the caller catches
// it and ends with EndStepsQuietly and a Stopped outcome. An update whose
// erased EEPROM is only in its saved copy catches it itself, to say where
// that copy is.
struct TStopRequested {};
