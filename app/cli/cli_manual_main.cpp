// Writes the manual page karven-cli(1) at build time: the page's prose from
// its template, the synopsis, commands, options and exit codes from the
// command line's own table, so that the page names every option --help does.
//   karven-cli-manual TEMPLATE OUTPUT

#include "app/cli/cli_help.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: karven-cli-manual TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string pageTemplate{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) {
    std::cerr << "karven-cli-manual: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << CliManualPage(pageTemplate);
  out.close();
  if (!out) {
    std::cerr << "karven-cli-manual: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
