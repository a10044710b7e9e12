#pragma once
// How the window names a failure of the serial port in its error report.

#include <QString>

class EComPort;

// The component's given text on Windows, "(win error code: N)" and all,
// where the number is the one Windows documents. Elsewhere the same words
// without Windows' function names and label, since the number there is
// the system's own (errno) and no Windows number is to be looked up.
QString PortErrorText(const EComPort& error);
