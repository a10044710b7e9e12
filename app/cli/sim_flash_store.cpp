#include "app/cli/sim_flash_store.h"

#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"

#include <cerrno>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::system_error Refused(std::errc why, const fs::path& path, const std::string& what) {
  return std::system_error(std::make_error_code(why), "\"" + Utf8FromPath(path) + "\" " + what);
}

#if defined(_WIN32)
// The temporary folder of a Windows user lies in the user's own profile.
fs::path PrivateFolder(const fs::path& base) {
  const fs::path folder = base / "karven-cli-sim";
  std::error_code ec;
  fs::create_directory(folder, ec);
  if (ec) throw std::system_error(ec, "cannot make \"" + Utf8FromPath(folder) + "\"");
  if (fs::is_symlink(fs::symlink_status(folder, ec))) throw Refused(std::errc::too_many_symbolic_link_levels, folder, "is a link");
  if (!fs::is_directory(fs::status(folder, ec))) throw Refused(std::errc::not_a_directory, folder, "is not a folder");
  return folder;
}
#else
// Under a shared /tmp another user may have made the name first, as a link
// or as a folder of theirs, to have this user's flash written where they
// choose: only a folder that this user owns and nobody else may enter is used.
fs::path PrivateFolder(const fs::path& base) {
  const fs::path folder = base / ("karven-cli-sim-" + std::to_string(::getuid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(), "cannot make \"" + Utf8FromPath(folder) + "\"");
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot use \"" + Utf8FromPath(folder) + "\"");
  if (S_ISLNK(info.st_mode)) throw Refused(std::errc::too_many_symbolic_link_levels, folder, "is a link");
  if (!S_ISDIR(info.st_mode)) throw Refused(std::errc::not_a_directory, folder, "is not a folder");
  if (info.st_uid != ::getuid()) throw Refused(std::errc::permission_denied, folder, "belongs to another user");
  if ((info.st_mode & 077) != 0) throw Refused(std::errc::permission_denied, folder, "is open to other users");
  return folder;
}
#endif

}  // namespace

fs::path SimFlashFolder(const fs::path& base) { return PrivateFolder(base); }

fs::path SimFlashFile(const fs::path& folder, const std::string& port) {
  // A prefix keeps every port's name, COM1 to COM9 included, from standing
  // as the stem of the file name.
  return folder / PathFromUtf8("board-" + port + ".flash");
}

std::optional<std::vector<std::uint8_t>> LoadSimFlash(const fs::path& file, std::size_t size) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status)) return std::nullopt;
  if (!fs::is_regular_file(status)) throw Refused(std::errc::invalid_argument, file, "is not a plain file");
  const std::optional<std::string> bytes = ReadWholeFile(file, TLinks::Refuse);
  if (!bytes) throw Refused(std::errc::io_error, file, "cannot be read");
  if (bytes->size() != size) throw Refused(std::errc::invalid_argument, file, "does not hold a flash of this controller");
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void SaveSimFlash(const fs::path& file, const std::vector<std::uint8_t>& flash) {
  ReplaceFile(file, std::string(flash.begin(), flash.end()));
}
