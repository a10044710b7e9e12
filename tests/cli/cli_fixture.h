#pragma once
// karven-cli run in process over simulated ports on virtual clocks, with
// its output caught and files in a folder of the test's own.

#include "app/cli/cli_run.h"
#include "tests/cli/sim_environment.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

class TCliTest : public ::testing::Test {
protected:
  // Runs karven-cli with `args`; Out and Err hold what this run printed.
  int Run(const std::vector<std::string>& args, bool terminal = false);

  // A file in the test's folder; returns its full name.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  std::string PathOf(const std::string& name) const { return (Folder / name).string(); }

  // Program words 0..count-1, as an Intel HEX text.
  static std::string ProgramHex(int count, std::uint16_t seed = 0x1234);
  // The first `count` words of a controller's flash.
  static std::vector<std::uint16_t> FlashWords(const TAvrTarget& target, int count);
  static std::vector<std::uint16_t> ProgramWords(int count, std::uint16_t seed = 0x1234);

  TTempFolder Folder;
  TSimEnvironment Environment;
  std::atomic<bool> Stop{false};
  std::atomic<TStopCause> Cause{TStopCause::Interrupt};
  // The words the boards' outcomes are said in.
  TOutcomeWords Words = &OutcomeMessage;
  std::string Out;
  std::string Err;
};
