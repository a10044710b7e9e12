#include "ftdi/windows/adapter.h"

#include "ftdi/windows/d2xx_functions.h"

#include <cctype>
#include <iterator>
#include <string>

namespace {
// AN232R-01: the FT232R puts out bit-bang pin states at 16 times the baud
// rate set; D2XX passes the rate to the chip unchanged.
constexpr int PinStatesPerBaud = 16;
constexpr UCHAR LatencyMs = 1;
// A transfer of the link lasts well under a second; a read that takes this
// long means the adapter is gone.
constexpr ULONG TimeoutMs = 3000;

template <class TFunction>
bool Resolve(HMODULE dll, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
  return function != nullptr;
}

bool ResolveAll(HMODULE dll, D2xx::TFunctions& f) {
  return Resolve(dll, "FT_CreateDeviceInfoList", f.CreateDeviceInfoList) &&
         Resolve(dll, "FT_GetDeviceInfoDetail", f.GetDeviceInfoDetail) && Resolve(dll, "FT_Open", f.Open) &&
         Resolve(dll, "FT_GetComPortNumber", f.GetComPortNumber) && Resolve(dll, "FT_SetBitMode", f.SetBitMode) &&
         Resolve(dll, "FT_SetBaudRate", f.SetBaudRate) && Resolve(dll, "FT_SetLatencyTimer", f.SetLatencyTimer) &&
         Resolve(dll, "FT_SetTimeouts", f.SetTimeouts) && Resolve(dll, "FT_Purge", f.Purge) &&
         Resolve(dll, "FT_Write", f.Write) && Resolve(dll, "FT_Read", f.Read) &&
         Resolve(dll, "FT_CyclePort", f.CyclePort) && Resolve(dll, "FT_Close", f.Close);
}

// "COM7" -> 7; 0 for anything else.
long ComNumber(const std::string& name) {
  if (name.size() < 4) return 0;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  long number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || number > 9999) return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// FT_STATUS in words, as FTDI's D2XX Programmer's Guide lists the values
// (ftd2xx.h): the number is the driver's, not a Windows error number, so the
// system's text for it would say something else altogether.
const char* StatusWords(D2xx::TStatus status) {
  static constexpr const char* Words[] = {
      "ok",
      "the handle is not valid",
      "the adapter was not found (unplugged?)",
      "the adapter is not open (unplugged?)",
      "a transfer to the adapter did not complete (input/output error; unplugged?)",
      "the driver ran out of resources",
      "a parameter was refused",
      "the rate was refused",
      "the adapter is not open for erasing",
      "the adapter is not open for writing",
      "the adapter could not be written",
      "its EEPROM could not be read",
      "its EEPROM could not be written",
      "its EEPROM could not be erased",
      "it has no EEPROM",
      "its EEPROM is not programmed",
      "the arguments were refused",
      "the driver does not support it",
      "the driver failed",
      "the driver's device list is not ready",
  };
  return status < std::size(Words) ? Words[status] : "the driver failed in a way it has no name for";
}

std::string StatusText(const char* call, D2xx::TStatus status) {
  return std::string(call) + " failed: " + StatusWords(status) + " (FT_STATUS " + std::to_string(status) + ")";
}
}  // namespace

struct TD2xxAdapter::TImpl {
  explicit TImpl(std::wstring dllName) : DllName(std::move(dllName)) {}
  ~TImpl() {
    CloseHandle();
    if (Dll != nullptr) FreeLibrary(Dll);
  }

  std::wstring DllName;
  HMODULE Dll = nullptr;
  D2xx::TFunctions F;
  D2xx::THandle Handle = nullptr;
  std::string LastError;

  bool Load() {
    if (Dll != nullptr) return true;
    Dll = LoadLibraryW(DllName.c_str());
    if (Dll == nullptr) return false;
    if (ResolveAll(Dll, F)) return true;
    FreeLibrary(Dll);
    Dll = nullptr;
    return false;
  }

  int Check(const char* call, D2xx::TStatus status) {
    if (status == D2xx::Ok) return 0;
    LastError = StatusText(call, status);
    return static_cast<int>(status);
  }

  TAdapterOpen Refuse(TAdapterOpen why, std::string text) {
    LastError = std::move(text);
    return why;
  }

