#include "app/cli/sim_board_keeper.h"

#include "comport/platform_backend.h"

#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

namespace {
constexpr TAvrMemory Memories[] = {TAvrMemory::Flash, TAvrMemory::Eeprom, TAvrMemory::LockBits};

std::vector<std::uint8_t> Bytes(const TAvrTarget& target, TAvrMemory memory) {
  switch (memory) {
    case TAvrMemory::Flash: return target.Flash();
    case TAvrMemory::Eeprom: return target.Eeprom();
    case TAvrMemory::LockBits: break;
  }
  return {target.LockBits()};
}
}  // namespace

TSimBoardKeeper::TSimBoardKeeper(const TSimFlashFolder* folder, TAvrTarget* target)
    : Folder_(folder), Target_(target) {}

int TSimBoardKeeper::Take(const std::string& port) {
  if (!Folder_) return 0;
  Port_ = port;
  try {
    Hold_ = Folder_->HoldPort(port);
    if (!Hold_) return PortInUseError();
  } catch (const std::system_error& error) {
    // As before there was a hold: the run goes on, without its memory.
    GiveUp(port, error);
    return 0;
  }
  if (!Target_) return 0;
  try {
    Load(port);
    OpenMemories(port);
  } catch (const std::system_error& error) {
    GiveUp(port, error);
  }
  return 0;
}

void TSimBoardKeeper::Release(const std::string&) {
  if (Target_) Target_->OnMemoryChanged({});
  for (auto& file : Memories_) file.reset();
  Hold_.reset();
}

std::string TSimBoardKeeper::RefusalHint(int error) const { return PlatformOpenRefusalHint(error); }

// Nothing kept yet leaves the memory erased and the part unlocked, as in
// the demo; that state is written, so that each memory's file is there to
// be written in place.
void TSimBoardKeeper::Load(const std::string& port) const {
  for (const TAvrMemory memory : Memories) {
    const std::vector<std::uint8_t> now = Bytes(*Target_, memory);
    const auto kept = Folder_->Load(port, memory, now.size());
    if (!kept) Folder_->Save(port, memory, now);
    else if (memory == TAvrMemory::Flash) Target_->SetFlash(*kept);
    else if (memory == TAvrMemory::Eeprom) Target_->SetEeprom(*kept);
    else Target_->SetLockBits(kept->front());
  }
}

void TSimBoardKeeper::OpenMemories(const std::string& port) {
  for (const TAvrMemory memory : Memories)
    Memories_[static_cast<std::size_t>(memory)] = Folder_->OpenMemory(port, memory);
  Target_->OnMemoryChanged(
      [this](TAvrMemory memory, std::size_t first, std::size_t last) { Write(memory, first, last); });
}

void TSimBoardKeeper::Write(TAvrMemory memory, std::size_t first, std::size_t last) {
  const auto& file = Memories_[static_cast<std::size_t>(memory)];
  if (!file) return;
  try {
    if (memory == TAvrMemory::LockBits) {
      const char bits = static_cast<char>(Target_->LockBits());
      file->WriteAt(0, std::string_view(&bits, 1));
    } else {
      const std::vector<std::uint8_t>& bytes = memory == TAvrMemory::Flash ? Target_->Flash() : Target_->Eeprom();
      file->WriteAt(first, std::string_view(reinterpret_cast<const char*>(bytes.data()) + first, last - first));
    }
  } catch (const std::system_error& error) {
    GiveUp(Port_, error);
  }
}

// Also called from within the target's notice, which stays in place (and
// finds no file) until the port is let go of.
void TSimBoardKeeper::GiveUp(const std::string& port, const std::exception& error) {
  std::cerr << "karven-cli: " << port << ": the simulated memory is not kept: " << error.what() << '\n';
  for (auto& file : Memories_) file.reset();
}
