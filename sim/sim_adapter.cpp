/*
 * Builds each adapter kind's timing profile and name, and models one adapter on the virtual clock:
 * line changes and status reads advance the clock by their transfer costs. For reporting chips,
 * the recorded inputs give the status read its report-grid answer.
 */
#include "sim/sim_adapter.h"

TSimAdapter SimAdapter(TSimAdapterKind kind, std::int64_t lineChangeMicros, std::int64_t reportMicros) {
  TSimAdapter adapter;
  adapter.Kind = kind;
  switch (kind) {
    case TSimAdapterKind::Mainboard: break;
    case TSimAdapterKind::FtdiVcp:
    case TSimAdapterKind::Cp210x:
      adapter.LineChangeMicros = lineChangeMicros;
      adapter.StatusReadMicros = lineChangeMicros;
      break;
    case TSimAdapterKind::Ch340:
    case TSimAdapterKind::Pl2303:
      adapter.LineChangeMicros = lineChangeMicros;
      adapter.ReportMicros = reportMicros;
      break;
  }
  return adapter;
}

std::string SimAdapterName(TSimAdapterKind kind) {
  switch (kind) {
    case TSimAdapterKind::Mainboard: return "mainboard";
    case TSimAdapterKind::FtdiVcp: return "FTDI VCP";
    case TSimAdapterKind::Cp210x: return "CP210x";
    case TSimAdapterKind::Ch340: return "CH340";
    case TSimAdapterKind::Pl2303: return "PL2303";
  }
  return {};
}

void TSimAdapterModel::BeforeLineChange(const TModemLines& inputs) {
  // The controller may have moved its output by itself since the last call.
  Record(inputs);
  // Recorded before advancing, so the old inputs carry the time before the transfer.
  Clock_.Advance(Adapter_.LineChangeMicros);
}

void TSimAdapterModel::AfterLineChange(const TModemLines& inputs) { Record(inputs); }

TModemLines TSimAdapterModel::StatusRead(const TModemLines& inputs) {
  Clock_.Advance(Adapter_.StatusReadMicros);
  if (Adapter_.ReportMicros <= 0) return inputs;
  Record(inputs);
  // The chip reports on a fixed grid; the driver holds the last report.
  const std::int64_t now = Clock_.NowMicros();
  // E.g. ReportMicros 1000, now 3750: reported is 3000, and entries are dropped until the front is
  // the last one seen at or before 3000. Seen_ is non-empty here because Record just ran.
  const std::int64_t reported = now - now % Adapter_.ReportMicros;
  while (Seen_.size() > 1 && Seen_[1].AtMicros <= reported) Seen_.pop_front();
  return Seen_.front().Lines;
}

void TSimAdapterModel::Record(const TModemLines& inputs) {
  if (Adapter_.ReportMicros <= 0) return;
  // Only changes are kept, so the deque stays short.
  if (!Seen_.empty() && Seen_.back().Lines == inputs) return;
  Seen_.push_back({Clock_.NowMicros(), inputs});
}
