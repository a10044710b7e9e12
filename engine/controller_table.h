#pragma once

class TBupdate;

// Writes the four known controllers, then resets the displays.
void SetupCpuTable(TBupdate& engine);
// Empties PanCtype and PanFSize, hides the gauge and sets it to 0.
void ResetDisplays(TBupdate& engine);
