#include "engine/reset_displays.h"

#include "engine/window_services.h"

void ResetDisplays(TWindowServices& main) {
  main.SetCtypeText("");
  main.SetGaugeVisible(false);
  main.SetGaugeProgress(0);
  main.SetFSizeText("");
}
