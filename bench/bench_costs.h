#pragma once
// The costs a benchmark runs at: those on its command line, in microseconds,
// or its own defaults.

#include <cstdint>
#include <cstdlib>
#include <vector>

inline std::vector<std::int64_t> CostsFromArguments(int argc, char** argv, std::vector<std::int64_t> defaults) {
  if (argc <= 1) return defaults;
  std::vector<std::int64_t> costs;
  for (int i = 1; i < argc; ++i) costs.push_back(std::atoll(argv[i]));
  return costs;
}
