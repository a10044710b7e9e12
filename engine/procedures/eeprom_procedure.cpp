#include "engine/procedures/eeprom_procedure.h"

#include "engine/bupdate.h"
#include "engine/files/eeprom_file.h"
#include "engine/procedures/eeprom_keep.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/lock_bits.h"
#include "engine/procedures/shared_steps.h"
#include "engine/procedures/steady_read.h"
#include "engine/procedures/update_options.h"
#include "engine/run_observer.h"

#include <functional>

namespace {
// Opens, identifies without erasing, runs `step` on the identified
// controller, and ends with the end steps whatever the step found. A link
// that cannot work on the port ends it before anything is sent, as for the
// flash's commands.
TEepromResult OnIdentified(TBupdate& engine, TLink& link,
                           const std::function<void(const TCpuType&, TEepromResult&)>& step) {
  TEepromResult result;
  result.Outcome = OpenPort(link);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine, link);
  if (result.Outcome.Ok()) {
    engine.Observer.ProgressBegins();
    step(engine.Cpu(), result);
  }
  EndSteps(link);
  return result;
}

// Checked before anything is written: a refused file changes nothing.
bool LoadImage(const TEepromInput& input, const TCpuType& cpu, TEepromImage& image, TEepromResult& result) {
  TEepromFileResult loaded = EepromImageFromText(input.Name, input.Text, cpu.EepromBytes);
  if (!loaded.Ok()) {
    result.Outcome = Outcome(TOutcomeKind::EepromFileError);
    result.Outcome.Detail = loaded.Message;
    return false;
  }
  image = std::move(loaded.Image);
  return true;
}

// A controller whose lock bits refuse writes would answer every byte with
// its old value: said in terms of the lock before anything is tried. Parts
// that cannot read their lock bits back show it only as a byte that does
// not read back as written.
bool WritesRefused(const TBupdate& engine, TLink& link, const TCpuType& cpu, TEepromResult& result) {
  const TLockState lock = LockStateOf(engine, link, &cpu);
  if (!lock.ReadFromBits || lock.Mode < 2) return false;
  result.Outcome = AnswerOutcome(TOutcomeKind::EepromWriteLocked, static_cast<std::uint32_t>(lock.Mode));
  return true;
}
}  // namespace

TEepromResult RunEepromRead(TBupdate& engine, TLink& link) {
  return OnIdentified(engine, link, [&](const TCpuType& cpu, TEepromResult& result) {
    result.Outcome = ReadTwice([&] { return ReadEeprom(engine, link, cpu.EepromBytes); }, "EEPROM", result.Bytes);
    result.Outcome.Words = cpu.EepromBytes;
  });
}

TEepromResult RunEepromProgram(TBupdate& engine, TLink& link, const TEepromInput& input,
                               const TUpdateOptions& options) {
  return OnIdentified(engine, link, [&](const TCpuType& cpu, TEepromResult& result) {
    TEepromImage image;
    if (!LoadImage(input, cpu, image, result)) return;
    if (WritesRefused(engine, link, cpu, result)) return;
    const TEepromWriteResult written = WriteEepromImage(engine, link, image, false);
    if (!written.Ok()) {
      result.Outcome = Outcome(TOutcomeKind::EepromMismatch);
      result.Outcome.Address = written.FailedAddress;
    } else if (options.LockAfterUpdate) {
      result.Outcome = LockController(engine, link);
    }
    result.Outcome.Words = written.Written;
  });
}

TEepromResult RunEepromVerify(TBupdate& engine, TLink& link, const TEepromInput& input, std::size_t keepFirst) {
  return OnIdentified(engine, link, [&](const TCpuType& cpu, TEepromResult& result) {
    TEepromImage image;
    if (!LoadImage(input, cpu, image, result)) return;
    result.Comparison = CompareEeprom(engine, link, image, keepFirst);
    if (result.Comparison.Differing != 0) {
      result.Outcome = Outcome(TOutcomeKind::EepromDiffers);
      result.Outcome.Differing = result.Comparison.Differing;
    }
    result.Outcome.Words = image.GivenCount();
  });
}
