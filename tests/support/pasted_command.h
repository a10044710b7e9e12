#pragma once
// What a shell hands a program when a command line the tool printed is
// pasted into it as it is: the command runs through the system's shell in a
// folder of its own, with a stand-in for the program that records the
// arguments it was given.

#include <optional>
#include <string>
#include <vector>

struct TPastedCommand {
  bool Ran = false;                    // the stand-in was started
  std::vector<std::string> Arguments;  // what it was given, after its own name
  std::vector<std::string> Made;       // names the command left in the folder besides (a $(touch X) would)
};

// Runs `command`, in which `program` (no path) stands first. Null where the
// build has no such shell to ask.
std::optional<TPastedCommand> PasteIntoShell(const std::string& command, const std::string& program);
