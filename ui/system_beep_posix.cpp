#include "ui/system_beep.h"

#include <QApplication>

void SystemBeep() { QApplication::beep(); }
