/*
 * The constructor creates a directory under the system temp path and the destructor deletes it
 * recursively. Copying is disabled, so exactly one object removes each folder.
 */
#pragma once
// A folder of its own for one test, removed with everything in it afterwards.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TTempFolder {
public:
  TTempFolder() {
    std::random_device random;
    // `create_directory` returns false when the path already exists, so a name clash draws new
    // random numbers instead of sharing a folder.
    do {
      Path_ = std::filesystem::temp_directory_path() / ("engine-tests-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(Path_));
  }
  ~TTempFolder() {
    std::error_code ignored;
    // Owner rights are added back first, in case a test removed them. Errors go to `ignored`,
    // because a destructor must not throw.
    std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  std::filesystem::path operator/(const std::string& name) const { return Path_ / name; }

private:
  std::filesystem::path Path_;
};
