#include "ui/port_error_text.h"

#include "comport/ecomport.h"

QString PortErrorText(const EComPort& error) { return QString::fromUtf8(error.what()); }
