#include "app/cli/sim_flash_store.h"

#include "app/cli/sim_flash_store_system.h"
#include "engine/files/utf8_path.h"

namespace fs = std::filesystem;

std::system_error SimRefusal(std::errc why, const fs::path& path, const std::string& what) {
  return std::system_error(std::make_error_code(why), "\"" + Utf8FromPath(path) + "\" " + what);
}

TSimFlashFolder::TSimFlashFolder(const fs::path& base) : Impl_(OpenSimFolder(base)) {}
TSimFlashFolder::~TSimFlashFolder() = default;

const fs::path& TSimFlashFolder::Path() const { return Impl_->Path; }

// A prefix keeps every port's name, COM1 to COM9 included, from standing
// as the stem of the file name.
std::string TSimFlashFolder::FileName(const std::string& port, TSimMemory memory) {
  static const char* const extensions[] = {".flash", ".eeprom", ".lock"};
  return "board-" + port + extensions[static_cast<int>(memory)];
}

std::string TSimFlashFolder::PortFileName(const std::string& port) { return "board-" + port + ".port"; }

std::optional<std::vector<std::uint8_t>> TSimFlashFolder::Load(const std::string& port, TSimMemory memory,
                                                               std::size_t size) const {
  const std::string name = FileName(port, memory);
  const std::optional<std::string> bytes = Impl_->Read(name);
  if (!bytes) return std::nullopt;
  if (bytes->size() != size)
    throw SimRefusal(std::errc::invalid_argument, Impl_->Path / PathFromUtf8(name),
                     "does not hold this controller's memory");
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void TSimFlashFolder::Save(const std::string& port, TSimMemory memory, const std::vector<std::uint8_t>& bytes) const {
  Impl_->Replace(FileName(port, memory), std::string(bytes.begin(), bytes.end()));
}

std::unique_ptr<TSimOpenFile> TSimFlashFolder::OpenMemory(const std::string& port, TSimMemory memory) const {
  return Impl_->OpenInPlace(FileName(port, memory));
}

std::unique_ptr<TSimOpenFile> TSimFlashFolder::HoldPort(const std::string& port) const {
  return Impl_->TakeAlone(PortFileName(port));
}
