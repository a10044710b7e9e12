#pragma once
// One update session: the serial port a front end works over, the link it
// chose for its updates, the FTDI adapter access and its probe, and the
// state of the run (TBupdate). It runs the update on what a front end hands
// in (one TUpdateOptions value per run) and tells the observer it was given;
// every front end and the tests drive one.
//
// The run stays on the caller's thread: the observer's pump is where a
// front end's own work goes on and where a stop is seen.

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/outcome.h"
#include "engine/procedures/info_procedure.h"
#include "engine/procedures/read_procedure.h"
#include "engine/procedures/update_options.h"
#include "engine/procedures/verify_procedure.h"
#include "ftdi/bitbang_adapter.h"

#include <string>

class TDeviceBackend;
class TRunObserver;
class TTiming;

class TUpdateSession {
public:
  TUpdateSession(TDeviceBackend& backend, TTiming& timing, TRunObserver& observer);
  TUpdateSession(const TUpdateSession&) = delete;
  TUpdateSession& operator=(const TUpdateSession&) = delete;

  TComPort& Port() { return Port_; }
  const TComPort& Port() const { return Port_; }
  TBupdate& Engine() { return Engine_; }
  TTiming& Timing() { return Timing_; }

  // How the next updates reach the controller.
  void SetLinkKind(TLinkKind kind) { LinkKind_ = kind; }
  TLinkKind LinkKind() const { return LinkKind_; }
  // The FTDI adapter access the bit-bang link drives; none by default, and
  // then that link refuses every port. `bitBangRemedy`: what the user does
  // instead on a port with no FT232R, in the front end's words (null: the
  // words for the settings' FtdiLink switch).
  void SetFtdiAdapter(TBitBangAdapter* adapter, const char* bitBangRemedy = nullptr);

  // Whether `port` is an FTDI adapter the bit-bang link can drive. Asking
  // takes the chip from the serial driver for a moment: only while the
  // session holds no port; NotFtdi otherwise, and for no port at all.
  [[nodiscard]] TAdapterOpen ProbeFtdi(const std::string& port);

  // The port opened at the update's rate with its three lines on, for a
  // front end that shows them and switches each (a page that tests the lines).
  void OpenWithLinesOn();

  // One whole update as `options` ask, over the link chosen. A stop asked
  // for during it ends as a Stopped outcome, with the lines at level 0, the
  // port closed and then the observer told the run is finished (an update
  // that stops while the EEPROM is only in its copy says so itself and is
  // not finished: what it showed stays). Errors of the serial port
  // (EComPort) pass to the caller.
  [[nodiscard]] TOutcome Update(const TUpdateOptions& options);

  // The commands that only read the controller, over the default link
  // whatever the updates' choice: the link that makes exactly the line
  // calls the tool has always made. A stop and the port's errors pass to
  // the caller.
  [[nodiscard]] TInfoResult Info();
  [[nodiscard]] TVerifyResult Verify(const TProgramSource& program, std::size_t keepFirst);
  [[nodiscard]] TReadResult Read();

private:
  TComPort Port_;
  TTiming& Timing_;
  TRunObserver& Observer_;
  TBupdate Engine_;
  TLinkKind LinkKind_ = TLinkKind::Default;
  TBitBangAdapter* Adapter_ = nullptr;
  const char* BitBangRemedy_ = nullptr;
};
