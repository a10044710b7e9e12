#pragma once
// A folder of its own for one test, removed with everything in it
// afterwards: files to read, settings files, fake sysfs trees and fake
// device folders are made in it. The one temporary-folder helper of the
// tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

class TTempFolder {
public:
  TTempFolder() {
    std::random_device random;
    do {
      Path_ = std::filesystem::temp_directory_path() /
              ("karven-tests-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(Path_));
  }
  ~TTempFolder() {
    // A test may have taken the owner's rights away to see a refusal.
    std::error_code ignored;
    std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  std::string Path(const std::string& relative) const { return (Path_ / relative).string(); }
  std::filesystem::path operator/(const std::string& name) const { return Path_ / name; }

  // A file of `bytes`, written as they are.
  std::filesystem::path Put(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = Path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  static std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::size_t EntryCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path_)) ++count;
    return count;
  }

  // The tree helpers make the folders above what they make as needed.
  void Folder(const std::string& relative) const { std::filesystem::create_directories(Path_ / relative); }
  void File(const std::string& relative, const std::string& text) const { Put(relative, text); }
  void Link(const std::string& relative, const std::filesystem::path& target) const {
    const std::filesystem::path link = Path_ / relative;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
  }

private:
  std::filesystem::path Path_;
};
