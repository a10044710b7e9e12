#pragma once
// The sound that comes before an error box, as the system makes it.
void SystemBeep();
