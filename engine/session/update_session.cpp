#include "engine/session/update_session.h"

#include "engine/links/make_link.h"
#include "engine/procedures/shared_steps.h"
#include "engine/procedures/update_procedure.h"
#include "engine/run_observer.h"

#include <memory>

TUpdateSession::TUpdateSession(TDeviceBackend& backend, TTiming& timing, TRunObserver& observer)
    : Port_(backend), Timing_(timing), Observer_(observer), Engine_(observer, timing) {}

void TUpdateSession::SetFtdiAdapter(TBitBangAdapter* adapter, const char* bitBangRemedy) {
  Adapter_ = adapter;
  BitBangRemedy_ = bitBangRemedy;
}

TAdapterOpen TUpdateSession::ProbeFtdi(const std::string& port) {
  if (Adapter_ == nullptr || port.empty() || Port_.Connected()) return TAdapterOpen::NotFtdi;
  const TAdapterOpen probe = Adapter_->Open(port);
  if (probe == TAdapterOpen::Opened) Adapter_->Close();
  return probe;
}

void TUpdateSession::OpenWithLinesOn() {
  // The same rate as an update's: the rate carries nothing the cable uses.
  Port_.SetBaudRate(LinkBaudRate);
  Port_.Open();
  Port_.SetDTR(true);
  Port_.SetRTS(true);
  Port_.SetBreak(true);
}

TOutcome TUpdateSession::Update(const TUpdateOptions& options) {
  try {
    const std::unique_ptr<TLink> link = MakeLink(LinkKind_, Port_, Timing_, Adapter_, BitBangRemedy_);
    return RunUpdate(Engine_, *link, options);
  } catch (const TStopRequested&) {
    // As every stop ends: lines to level 0, port closed.
    EndStepsQuietly(Port_, Timing_);
    Observer_.Finished();
    return Outcome(TOutcomeKind::Stopped);
  }
}

TInfoResult TUpdateSession::Info() { return RunInfo(Engine_, *MakeLink(TLinkKind::Default, Port_, Timing_)); }

TVerifyResult TUpdateSession::Verify(const TProgramSource& program, std::size_t keepFirst) {
  return RunVerify(Engine_, *MakeLink(TLinkKind::Default, Port_, Timing_), program, keepFirst);
}

TReadResult TUpdateSession::Read() { return RunRead(Engine_, *MakeLink(TLinkKind::Default, Port_, Timing_)); }
