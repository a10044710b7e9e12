#include "temp_tree.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>

namespace fs = std::filesystem;

TTempTree::TTempTree() {
  std::string pattern = (fs::temp_directory_path() / "linux-backend-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Root_ = pattern;
}

TTempTree::~TTempTree() {
  std::error_code ignored;
  fs::remove_all(Root_, ignored);
}

void TTempTree::Folder(const std::string& relative) const { fs::create_directories(Root_ / relative); }

void TTempTree::File(const std::string& relative, const std::string& text) const {
  const fs::path path = Root_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void TTempTree::Link(const std::string& relative, const fs::path& target) const {
  const fs::path path = Root_ / relative;
  fs::create_directories(path.parent_path());
  fs::create_symlink(target, path);
}
