#pragma once
// The few D2XX functions the bit-bang adapter calls, declared from FTDI's
// "D2XX Programmer's Guide" (FT_000071): every one returns an FT_STATUS
// (FT_OK = 0) and uses the WINAPI calling convention.

#include <windows.h>

namespace D2xx {
using TStatus = ULONG;
using THandle = PVOID;

inline constexpr TStatus Ok = 0;
inline constexpr ULONG DeviceType232R = 5;  // FT_DEVICE_232R
inline constexpr UCHAR ModeReset = 0x00;
inline constexpr UCHAR ModeSyncBitBang = 0x04;
inline constexpr ULONG PurgeRx = 1;
inline constexpr ULONG PurgeTx = 2;

using TCreateDeviceInfoList = TStatus(WINAPI*)(LPDWORD numDevices);
using TGetDeviceInfoDetail = TStatus(WINAPI*)(DWORD index, LPDWORD flags, LPDWORD type, LPDWORD id, LPDWORD locationId,
                                              LPVOID serialNumber, LPVOID description, THandle* handle);
using TOpen = TStatus(WINAPI*)(int deviceNumber, THandle* handle);
using TGetComPortNumber = TStatus(WINAPI*)(THandle handle, LPLONG comPortNumber);
using TSetBitMode = TStatus(WINAPI*)(THandle handle, UCHAR mask, UCHAR mode);
using TSetBaudRate = TStatus(WINAPI*)(THandle handle, ULONG baudRate);
using TSetLatencyTimer = TStatus(WINAPI*)(THandle handle, UCHAR milliseconds);
using TSetTimeouts = TStatus(WINAPI*)(THandle handle, ULONG readTimeout, ULONG writeTimeout);
using TPurge = TStatus(WINAPI*)(THandle handle, ULONG mask);
using TWrite = TStatus(WINAPI*)(THandle handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten);
using TRead = TStatus(WINAPI*)(THandle handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesReturned);
using TCyclePort = TStatus(WINAPI*)(THandle handle);
using TClose = TStatus(WINAPI*)(THandle handle);

struct TFunctions {
  TCreateDeviceInfoList CreateDeviceInfoList = nullptr;
  TGetDeviceInfoDetail GetDeviceInfoDetail = nullptr;
  TOpen Open = nullptr;
  TGetComPortNumber GetComPortNumber = nullptr;
  TSetBitMode SetBitMode = nullptr;
  TSetBaudRate SetBaudRate = nullptr;
  TSetLatencyTimer SetLatencyTimer = nullptr;
  TSetTimeouts SetTimeouts = nullptr;
  TPurge Purge = nullptr;
  TWrite Write = nullptr;
  TRead Read = nullptr;
  TCyclePort CyclePort = nullptr;
  TClose Close = nullptr;
};
}  // namespace D2xx
