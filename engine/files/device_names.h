#pragma once
// The names that Windows takes for a device wherever they stand in a folder:
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-COM9 and LPT1-LPT9 (with the
// superscript digits 1, 2 and 3 as well), in any case, with any extension,
// with dots or blanks after the device's part, and with the colon of the
// old device form ("COM1:", "nul:"). Opening "C:\bench\COM1.log"
// opens the serial port COM1: a log line written there goes out of the
// port's TX line, which a programming cable wires to RESET.
//
// Every name the tool writes or appends to is refused with these on every
// system, not only on Windows: a bench folder is often shared with Windows
// machines, where such a file could be neither opened nor removed, and a
// script that runs on either system should meet the same refusal on both.

#include <filesystem>
#include <string>
#include <string_view>

// Whether the last part of the UTF-8 name is a Windows device name.
bool IsWindowsDeviceName(std::string_view utf8FileName);

// Why `path` is refused as a file to write: empty when its last part is no
// device name. The window's settings and every other writer ask this before
// anything is touched; ReplaceFile and the log writer refuse on their own.
std::string DeviceNameRefusal(const std::filesystem::path& path);
