#include "engine/update_procedure.h"

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/fast_link.h"
#include "engine/file_reader.h"
#include "engine/instructions.h"
#include "engine/object_file.h"
#include "engine/spi_link.h"
#include "engine/window_services.h"

#include <cstdio>
#include <string>

namespace {
constexpr int UpdateBaudRate = 115200;
constexpr int MaxSyncAttempts = 4;
constexpr std::uint32_t InStepMask = 0xFF00;
constexpr std::uint32_t InStepEcho = 0x5300;

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// Enable and identify, with a chip erase and another try while the
// controller answers as locked.
void SyncLoop(TBupdate& engine) {
  for (int attempt = 1;; ++attempt) {
    // Level 0 resets the controller, level 1 starts its programming mode.
    TargetLineLevel(engine, false);
    TargetLineLevel(engine, true);
    engine.EnableResponse = ProgrammingEnable(engine);
    engine.Signature = ReadSignature(engine);
    engine.Main.AppendLog(Hex(engine.EnableResponse, 8));
    engine.Main.AppendLog(Hex(engine.Signature, 8));
    if (engine.Signature != TBupdate::LockedSignature) return;
    ChipErase(engine);
    if (attempt >= MaxSyncAttempts) return;
  }
}

// True when the controller answered in step and is in the table; otherwise
// the error box has told why.
bool IdentifyController(TBupdate& engine) {
  if ((engine.EnableResponse & InStepMask) != InStepEcho) {
    ErrorBox(engine, "Sync Error: \r" + Hex(engine.EnableResponse, 8));
    return false;
  }
  engine.CpuIndex = -1;
  for (int row = 0; row < static_cast<int>(engine.CpuTypes.size()); ++row)
    if (engine.CpuTypes[static_cast<std::size_t>(row)].Signature == engine.Signature) engine.CpuIndex = row;
  if (engine.CpuIndex < 0) {
    ErrorBox(engine, "Unknown Controller!\r" + Hex(engine.Signature, 6));
    return false;
  }
  return true;
}

// Loads the file and programs the identified controller; every finding ends
// in the error box.
void ProgramController(TBupdate& engine) {
  const TCpuType& cpu = engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)];
  engine.Main.SetCtypeText(cpu.Name);
  engine.Main.SetGaugeVisible(true);
  engine.Main.ProcessMessages();

  if (const std::int32_t error = LoadObjectFile(engine)) {
    ErrorBox(engine, "I/O-Error #" + std::to_string(error));
    return;
  }
  const std::int32_t words = engine.WordCount();
  engine.Main.SetFSizeText(std::to_string(words) + " Words");
  // The controller ignores the address bits above its flash size: a larger
  // file would wrap around onto its first words, every verify would still
  // pass and the update would look like a success.
  if (words > cpu.FlashWords) {
    ErrorBox(engine, "File too large!\r" + std::to_string(words) + " / " + std::to_string(cpu.FlashWords) + " Words");
    return;
  }
  ChipErase(engine);
  if (engine.FastLink ? FastWriteAndVerify(engine) : WriteAndVerify(engine))
    TargetLineLevel(engine, false);
  else
    ErrorBox(engine, "Write Error!");
}
}  // namespace

void RunUpdate(TBupdate& engine) {
  if (!FileExists(engine.Main.ProgFileName())) {
    ErrorBox(engine, "File not found!");
    return;
  }
  TComPort& port = engine.Main.Cport();
  port.SetBaudRate(UpdateBaudRate);
  port.Open();

  SyncLoop(engine);
  if (IdentifyController(engine)) {
    ProgramController(engine);
    ResetDisplays(engine);
  }
  TargetLineLevel(engine, false);
  if (engine.Main.Cport().Connected()) engine.Main.Cport().Close();
}

void ErrorBox(TBupdate& engine, const std::string& message) {
  engine.Main.MessageBeep();
  engine.Main.ShowErrorMessage("Error", message);
}
