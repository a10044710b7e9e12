#include "comport/ecomport.h"

// The number is appended to the fixed text so that a user's report of the
// message alone tells which system call refused and why.
EComPort::EComPort(const std::string& text, int errorCode)
    : std::runtime_error(text + " (win error code: " + std::to_string(errorCode) + ")"),
      Text_(text),
      ErrorCode_(errorCode) {}
