#pragma once
// What a technician can check for an outcome of the update, said under the
// error box's given text: one table, by outcome kind.

#include <QString>

class TBupdate;
struct TOutcome;

// Empty where the given text says all there is.
QString OutcomeHint(const TOutcome& outcome, const TBupdate& engine);
