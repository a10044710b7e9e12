#include "app/cli/cli_options.h"

// Linux device names keep their case: com1 is another name than COM1.
bool SamePortName(const std::string& a, const std::string& b) { return a == b; }
