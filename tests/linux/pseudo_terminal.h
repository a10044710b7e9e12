#pragma once
// A real pseudo-terminal pair. The backend opens the slave side through a
// link in a fake device folder; a pty has no modem lines, so the line
// operations meet the kernel's real errors.

#include <string>

class TPseudoTerminal {
public:
  TPseudoTerminal();
  ~TPseudoTerminal();
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  int Master() const { return Master_; }
  // The kernel hangs up the slave side, whose device entry goes away: what
  // a port sees when its USB adapter is pulled out.
  void CloseMaster();
  const std::string& SlavePath() const { return SlavePath_; }

private:
  int Master_ = -1;
  std::string SlavePath_;
};
