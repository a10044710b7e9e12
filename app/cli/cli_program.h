#pragma once
// The whole command-line program from its arguments to its exit status,
// with the signals and the console of the process it runs in. The caller
// makes the environment: the program the machine's or the demo's ports, a
// test's build of it the demo's with a look at the boards afterwards.

#include "app/cli/cli_environment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using TEnvironmentMaker = std::function<std::unique_ptr<TCliEnvironment>(bool simulated)>;

// Once per process: it installs the stop signals.
int RunCliProgram(const std::vector<std::string>& args, const TEnvironmentMaker& makeEnvironment);
