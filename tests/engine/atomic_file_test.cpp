// The whole-file writer: exclusive creation, what it refuses to replace, and
// names outside ASCII (on Windows those go through the wide calls; a name
// taken in the ANSI code page would land under a garbled name).
#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
  fs::path Put(const std::string& name, const std::string& bytes) const {
    const fs::path path = Folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every name in the folder, as UTF-8.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
      names.push_back(Utf8FromPath(entry.path().filename()));
    return names;
  }

  TTempFolder Folder;
};

TEST_F(AtomicFile, TheExclusiveCreateRefusesAnExistingFile) {
  const fs::path path = Put("taken", "old");
  errno = 0;
  EXPECT_LT(CreateNewFile(path), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Contents(path), "old");
  const int fd = CreateNewFile(Folder / "new");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CloseDescriptor(fd), 0);
  EXPECT_LT(CreateNewFile(Folder / "new"), 0) << "a second create of the same name";
}

TEST_F(AtomicFile, ReplacesAndReadsBackThroughANameWithUmlauts) {
  const fs::path folder = Folder.Path() / PathFromUtf8("Prüfplatz Jürgen");
  fs::create_directory(folder);
  const fs::path file = folder / PathFromUtf8("karven-tool-ü.ini");
  ReplaceFile(file, "first");
  ReplaceFile(file, "second");
  EXPECT_EQ(ReadWholeFile(file), std::optional<std::string>("second"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Prüfplatz Jürgen"}) << "no other name was made";
  std::vector<std::string> inside;
  for (const auto& entry : fs::directory_iterator(folder)) inside.push_back(Utf8FromPath(entry.path().filename()));
  EXPECT_EQ(inside, std::vector<std::string>{"karven-tool-ü.ini"});
  EXPECT_TRUE(FolderAcceptsNewFiles(folder));
}

TEST_F(AtomicFile, AFolderIsNotReplaced) {
  const fs::path folder = Folder / "settings.ini";
  fs::create_directory(folder);
  EXPECT_THROW(ReplaceFile(folder, "x"), std::system_error);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Names(), std::vector<std::string>{"settings.ini"}) << "the partial file is removed";
  EXPECT_EQ(ReadWholeFile(folder), std::nullopt);
}

#if !defined(_WIN32)
// Links and pipes as POSIX makes them (Windows makes no links without a
// privilege): each is left as it is, with no partial file beside it.
struct TNotAFile {
  const char* Name;
  void (*Make)(const fs::path& where, const fs::path& victim);
};

void PrintTo(const TNotAFile& c, std::ostream* out) { *out << c.Name; }

class AtomicFileRefuses : public AtomicFile, public ::testing::WithParamInterface<TNotAFile> {};

TEST_P(AtomicFileRefuses, LeavesItAsItWas) {
  const fs::path victim = Put("victim", "keep me");
  const fs::path target = Folder / "out.hex";
  GetParam().Make(target, victim);
  const fs::file_type before = fs::symlink_status(target).type();
  try {
    ReplaceFile(target, "new bytes");
    ADD_FAILURE() << "replaced";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos) << error.what();
  }
  EXPECT_EQ(fs::symlink_status(target).type(), before);
  EXPECT_EQ(Contents(victim), "keep me");
  EXPECT_EQ(Names().size(), 2u) << "the partial file is removed";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AtomicFileRefuses,
    ::testing::Values(TNotAFile{"SymbolicLink", [](const fs::path& where,
                                                   const fs::path& victim) { fs::create_symlink(victim, where); }},
                      TNotAFile{"DanglingLink", [](const fs::path& where,
                                                   const fs::path&) { fs::create_symlink("/nonexistent", where); }},
                      TNotAFile{"Fifo", [](const fs::path& where,
                                           const fs::path&) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AtomicFile, ADeviceNodeIsNotReplaced) {
  // /dev/null itself, so no privilege is needed: its folder takes no new
  // files for most users, and for root the check comes first anyway.
  EXPECT_THROW(ReplaceFile("/dev/null", "x"), std::system_error);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(AtomicFile, APipeWithNoWriterIsNotReadNorWaitedFor) {
  const fs::path fifo = Folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(fifo), std::nullopt);
}

TEST_F(AtomicFile, LinksAreReadOnlyWhereAllowed) {
  const fs::path real = Put("real", "bytes");
  const fs::path link = Folder / "link";
  fs::create_symlink(real, link);
  EXPECT_EQ(ReadWholeFile(link), std::optional<std::string>("bytes"));
  EXPECT_EQ(ReadWholeFile(link, TLinks::Refuse), std::nullopt);
  EXPECT_EQ(ReadWholeFile(real, TLinks::Refuse), std::optional<std::string>("bytes"));
}

TEST_F(AtomicFile, TheExclusiveCreateRefusesALink) {
  const fs::path victim = Put("victim", "keep me");
  fs::create_symlink(victim, Folder / "link");
  fs::create_symlink(Folder / "nowhere", Folder / "dangling");
  EXPECT_LT(CreateNewFile(Folder / "link"), 0);
  EXPECT_LT(CreateNewFile(Folder / "dangling"), 0);
  EXPECT_FALSE(fs::exists(Folder / "nowhere")) << "a dangling link is not followed to create its target";
  EXPECT_EQ(Contents(victim), "keep me");
}
#endif

}  // namespace

namespace {
// The temporary file beside a target named near the system's limit of 255
// bytes must fit that limit too, or the write fails only once its bytes
// are ready (after a whole controller was read).
TEST_F(AtomicFile, ATargetNamedNearTheLimitIsWritten) {
#ifdef _WIN32
  // Windows limits the whole path, not the name, to 260 characters unless
  // long paths are switched on, so names this long fail there in any folder
  // but the shortest.
  GTEST_SKIP() << "the name limit is the whole path's on Windows";
#endif
  for (std::size_t length : {234u, 240u, 255u}) {
    std::string name(length - 4, 'x');
    name += ".hex";
    ReplaceFile(Folder / name, "bytes");
    EXPECT_EQ(Contents(Folder / name), "bytes") << length;
  }
  // A cut that would fall inside a character falls before it.
  std::string wide;
  while (wide.size() < 250) wide += "\xC3\xBC";
  ReplaceFile(Folder.Path() / PathFromUtf8(wide + ".hex"), "bytes");
  EXPECT_EQ(Names().size(), 4u);
}
}  // namespace
