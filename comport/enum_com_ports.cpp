#include "comport/com_port.h"

void EnumComPorts(TDeviceBackend& backend, std::vector<std::string>& list) {
  // Collected apart first so that a refused enumeration adds nothing.
  std::vector<std::string> found;
  int error = backend.EnumPorts(found);
  if (error != 0) throw EComPort(ComPortText::EnumPortsFailed, error);
  list.insert(list.end(), found.begin(), found.end());
}
