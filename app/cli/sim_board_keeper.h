#pragma once
// One board of `karven-cli --sim` kept in the user's folder as a real part
// keeps its memories: while its port is open the port's file is held, so
// that a second run on that port is refused as a real port's opening is;
// the board is read from its files at the opening, and every instruction
// that changes a memory writes the bytes it changed into that memory's
// file at once, so that a killed run leaves the board as a killed run
// leaves a real part. A folder that cannot be used leaves the simulation
// without its memory and its hold, and says so.

#include "app/cli/sim_flash_store.h"
#include "sim/sim_backend.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class TSimBoardKeeper final : public TSimPortHolder {
public:
  // `folder` (nullptr when it could not be used) and `target` (nullptr on
  // a port with no controller) outlive the keeper.
  TSimBoardKeeper(const TSimFlashFolder* folder, TAvrTarget* target);

  int Take(const std::string& port) override;
  void Release(const std::string& port) override;
  std::string RefusalHint(int error) const override;

private:
  void Load(const std::string& port) const;
  void OpenMemories(const std::string& port);
  void Write(TAvrMemory memory, std::size_t first, std::size_t last);
  // Says on standard error why the memory is not kept, and writes no more of it.
  void GiveUp(const std::string& port, const std::exception& error);

  const TSimFlashFolder* Folder_;
  TAvrTarget* Target_;
  std::string Port_;
  std::unique_ptr<TSimOpenFile> Hold_;
  std::array<std::unique_ptr<TSimOpenFile>, 3> Memories_;  // by TAvrMemory, open while the port is held
};