  // The open handle of the device whose COM port is `wanted`; the device type
  // of that device in `type`. Every other device opened on the way is closed.
  D2xx::THandle OpenByComNumber(long wanted, DWORD& type) {
    DWORD count = 0;
    if (F.CreateDeviceInfoList(&count) != D2xx::Ok) return nullptr;
    for (DWORD index = 0; index < count; ++index) {
      DWORD flags = 0, id = 0, location = 0;
      char serial[16] = {}, description[64] = {};
      D2xx::THandle listed = nullptr;
      if (F.GetDeviceInfoDetail(index, &flags, &type, &id, &location, serial, description, &listed) != D2xx::Ok)
        continue;
      D2xx::THandle handle = nullptr;
      if (F.Open(static_cast<int>(index), &handle) != D2xx::Ok) continue;
      LONG number = -1;
      if (F.GetComPortNumber(handle, &number) == D2xx::Ok && number == wanted) return handle;
      F.Close(handle);
    }
    return nullptr;
  }

  void CloseHandle() {
    if (Handle == nullptr) return;
    // Back to the serial mode, so that the COM port works as before; a chip
    // that does not take it is re-enumerated instead.
    if (F.SetBitMode(Handle, 0, D2xx::ModeReset) != D2xx::Ok) F.CyclePort(Handle);
    F.Close(Handle);
    Handle = nullptr;
  }
};

TD2xxAdapter::TD2xxAdapter(std::wstring dllName) : Impl_(std::make_unique<TImpl>(std::move(dllName))) {}
TD2xxAdapter::~TD2xxAdapter() = default;

TAdapterOpen TD2xxAdapter::Open(const std::string& portName) {
  TImpl& s = *Impl_;
  s.CloseHandle();
  const long number = ComNumber(portName);
  if (number <= 0) return s.Refuse(TAdapterOpen::NotFtdi, portName + " is not a COM port");
  if (!s.Load())
    return s.Refuse(TAdapterOpen::LibraryMissing, "ftd2xx.dll was not found: FTDI's D2XX driver is not installed");
  DWORD type = 0;
  s.Handle = s.OpenByComNumber(number, type);
  if (s.Handle == nullptr)
    return s.Refuse(TAdapterOpen::NotFtdi, portName + " is not on an FTDI adapter that is free to open");
  if (type != D2xx::DeviceType232R) {
    s.CloseHandle();
    return s.Refuse(TAdapterOpen::NotFtdi, portName + " is on an FTDI chip other than the FT232R");
  }
  if (s.Check("FT_SetLatencyTimer", s.F.SetLatencyTimer(s.Handle, LatencyMs)) != 0 ||
      s.Check("FT_SetTimeouts", s.F.SetTimeouts(s.Handle, TimeoutMs, TimeoutMs)) != 0 ||
      s.Check("FT_Purge", s.F.Purge(s.Handle, D2xx::PurgeRx | D2xx::PurgeTx)) != 0) {
    const std::string reason = s.LastError;
    s.CloseHandle();
    return s.Refuse(TAdapterOpen::Failed, reason);
  }
  return TAdapterOpen::Opened;
}

int TD2xxAdapter::SetSyncBitBang(std::uint8_t outputMask, std::uint8_t initialPins) {
  TImpl& s = *Impl_;
  if (const int error = s.Check("FT_SetBitMode", s.F.SetBitMode(s.Handle, outputMask, D2xx::ModeSyncBitBang));
      error != 0)
    return error;
  std::uint8_t sampled = 0;
  return Exchange(&initialPins, 1, &sampled);
}

int TD2xxAdapter::SetPinRate(int statesPerSecond) {
  TImpl& s = *Impl_;
  return s.Check("FT_SetBaudRate", s.F.SetBaudRate(s.Handle, static_cast<ULONG>(statesPerSecond / PinStatesPerBaud)));
}

// The driver keeps reading from the chip while the write goes out, so the
// samples wait in its buffer until FT_Read takes them.
int TD2xxAdapter::Exchange(const std::uint8_t* out, std::size_t count, std::uint8_t* in) {
  TImpl& s = *Impl_;
  DWORD written = 0;
  std::string writing(reinterpret_cast<const char*>(out), count);
  if (const int error = s.Check("FT_Write", s.F.Write(s.Handle, writing.data(), static_cast<DWORD>(count), &written));
      error != 0)
    return error;
  DWORD received = 0;
  if (const int error = s.Check("FT_Read", s.F.Read(s.Handle, in, static_cast<DWORD>(count), &received)); error != 0)
    return error;
  if (written != count || received != count) {
    s.LastError = "a transfer did not complete: the adapter did not answer every pin state (unplugged?)";
    return -1;
  }
  return 0;
}

void TD2xxAdapter::Close() { Impl_->CloseHandle(); }

std::string TD2xxAdapter::ErrorText() const { return Impl_->LastError; }
