#include "ftdi/platform_adapter.h"
#include "ftdi/usb_serial_chip.h"

#include <windows.h>
// windows.h first: the device installation headers build on its types.
#include <cfgmgr32.h>
#include <setupapi.h>

#include <cctype>
#include <vector>

namespace {

// GUID_DEVCLASS_PORTS (devguid.h): the class of every COM and LPT port,
// whether on the mainboard or behind a USB adapter.
constexpr GUID PortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// A USB serial port is a child of its USB device (FTDI's driver puts its own
// bus between them), so the ids with the device's release are a level or two
// up. Three levels reach them on every driver the adapter table names.
constexpr int LevelsUp = 3;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The name the system gave the port ("COM7"), from its device key.
std::string PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  char name[64] = {};
  DWORD size = sizeof name - 1;
  DWORD type = 0;
  const LONG error = RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(key);
  return error == ERROR_SUCCESS && type == REG_SZ ? std::string(name) : std::string();
}

// The node's hardware ids: a list of strings, each ended by a zero, the list
// by a second one.
std::vector<std::string> HardwareIds(DEVINST node) {
  ULONG size = 0;
  if (CM_Get_DevNode_Registry_PropertyA(node, CM_DRP_HARDWAREID, nullptr, nullptr, &size, 0) != CR_BUFFER_SMALL)
    return {};
  std::vector<char> list(size + 2, '\0');
  if (CM_Get_DevNode_Registry_PropertyA(node, CM_DRP_HARDWAREID, nullptr, list.data(), &size, 0) != CR_SUCCESS)
    return {};
  std::vector<std::string> ids;
  for (const char* id = list.data(); *id != '\0'; id += ids.back().size() + 1) ids.emplace_back(id);
  return ids;
}

// The USB ids from the port's node upwards: the first that carries the
// device's release, else the first found at all; nullopt on the mainboard.
std::optional<TUsbIds> UsbIdsOf(DEVINST node) {
  std::optional<TUsbIds> found;
  for (int level = 0; level < LevelsUp; ++level) {
    for (const std::string& id : HardwareIds(node)) {
      const std::optional<TUsbIds> ids = ParseHardwareId(id);
      if (!ids) continue;
      if (ids->Release != 0) return ids;
      if (!found) found = ids;
    }
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) break;
    node = parent;
  }
  return found;
}

}  // namespace

std::string PortAdapterChip(const std::string& portName) {
  HDEVINFO set = SetupDiGetClassDevsA(&PortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return {};
  std::string words;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    if (!SameName(PortNameOf(set, device), portName)) continue;
    if (const std::optional<TUsbIds> usb = UsbIdsOf(device.DevInst)) words = ChipWordsByVendor(*usb);
    break;
  }
  SetupDiDestroyDeviceInfoList(set);
  return words;
}
