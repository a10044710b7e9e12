#include "comport/windows/port_list.h"

#include <winspool.h>

TEnumPortsRequest SystemEnumPortsRequest() {
  return [](BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
    return EnumPortsA(nullptr, 1, buffer, size, needed, returned);
  };
}

std::string PortBoxName(const std::string& systemName) {
  if (systemName.compare(0, 3, "COM") != 0) return {};
  // The whole name, so COM10: is "COM10", not a second "COM1".
  if (!systemName.empty() && systemName.back() == ':') return systemName.substr(0, systemName.size() - 1);
  return systemName;
}

int ListComPorts(const TEnumPortsRequest& request, std::vector<std::string>& names) {
  DWORD needed = 0;
  DWORD returned = 0;
  if (request(nullptr, 0, &needed, &returned)) return 0;
  DWORD error = GetLastError();
  if (error != ERROR_INSUFFICIENT_BUFFER) return static_cast<int>(error);

  // PORT_INFO_1A holds pointers into the same buffer, so it must be aligned
  // for a pointer.
  std::vector<PORT_INFO_1A> buffer(needed / sizeof(PORT_INFO_1A) + 1);
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(PORT_INFO_1A));
  if (!request(reinterpret_cast<BYTE*>(buffer.data()), size, &needed, &returned))
    return static_cast<int>(GetLastError());

  for (DWORD i = 0; i < returned; ++i) {
    const char* name = buffer[i].pName;
    std::string shown = PortBoxName(name ? name : "");
    if (!shown.empty()) names.push_back(std::move(shown));
  }
  return 0;
}
