#include "app/cli/output_file.h"

#include "app/cli/program_input.h"
#include "app/cli/utf8_path.h"
#include "engine/files/atomic_file.h"

#include <system_error>

TOutcome WriteOutputFile(const std::string& utf8Name, const std::string& text, std::string& standardOutput) {
  if (IsStdStream(utf8Name)) {
    standardOutput = text;
    return {};
  }
  try {
    ReplaceFile(PathFromUtf8(utf8Name), text);
    return {};
  } catch (const std::system_error& error) {
    return FileOutcome(error.code().value(), "Cannot write " + utf8Name + ": " + error.what());
  }
}
