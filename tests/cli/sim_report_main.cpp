// The tests' own build of karven-cli: the shipped program with a first
// argument of its own, a file where it writes, as it ends, how the run left
// each simulated board; the tests of the real program under signals can see
// a board no other way. The shipped program has no such door.
//   karven-cli-sim-report REPORT [karven-cli's arguments]
// One line a board:
//   COM1 port=closed dtr=0 rts=0 break=1 flash-used=120
// flash-used counts the words up to the last one that is not erased.

#include "app/cli/cli_program.h"
#include "app/cli/console.h"
#include "app/demo_ports.h"

#include <fstream>
#include <iostream>

namespace {

std::size_t UsedWords(const std::vector<std::uint8_t>& flash) {
  std::size_t used = flash.size() / 2;
  while (used > 0 && flash[2 * used - 1] == 0xFF && flash[2 * used - 2] == 0xFF) --used;
  return used;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> args = CommandLineArguments(argc, argv);
  if (args.empty()) {
    std::cerr << "usage: karven-cli-sim-report REPORT [ARGUMENTS]\n";
    return 2;
  }
  const std::string reportFile = args.front();
  args.erase(args.begin());
  std::ofstream report;
  const auto seeBoard = [&](const std::string& port, const TDemoPorts& ports, const TAvrTarget* target) {
    if (!report.is_open()) report.open(reportFile, std::ios::binary | std::ios::trunc);
    const TSimOutputs lines = ports.Backend->Outputs();
    report << port << " port=" << (ports.Backend->OpenPort().empty() ? "closed" : "open") << " dtr=" << lines.DTR
           << " rts=" << lines.RTS << " break=" << lines.Break;
    if (target) report << " flash-used=" << UsedWords(target->Flash());
    report << '\n' << std::flush;
  };
  return RunCliProgram(
      args, [&](bool simulated) { return simulated ? MakeSimulatedEnvironment(seeBoard) : MakeMachineEnvironment(); });
}
