#pragma once
// A folder of its own under /tmp for one test, removed afterwards: fake sysfs
// trees and fake device folders are built in it.

#include <filesystem>
#include <string>

class TTempTree {
public:
  TTempTree();
  ~TTempTree();
  TTempTree(const TTempTree&) = delete;
  TTempTree& operator=(const TTempTree&) = delete;

  std::filesystem::path Root() const { return Root_; }
  std::string Path(const std::string& relative) const { return (Root_ / relative).string(); }

  // Each creates the folders above it as needed.
  void Folder(const std::string& relative) const;
  void File(const std::string& relative, const std::string& text) const;
  void Link(const std::string& relative, const std::filesystem::path& target) const;

private:
  std::filesystem::path Root_;
};
