#include "engine/procedures/update_procedure.h"

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/links/fast_link.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/instructions.h"
#include "engine/files/program_file.h"
#include "engine/links/spi_link.h"
#include "engine/window_services.h"

#include <string>

namespace {
constexpr int UpdateBaudRate = 115200;
constexpr int MaxSyncAttempts = 4;

// Enable and identify, with a chip erase and another try while the
// controller answers as locked.
void SyncLoop(TBupdate& engine) {
  for (int attempt = 1;; ++attempt) {
    SyncAttempt(engine);
    if (engine.Signature != TBupdate::LockedSignature) return;
    ChipErase(engine);
    if (attempt >= MaxSyncAttempts) return;
  }
}

// True when the controller answered in step and is in the table; otherwise
// the error box has told why.
bool IdentifyController(TBupdate& engine) {
  if (!InStep(engine.EnableResponse)) {
    ErrorBox(engine, SyncErrorText(engine.EnableResponse));
    return false;
  }
  engine.CpuIndex = FindCpu(engine, engine.Signature);
  if (engine.CpuIndex < 0) {
    ErrorBox(engine, UnknownControllerText(engine.Signature));
    return false;
  }
  return true;
}

// Loads the file and programs the identified controller; true once every
// word is written and verified, otherwise the error box has told why.
bool ProgramController(TBupdate& engine) {
  const TCpuType& cpu = engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)];
  engine.Main.SetCtypeText(cpu.Name);
  engine.Main.SetGaugeVisible(true);
  engine.Main.ProcessMessages();

  if (const TProgramFileResult loaded = LoadProgramFile(engine); !loaded.Ok()) {
    ErrorBox(engine, loaded.Message);
    return false;
  }
  const std::int32_t words = engine.WordCount();
  engine.Main.SetFSizeText(std::to_string(words) + " Words");
  // The controller ignores the address bits above its flash size: a larger
  // file would wrap around onto its first words, every verify would still
  // pass and the update would look like a success.
  if (words > cpu.FlashWords) {
    ErrorBox(engine, FileTooLargeText(words, cpu.FlashWords));
    return false;
  }
  ChipErase(engine);
  if (!(engine.FastLink ? FastWriteAndVerify(engine) : WriteAndVerify(engine))) {
    ErrorBox(engine, "Write Error!");
    return false;
  }
  TargetLineLevel(engine, false);
  return true;
}
}  // namespace

bool RunUpdate(TBupdate& engine) {
  if (!ProgramFilePresent(engine)) {
    ErrorBox(engine, "File not found!");
    return false;
  }
  TComPort& port = engine.Main.Cport();
  port.SetBaudRate(UpdateBaudRate);
  port.Open();

  SyncLoop(engine);
  bool programmed = false;
  if (IdentifyController(engine)) {
    programmed = ProgramController(engine);
    ResetDisplays(engine);
  }
  TargetLineLevel(engine, false);
  if (engine.Main.Cport().Connected()) engine.Main.Cport().Close();
  return programmed;
}

void ErrorBox(TBupdate& engine, const std::string& message) {
  engine.Main.MessageBeep();
  engine.Main.ShowErrorMessage("Error", message);
}
