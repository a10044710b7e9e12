#include "engine/links/serial_cable.h"

#include "comport/com_port.h"

void Drive(TComPort& port, const TCableSignal& signal, bool level) {
  const bool on = Cable::LineOn(signal, level);
  switch (signal.Line) {
    case TSerialLine::Dtr: port.SetDTR(on); return;
    case TSerialLine::Rts: port.SetRTS(on); return;
    case TSerialLine::Break: port.SetBreak(on); return;
    // An input: nothing to drive.
    case TSerialLine::Cts: return;
  }
}

void DriveMosiAndSck(TComPort& port, bool mosi, bool sck) {
  static_assert(Cable::Mosi.Line == TSerialLine::Dtr && Cable::Sck.Line == TSerialLine::Rts,
                "the port's one call sets DTR and RTS");
  port.SetDTRAndRTS(Cable::LineOn(Cable::Mosi, mosi), Cable::LineOn(Cable::Sck, sck));
}
