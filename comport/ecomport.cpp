#include "comport/ecomport.h"

#include "platform/system_error_text.h"

#include <utility>

// The number is appended to the fixed text so that a user's report of the
// message alone tells which system call refused and why.
EComPort::EComPort(const std::string& text, int errorCode, std::string hint)
    : std::runtime_error(text + " (win error code: " + std::to_string(errorCode) + ")"),
      Text_(text),
      ErrorCode_(errorCode),
      Hint_(std::move(hint)) {}

std::string EComPort::Reason() const {
  const std::string words = SystemErrorText(ErrorCode_);
  if (words.empty() || Hint_.empty()) return words + Hint_;
  return words + "; " + Hint_;
}

std::string PortErrorWords(const EComPort& error) {
  std::string line = error.Text() + " (error " + std::to_string(error.ErrorCode()) + ")";
  const std::string reason = error.Reason();
  return reason.empty() ? line : line + ": " + reason;
}
