#pragma once
// The folder of the simulated boards as each system reaches it
// (sim_flash_store_posix.cpp, sim_flash_store_win32.cpp).

#include "app/cli/sim_flash_store.h"

#include <system_error>

struct TSimFlashFolder::TImpl {
  virtual ~TImpl() = default;
  std::filesystem::path Path;
  // The file's bytes, nullopt when there is none; throws std::system_error.
  virtual std::optional<std::string> Read(const std::string& name) const = 0;
  virtual void Replace(const std::string& name, const std::string& bytes) const = 0;
  // An existing plain file, open for writing in place.
  virtual std::unique_ptr<TSimOpenFile> OpenInPlace(const std::string& name) const = 0;
  // The file, made when missing, held for this process alone; nullptr when
  // another process holds it.
  virtual std::unique_ptr<TSimOpenFile> TakeAlone(const std::string& name) const = 0;
};

// Makes or finds the user's folder below `base` and checks it.
std::unique_ptr<TSimFlashFolder::TImpl> OpenSimFolder(const std::filesystem::path& base);

std::system_error SimRefusal(std::errc why, const std::filesystem::path& path, const std::string& what);
