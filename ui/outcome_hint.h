#pragma once
// What a technician can check for an outcome of the update, said under the
// error box's given text: one table, by outcome kind.

#include <QString>

#include <string>

struct TOutcome;

// Empty where the given text says all there is. `programFile`: the file
// the update was to load, as the file box names it.
QString OutcomeHint(const TOutcome& outcome, const std::string& programFile);
