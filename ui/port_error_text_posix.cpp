#include "ui/port_error_text.h"

#include "comport/ecomport.h"

namespace {

struct TPortWords {
  const char* Given;  // the component's text, as Windows names the step
  const char* Here;   // what the step is, in words
};

constexpr TPortWords PortWords[] = {
    {ComPortText::OpenFailed, "Unable to open com port"},
    {ComPortText::SetupCommFailed, "Cannot set up the port's buffers"},
    {ComPortText::SetCommStateFailed, "Cannot set the port's speed and format"},
    {ComPortText::SetCommTimeoutsFailed, "Cannot set the port's timeouts"},
    {ComPortText::EscapeFailed, "Cannot switch a line of the port"},
    {ComPortText::ModemStatusFailed, "Cannot read the port's input lines"},
    {ComPortText::PurgeFailed, "Cannot empty the port's buffers"},
    {ComPortText::EnumPortsFailed, "Cannot list the serial ports"},
};

}  // namespace

QString PortErrorText(const EComPort& error) {
  QString words = QString::fromStdString(error.Text());
  for (const TPortWords& entry : PortWords)
    if (error.Text() == entry.Given) words = QString::fromLatin1(entry.Here);
  return words + QStringLiteral(" (error %1)").arg(error.ErrorCode());
}
