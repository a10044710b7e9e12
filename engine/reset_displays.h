#pragma once

class TWindowServices;

// Empties PanCtype and PanFSize, hides the gauge and sets it to 0: the
// window as it stands before an update and after a successful one.
void ResetDisplays(TWindowServices& main);
