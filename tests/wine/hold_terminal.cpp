// Makes a pseudo-terminal for wine's COM port to link to, prints the name of
// its terminal side, and keeps it open until stdin closes (or the process is
// ended). Nothing is ever read or written on it: the modem line shim answers
// for the lines, and the tool moves no data.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

int main() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("pseudo-terminal");
    return 1;
  }
  std::printf("%s\n", ptsname(master));
  std::fflush(stdout);
  // Holding the terminal side open as well keeps it usable between the
  // runs that open and close it.
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  close(terminal);
  close(master);
  return 0;
}
