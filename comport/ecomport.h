#pragma once
#include <stdexcept>
#include <string>

// The component's error: a fixed text followed by " (win error code: N)".
class EComPort : public std::runtime_error {
public:
  EComPort(const std::string& text, int errorCode);

  const std::string& Text() const { return Text_; }
  int ErrorCode() const { return ErrorCode_; }

private:
  std::string Text_;
  int ErrorCode_;
};

namespace ComPortText {
inline constexpr const char* OpenFailed = "Unable to open com port";
inline constexpr const char* SetupCommFailed = "SetupComm function failed";
inline constexpr const char* SetCommStateFailed = "SetCommState function failed";
inline constexpr const char* SetCommTimeoutsFailed = "SetCommTimeouts failed";
inline constexpr const char* EscapeFailed = "EscapeCommFunction function failed";
inline constexpr const char* ModemStatusFailed = "GetCommModemStatus function failed";
inline constexpr const char* PurgeFailed = "PurgeComm function failed";
inline constexpr const char* EnumPortsFailed = "EnumPorts function failed";
}  // namespace ComPortText
