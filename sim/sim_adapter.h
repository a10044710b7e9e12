#pragma once
// The USB-serial adapters that stand between the tool and the cable, as far
// as they change what the links see: the time a line change takes, and how
// old the modem status is that a read returns. Linux's drivers
// (drivers/usb/serial/) show the two kinds:
//  - ftdi_sio.c (ftdi_tiocmget -> ftdi_get_modem_status) and cp210x.c
//    (cp210x_tiocmget -> cp210x_read_u8_reg) ask the chip with a control
//    transfer for every read: the status is live, and each read costs a
//    round trip.
//  - ch341.c (ch341_tiocmget returns priv->msr) and pl2303.c
//    (pl2303_tiocmget returns priv->line_status) answer at once from the
//    status that the chip last reported on its interrupt endpoint
//    (ch341_read_int_callback, pl2303_read_int_callback): a read right after
//    a line change returns the level from before it until the next report.
// On all four, each line change is one synchronous control transfer
// (ch341_set_handshake, pl2303_set_control_lines, ftdi's update_mctrl,
// cp210x_tiocmset_port). A mainboard port changes and reads its lines at
// once. Windows' drivers are taken to behave alike.

#include "comport/device_backend.h"
#include "sim/virtual_clock.h"

#include <cstdint>
#include <deque>
#include <string>

enum class TSimAdapterKind { Mainboard, FtdiVcp, Cp210x, Ch340, Pl2303 };

struct TSimAdapter {
  TSimAdapterKind Kind = TSimAdapterKind::Mainboard;
  std::int64_t LineChangeMicros = 0;  // the control transfer of each line change; the line moves at its end
  std::int64_t StatusReadMicros = 0;  // the control transfer of each status read (live chips)
  std::int64_t ReportMicros = 0;      // the interrupt endpoint's report interval; 0: the status is live
};

// The adapter of `kind` with its line changes taking `lineChangeMicros`;
// the chips that report their status do so every `reportMicros`, the ones
// that are asked take a line change's time for each read.
TSimAdapter SimAdapter(TSimAdapterKind kind, std::int64_t lineChangeMicros, std::int64_t reportMicros);
std::string SimAdapterName(TSimAdapterKind kind);

// One adapter on one port, on the virtual clock: the backend spends its
// costs and asks it what a status read returns.
class TSimAdapterModel {
public:
  TSimAdapterModel(TVirtualClock& clock, TSimAdapter adapter) : Clock_(clock), Adapter_(adapter) {}

  // Before a line change, with the inputs as they are: the transfer's time.
  void BeforeLineChange(const TModemLines& inputs);
  // After it, with the inputs it brought.
  void AfterLineChange(const TModemLines& inputs);
  // A status read, with the inputs as they are: what the driver answers.
  TModemLines StatusRead(const TModemLines& inputs);

private:
  struct TSeen {
    std::int64_t AtMicros = 0;
    TModemLines Lines;
  };

  void Record(const TModemLines& inputs);

  TVirtualClock& Clock_;
  TSimAdapter Adapter_;
  // The inputs from the time of the last report on: the first entry is what
  // the last report carried.
  std::deque<TSeen> Seen_;
};
