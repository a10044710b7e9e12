#pragma once
// Port enumeration on Windows: EnumPortsA at information level 1, asked
// twice, first for the size and then for the list.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// One EnumPortsA(nullptr, 1, ...) request: buffer and size in, bytes needed
// and count out. Reports failure as EnumPortsA does, FALSE with the reason in
// GetLastError(). Replaceable so that the two-request pattern can be tested
// without a print spooler that behaves in a particular way.
using TEnumPortsRequest = std::function<BOOL(BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)>;

// The spooler's own EnumPortsA.
TEnumPortsRequest SystemEnumPortsRequest();

// Appends each port whose name begins with "COM" (exactly, upper case), the
// whole name without its trailing colon, in the system's order. Returns 0, or
// the system's error number of the failed request (nothing appended then).
// A first request that succeeds means the system has nothing to list.
int ListComPorts(const TEnumPortsRequest& request, std::vector<std::string>& names);

// The name the port box shows for one name of the system's list, or "" when
// it is not a COM port.
std::string PortBoxName(const std::string& systemName);
