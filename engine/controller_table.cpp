#include "engine/controller_table.h"

#include "engine/bupdate.h"
#include "engine/window_services.h"

void SetupCpuTable(TBupdate& engine) {
  engine.CpuTypes = {{
      {"90S4414", 0x1E9201, 2048, 0x7F, 256, {0x80, 0x7F}, false},
      {"90S4434", 0x1E9202, 2048, 0xFF, 256, {0x00, 0xFF}, true},
      {"90S8515", 0x1E9301, 4096, 0x7F, 512, {0x80, 0x7F}, false},
      {"90S8535", 0x1E9303, 4096, 0xFF, 512, {0x00, 0xFF}, true},
  }};
  ResetDisplays(engine);
}

void ResetDisplays(TBupdate& engine) {
  engine.Main.SetCtypeText("");
  engine.Main.SetGaugeVisible(false);
  engine.Main.SetGaugeProgress(0);
  engine.Main.SetFSizeText("");
}
