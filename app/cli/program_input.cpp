#include "app/cli/program_input.h"

#include "app/cli/program_input_system.h"
#include "engine/files/program_file.h"

const TInputKind ProgramFileInput{MaxProgramFileBytes, "8 MiB: no program for these controllers"};
// An EEPROM image is a few kilobytes at most; a far larger file is none.
const TInputKind EepromFileInput{1u << 20, "1 MiB: far too large for an EEPROM image"};

namespace InputWords {
TProgramInput Refused(std::string why) { return {TProgramInput::TStatus::Refused, nullptr, std::move(why)}; }

std::string NotAFile(const std::string& name, const char* kind) {
  return name + " is " + kind + ", not a regular file: give a file, or - with the file on standard input";
}

std::string ChangedWhileRead(const std::string& name) {
  return name + " changed while it was read: nothing was programmed; run again once it is written";
}

TProgramInput Checked(const std::string& name, std::string bytes, const TInputKind& kind) {
  if (bytes.size() > kind.MaxBytes) return Refused(name + " is larger than " + kind.TooLargeWhy);
  return {TProgramInput::TStatus::Read, std::make_shared<const std::string>(std::move(bytes)), {}};
}
}  // namespace InputWords

TProgramInput ReadProgramInput(const std::string& utf8Name, const std::atomic<bool>& stop, const TInputKind& kind) {
  return IsStdStream(utf8Name) ? ReadStandardInput(stop, kind) : ReadNamedInput(utf8Name, kind);
}
