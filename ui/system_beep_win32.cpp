#include "ui/system_beep.h"

#include <windows.h>

// The sound of an exclamation-type message box, which the user's sound
// scheme may set apart; Qt's beep would give the default one.
void SystemBeep() { ::MessageBeep(MB_ICONEXCLAMATION); }
