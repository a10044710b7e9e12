#include "engine/links/bitbang_link.h"

#include "comport/com_port.h"
#include "comport/ecomport.h"
#include "engine/links/bitbang_writer.h"
#include "ftdi/bitbang_adapter.h"
#include "timing/timing.h"

namespace {
constexpr const char* NotAvailable = "FTDI link not available!\r";
constexpr const char* AdapterFailed = "FTDI adapter failed";

// What the user can do about it goes with the reason.
std::string WhyNot(TAdapterOpen result, const std::string& reason, const std::string& remedy) {
  if (result != TAdapterOpen::NotFtdi) return reason;
  // Each a sentence of its own: the command line joins the box's lines.
  const bool ended = !reason.empty() && (reason.back() == '.' || reason.back() == '!');
  return reason + (ended ? "" : ".") + "\rIt needs an FT232R USB adapter; " + remedy + ".";
}
}  // namespace

TBitBangLink::TBitBangLink(const TComPort& port, TBitBangAdapter* adapter, TTiming& timing, std::size_t lag,
                           std::string remedy)
    : Port_(port), Adapter_(adapter), Timing_(timing), Lag_(lag), Remedy_(std::move(remedy)) {}

// An update that ends by an exception (a stop request, a failing adapter)
// still leaves the controller running at level 0, where the adapter can, and
// gives the adapter back.
TBitBangLink::~TBitBangLink() {
  if (!Open_) return;
  TPinProgram program = Wire_->Program();
  program.Level(false);
  std::vector<std::uint8_t> samples;
  Wire_->Run(program, samples);
  Close();
}

TOutcome TBitBangLink::Open() {
  if (Adapter_ == nullptr)
    return PortOutcome(0, std::string(NotAvailable) + "This program cannot reach FTDI adapters.");
  const std::string& port = Port_.Port();
  if (const TAdapterOpen opened = Adapter_->Open(port); opened != TAdapterOpen::Opened)
    return PortOutcome(0, NotAvailable + WhyNot(opened, Adapter_->ErrorText(), Remedy_));
  Open_ = true;
  Wire_ = std::make_unique<TBitBangWire>(*Adapter_, Timing_, Lag_);
  if (const int error = Wire_->Start(); error != 0) {
    const std::string reason = Wire_->Refusal().empty() ? Adapter_->ErrorText() : Wire_->Refusal();
    Close();
    // The adapter's numbers are its library's, not the system's: only the
    // words go on.
    return PortOutcome(0, std::string(AdapterFailed) + "!\r" + reason);
  }
  return {};
}

void TBitBangLink::Close() {
  if (!Open_) return;
  Open_ = false;
  Adapter_->Close();
}

// The adapter's number is its library's (libusb's, a D2XX status), not the
// system's: passed on as one, the system's words for the same number would
// come with it. The adapter's own words say what happened.
void TBitBangLink::Failed(int error) {
  const std::string reason = Adapter_->ErrorText();
  Close();
  throw EComPort(std::string(AdapterFailed) + ": " + reason + " (adapter error " + std::to_string(error) + ")", 0);
}

TBitBangWire& TBitBangLink::Wire() {
  if (!Open_) throw EComPort(std::string(AdapterFailed) + ": the adapter is no longer open", 0);
  return *Wire_;
}

std::vector<std::uint8_t> TBitBangLink::Run(const TPinProgram& program) {
  std::vector<std::uint8_t> samples;
  if (const int error = Wire().Run(program, samples); error != 0) Failed(error);
  return samples;
}

void TBitBangLink::TargetLineLevel(bool level) {
  // After a failure the adapter is gone; the update's last level then has
  // nothing to drive.
  if (!Open_) return;
  TPinProgram program = Wire().Program();
  program.Level(level);
  Run(program);
  Timing_.SleepMs(TargetLevelSettleMs);
}

std::uint32_t TBitBangLink::Exchange(const TInstruction& bytes) {
  TPinProgram program = Wire().Program();
  const std::size_t first = program.Instruction(bytes);
  const std::vector<std::uint8_t> samples = Run(program);
  std::uint32_t received = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) received = (received << 8) | program.Received(samples, first, i);
  return received;
}

bool TBitBangLink::WriteOneByte(const TByteWrite& write) {
  return WriteBytes({write}, [](std::size_t) {}) == 1;
}

std::size_t TBitBangLink::WriteBytes(const std::vector<TByteWrite>& bytes, const TByteStarting& starting) {
  const TPinWriteOutcome outcome = WriteOverPins(Wire(), bytes, starting);
  switch (outcome.Result) {
    case TPinWriteResult::Written: return bytes.size();
    case TPinWriteResult::Mismatch: return outcome.FailedAt;
    case TPinWriteResult::AdapterFailed: break;
  }
  Failed(outcome.AdapterError);
}

// A whole page in one transfer: its loads, its write, the part's page time
// as pin states held still, and its reads.
std::vector<std::uint8_t> TBitBangLink::WritePage(const TPageWrite& page) {
  TPinProgram program = Wire().Program();
  for (const TInstruction& load : page.Loads) program.Instruction(load);
  if (!page.Loads.empty()) {
    program.Instruction(page.Write);
    program.Hold(Wire().StatesFor(std::int64_t{page.WaitMs} * 1'000));
  }
  std::vector<std::size_t> reads;
  reads.reserve(page.Reads.size());
  for (const TInstruction& instruction : page.Reads) reads.push_back(program.Instruction(instruction));
  const std::vector<std::uint8_t> samples = Run(program);
  std::vector<std::uint8_t> read;
  read.reserve(reads.size());
  for (const std::size_t first : reads) read.push_back(program.Received(samples, first, 3));
  return read;
}

void TBitBangLink::AfterWriteFailure() {
  TPinProgram program = Wire().Program();
  program.Park();
  Run(program);
}
