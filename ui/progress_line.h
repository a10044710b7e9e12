#pragma once
// The line beside the gauge: how far the update is, in its own units, and
// the time left at the pace so far.

#include <QString>

#include <cstdint>

// "1024 / 4096 words, 0:42 left"; no time before the first unit is done.
QString ProgressLineText(int done, int total, const QString& unit, std::int64_t elapsedMicros);
