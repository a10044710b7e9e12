// karven-cli: the command-line programmer, over the machine's serial ports
// or, with --sim, over the demo's simulated ones.

#include "app/cli/cli_program.h"
#include "app/cli/console.h"

int main(int argc, char* argv[]) {
  return RunCliProgram(CommandLineArguments(argc, argv), [](bool simulated) {
    return simulated ? MakeSimulatedEnvironment() : MakeMachineEnvironment();
  });
}
