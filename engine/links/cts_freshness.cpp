#include "engine/links/cts_freshness.h"

#include "comport/com_port.h"
#include "timing/timing.h"

std::int64_t LineCallMicros(const TCtsFreshness& fresh) {
  return fresh.QuickestLineCallMicros == INT64_MAX ? 0 : fresh.QuickestLineCallMicros;
}

std::int64_t StatusReadMicros(const TCtsFreshness& fresh) { return fresh.WaitMicros > 0 ? 0 : LineCallMicros(fresh); }

// A port that shows changes at once costs not even a clock read.
void OutputMoved(TCtsFreshness& fresh, TTiming& timing) {
  if (fresh.WaitMicros > 0) fresh.MovedAtMicros = timing.NowMicros();
}

bool FreshCts(TComPort& port, TTiming& timing, const TCtsFreshness& fresh) {
  if (fresh.WaitMicros > 0)
    if (const std::int64_t left = fresh.MovedAtMicros + fresh.WaitMicros - timing.NowMicros(); left > 0)
      timing.WaitMicros(left);
  return port.ModemStatus().CTS;
}
