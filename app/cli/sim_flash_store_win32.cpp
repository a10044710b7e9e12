#include "app/cli/sim_flash_store_system.h"

#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"

namespace fs = std::filesystem;

namespace {
// The temporary folder of a Windows user lies in the user's own profile,
// where no other user can swap it: it is used by its name.
struct TNamedFolder final : TSimFlashFolder::TImpl {
  std::optional<std::string> Read(const std::string& name) const override {
    const fs::path file = Path / PathFromUtf8(name);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!fs::exists(status)) return std::nullopt;
    if (!fs::is_regular_file(status)) throw SimRefusal(std::errc::invalid_argument, file, "is not a plain file");
    std::optional<std::string> bytes = ReadWholeFile(file, TLinks::Refuse);
    if (!bytes) throw SimRefusal(std::errc::io_error, file, "cannot be read");
    return bytes;
  }

  void Replace(const std::string& name, const std::string& bytes) const override {
    ReplaceFile(Path / PathFromUtf8(name), bytes);
  }
};
}  // namespace

std::unique_ptr<TSimFlashFolder::TImpl> OpenSimFolder(const fs::path& base) {
  auto folder = std::make_unique<TNamedFolder>();
  folder->Path = base / "karven-cli-sim";
  std::error_code ec;
  fs::create_directory(folder->Path, ec);
  if (ec) throw std::system_error(ec, "cannot make \"" + Utf8FromPath(folder->Path) + "\"");
  if (fs::is_symlink(fs::symlink_status(folder->Path, ec)))
    throw SimRefusal(std::errc::too_many_symbolic_link_levels, folder->Path, "is a link");
  if (!fs::is_directory(fs::status(folder->Path, ec)))
    throw SimRefusal(std::errc::not_a_directory, folder->Path, "is not a folder");
  return folder;
}
