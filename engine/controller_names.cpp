#include "engine/controller_names.h"

#include <vector>

namespace {
std::string_view FamilyName(TCpuFamily family) { return family == TCpuFamily::AT90S ? "AT90S" : "ATmega"; }

// "a", "a or b", "a, b or c" (with `last` in place of "or").
std::string Listed(const std::vector<std::string>& names, const std::string& last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " " + last + " " : ", ";
    text += names[i];
  }
  return text;
}
}  // namespace

std::string ChipName(const TCpuType& cpu) {
  // The table keeps the AT90S parts' names as the window has always shown
  // them, without the maker's "AT".
  return cpu.Family == TCpuFamily::AT90S ? "AT" + std::string(cpu.Name) : std::string(cpu.Name);
}

std::string ControllerList() {
  std::vector<std::string> names;
  for (const TCpuType& cpu : CpuTypes) names.push_back(ChipName(cpu));
  return Listed(names, "or");
}

std::string ControllerFamilies() {
  std::vector<std::string> families;
  for (const TCpuType& cpu : CpuTypes)
    if (families.empty() || families.back() != FamilyName(cpu.Family)) families.emplace_back(FamilyName(cpu.Family));
  return Listed(families, "and");
}
