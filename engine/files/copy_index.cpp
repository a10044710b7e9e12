#include "engine/files/copy_index.h"

#include "engine/files/atomic_file.h"
#include "engine/files/copy_names.h"
#include "engine/files/saved_eeprom.h"
#include "engine/files/utf8_path.h"
#include "platform/user_data_folder.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* Ending = ".waiting";

// A name that starts with a port's would open that port on Windows
// (COM1.anything).
std::string Prefix(const std::string& port) { return "copy-" + PortTag(port) + "."; }

// The copy an entry names; the entry itself when it cannot be read, so
// that it is named to the user as what stands in the way.
std::string ListedFile(const fs::path& entry) {
  const std::optional<std::string> text = ReadWholeFile(entry, TLinks::Refuse);
  std::string file = text.value_or("");
  while (!file.empty() && (file.back() == '\n' || file.back() == '\r')) file.pop_back();
  return file.empty() ? Utf8FromPath(entry) : file;
}

std::vector<TListedCopy> ListedCopies(const std::string& index, const std::string& port) {
  const fs::path folder = PathFromUtf8(index);
  std::vector<TListedCopy> listed;
  for (const fs::path& entry : StampedFiles(folder, Prefix(port), Ending))
    listed.push_back({ListedFile(folder / entry), Utf8FromPath(folder / entry)});
  return listed;
}

fs::path FullName(const std::string& file) { return fs::absolute(PathFromUtf8(file)).lexically_normal(); }
}  // namespace

std::string UserCopyIndex() {
  const fs::path data = UserDataFolder();
  return data.empty() ? std::string() : Utf8FromPath(data / "karven-tool" / "waiting-eeprom-copies");
}

std::string ListWaitingCopy(const std::string& index, const std::string& port, const std::string& startedUtc,
                            const std::string& copy) {
  const fs::path folder = PathFromUtf8(index);
  fs::create_directories(folder);
  const std::string base = Utf8FromPath(folder / PathFromUtf8(Prefix(port)));
  return WriteStampedFile(base, startedUtc, Ending, Utf8FromPath(fs::absolute(PathFromUtf8(copy))) + "\n");
}

std::vector<TListedCopy> WaitingCopiesOnPort(const std::string& index, const std::string& stem,
                                             const std::string& port) {
  std::vector<TListedCopy> listed = ListedCopies(index, port);
  // A listed copy beside the program file is found both ways: it keeps the
  // name the program file gives it, as the user knows it.
  std::vector<std::string> files = WaitingEepromCopies(stem, port);
  for (const TListedCopy& copy : listed)
    if (std::none_of(files.begin(), files.end(),
                     [&](const std::string& file) { return FullName(file) == FullName(copy.File); }))
      files.push_back(copy.File);
  NewestFirst(files);
  std::vector<TListedCopy> copies;
  for (const std::string& file : files) {
    const auto entry = std::find_if(listed.begin(), listed.end(),
                                    [&](const TListedCopy& copy) { return FullName(copy.File) == FullName(file); });
    copies.push_back({file, entry == listed.end() ? std::string() : entry->Entry});
  }
  return copies;
}

bool UnlistCopy(const std::string& entry) {
  std::error_code ec;
  return fs::remove(PathFromUtf8(entry), ec) && !ec;
}
