#pragma once
#include <stdexcept>
#include <string>

// The component's error: a fixed text followed by " (win error code: N)".
// Besides the number it carries what the backend knew about the refusal (a
// hint such as "the port is in use by another program"), so that the window
// and the command line can say why in words.
class EComPort : public std::runtime_error {
public:
  EComPort(const std::string& text, int errorCode, std::string hint = {});

  const std::string& Text() const { return Text_; }
  int ErrorCode() const { return ErrorCode_; }
  const std::string& Hint() const { return Hint_; }
  // The system's words for the number, then the hint: "Device or resource
  // busy; this port is the system console". Empty when there is neither.
  std::string Reason() const;

private:
  std::string Text_;
  int ErrorCode_;
  std::string Hint_;
};

// The line the command line prints for a port error: the fixed text, the
// number, and the reason in words, without the component's Windows label:
// "Unable to open com port (error 13): Permission denied; you are not in the
// group that owns the port (dialout)".
std::string PortErrorWords(const EComPort& error);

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
