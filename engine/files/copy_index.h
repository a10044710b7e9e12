#pragma once
// The list of the saved EEPROM copies still waiting on each port, in one
// folder of the user's data, so that an update with any program file finds
// every copy that an earlier update on its port left unconfirmed, wherever
// that copy lies. An entry is a small file `copy-<port>.<time>[-n].waiting`
// holding the copy's full name; the copy itself stays beside its program
// file, the one place the messages name. An entry goes with its copy once
// the copy is confirmed, or once the copy is no longer there (set aside).

#include <string>
#include <vector>

// <the user's data folder>/karven-tool/waiting-eeprom-copies; empty when
// the system names no data folder.
std::string UserCopyIndex();

// Lists `copy` (UTF-8) as waiting on `port` in the folder `index`, made
// when missing; returns the entry's name. std::system_error when it cannot
// be written.
std::string ListWaitingCopy(const std::string& index, const std::string& port, const std::string& startedUtc,
                            const std::string& copy);

struct TListedCopy {
  std::string File;   // the copy's full name; the entry's own when the entry cannot be read
  std::string Entry;  // the entry that lists it; empty for a copy found beside its program file alone
};

// Every copy waiting on `port`, newest first: those listed in `index`, and
// those beside the program file `stem` that only its name finds (saved
// before there was a list). std::system_error when a folder of them cannot
// be listed.
std::vector<TListedCopy> WaitingCopiesOnPort(const std::string& index, const std::string& stem,
                                             const std::string& port);

// Removes an entry; false when it could not be removed.
bool UnlistCopy(const std::string& entry);
