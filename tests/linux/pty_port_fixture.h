#pragma once
// A backend whose device folder holds "ttyUSB0", a link to the slave side of
// a fresh pty, and whose sysfs tree lists that port. Nothing outside the
// temporary folder is reachable through these paths.

#include "comport/linux/backend.h"
#include "pseudo_terminal.h"
#include "fake_system_paths.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

class TPtyPortTest : public ::testing::Test {
protected:
  TPtyPortTest() {
    Tree.Link("dev/ttyUSB0", Pty.SlavePath());
    Tree.Link("sys/ttyUSB0/device", "../../devices/usb1");
    Tree.File("consoles", "");
  }

  TLinuxPaths Paths() const { return FakeSystemPaths(Tree); }

  TTempFolder Tree;
  TPseudoTerminal Pty;
  TLinuxBackend Backend{Paths()};
};
