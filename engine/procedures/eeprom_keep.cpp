#include "engine/procedures/eeprom_keep.h"

#include "app/cli/utf8_path.h"
#include "engine/bupdate.h"
#include "engine/files/atomic_file.h"
#include "engine/files/eeprom_file.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/identification.h"
#include "engine/window_services.h"

#include <system_error>

std::string EepromSaveFile(const TBupdate& engine) {
  return engine.EepromSaveName.empty() ? engine.Main.ProgFileName() + ".eeprom.hex" : engine.EepromSaveName;
}

std::optional<TSavedEeprom> SaveEeprom(TBupdate& engine, const TCpuType& cpu, std::string& message) {
  TSavedEeprom saved{ReadEeprom(engine, cpu.EepromBytes), EepromSaveFile(engine)};
  try {
    ReplaceFile(PathFromUtf8(saved.File), EepromHexText(saved.Bytes));
  } catch (const std::system_error& error) {
    message = "EEPROM Error!\rCannot save the EEPROM to " + saved.File + ": " + error.code().message() +
              "\rNothing was erased.";
    return std::nullopt;
  }
  engine.Main.AppendLog("EEPROM saved: " + std::to_string(saved.Bytes.size()) + " bytes");
  return saved;
}

bool RestoreEeprom(TBupdate& engine, const TSavedEeprom& saved, std::string& message) {
  const TEepromWriteResult written = WriteEepromImage(engine, TEepromImage::Whole(saved.Bytes), true);
  if (!written.Ok()) {
    message = "EEPROM Error!\rThe EEPROM was not written back: byte " + HexText(static_cast<std::uint32_t>(written.FailedAddress), 4) +
              " does not read back.\rIts saved copy is in " + saved.File;
    return false;
  }
  engine.Main.AppendLog("EEPROM restored");
  return true;
}

std::string LockedEepromText() {
  return "EEPROM Error!\rThe controller is locked: its EEPROM cannot be read, and the erase would lose it.\r"
         "Nothing was erased.";
}
