#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

TPseudoTerminal::TPseudoTerminal() {
  Master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (Master_ < 0 || grantpt(Master_) != 0 || unlockpt(Master_) != 0) {
    if (Master_ >= 0) close(Master_);
    throw std::runtime_error("no pseudo-terminal available");
  }
  char name[128];
  if (ptsname_r(Master_, name, sizeof name) != 0) {
    close(Master_);
    throw std::runtime_error("ptsname failed");
  }
  SlavePath_ = name;
}

TPseudoTerminal::~TPseudoTerminal() { CloseMaster(); }

void TPseudoTerminal::CloseMaster() {
  if (Master_ >= 0) close(Master_);
  Master_ = -1;
}
