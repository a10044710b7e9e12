#include "app/demo_check.h"

#include "app/demo_object_file.h"

#include <fstream>

bool FlashHoldsDemoProgram(const TAvrTarget& target) {
  const auto words = DemoProgram();
  const auto& flash = target.Flash();
  if (flash.size() < words.size() * 2) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto word = static_cast<std::uint16_t>(flash[2 * i] | (flash[2 * i + 1] << 8));
    if (word != words[i]) return false;
  }
  return true;
}

void WriteFlashReport(const TAvrTarget& target, const std::filesystem::path& file) {
  std::ofstream(file) << (FlashHoldsDemoProgram(target) ? "flash holds demo.obj\n" : "flash lacks demo.obj\n");
}
