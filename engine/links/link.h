#pragma once
// The one way the procedures reach the controller. Each link is a way of
// clocking the programming instructions over the cable; an update picks one
// before it starts and keeps it to the end. The default link makes exactly
// the line calls the tool has always made; the others are faster on slow
// ports and must leave the controller in the same state.

#include "engine/outcome.h"
#include "engine/protocol/instruction_table.h"
#include "engine/protocol/write_policy.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

// The serial port's rate while a link holds it. The lines are all the cable
// uses, so the rate only has to be one that every port accepts.
inline constexpr int LinkBaudRate = 115200;
// The wait after each change of the target level, every link alike, before
// the controller is spoken to.
inline constexpr int TargetLevelSettleMs = 100;

// One flash page of a part that writes its flash a page at a time: the Load
// Program Memory Page instructions, the Write Program Memory Page
// instruction with the wait that the part needs after it (it answers no
// other instruction meanwhile), and the reads that verify the page. Without
// loads the page is only read: after the chip erase it holds 0xFF already.
struct TPageWrite {
  std::vector<TInstruction> Loads;
  TInstruction Write{};
  int WaitMs = 0;
  std::vector<TInstruction> Reads;
};

enum class TLinkKind { Default, Fast, BitBang };

struct TCtsFreshness;

// Runs before byte `index` of a WriteAll goes out: the gauge and the message
// pump (which may throw to stop the run).
using TByteStarting = std::function<void(std::size_t index)>;

class TLink {
public:
  virtual ~TLink() = default;

  // Takes hold of the port for an update: the serial port at LinkBaudRate,
  // or the adapter behind it. Errors of the serial port pass as EComPort; a
  // link that cannot work on this port says so in the outcome.
  virtual TOutcome Open() = 0;
  // Lets go of it again, as far as it is held.
  virtual void Close() = 0;

  // Level 0: DTR cleared, RTS cleared, break set. Level 1: DTR set, RTS set,
  // break cleared. Each is followed by TargetLevelSettleMs.
  virtual void TargetLineLevel(bool level) = 0;
  // Sends the four bytes; returns the four received, the first in bits 31..24.
  virtual std::uint32_t Exchange(const TInstruction& bytes) = 0;
  // The serial links' wait for a status that shows MISO late
  // (cts_freshness.h), which the first sync learns; null on a link that
  // reads its pins directly.
  virtual TCtsFreshness* CtsFreshness() { return nullptr; }
  // As Exchange, with every CTS read as soon after its clock edge as the
  // wait allows: what the wait is learned with.
  virtual std::uint32_t QuickExchange(const TInstruction& bytes) { return Exchange(bytes); }
  // How long WriteByte takes on this port, as far as the link knows its
  // costs by now (after the first sync); 0 when it cannot tell.
  virtual std::int64_t ByteWriteMicros(const TByteWrite& /*write*/) const { return 0; }
  // Writes the byte and reads it back; true when it reads back as written.
  // A byte that does not leaves the lines as the default link leaves them,
  // for the error box.
  bool WriteByte(const TByteWrite& write);
  // Writes and confirms the bytes in order, `starting` before each; returns
  // the index of the first that did not read back as written, or the count.
  // At a failure the lines as WriteByte leaves them.
  std::size_t WriteAll(const std::vector<TByteWrite>& bytes, const TByteStarting& starting);
  // Loads, writes and reads back one flash page; returns what each read
  // answered, in order.
  virtual std::vector<std::uint8_t> WritePage(const TPageWrite& page) = 0;
  // The page written and read back until it reads as `expected`, as often
  // as the write policy allows (PageWriteAttempts); the first byte that
  // still differs, with the lines as WriteByte leaves them at a failure.
  std::optional<std::size_t> WriteCheckedPage(TPageWrite page, const std::vector<std::uint8_t>& expected);
  // After writes of an earlier step that more exchanges follow (the lock
  // bits after the flash): the lines as the default link leaves them, so
  // the next exchange is framed.
  virtual void AfterWrites() {}

  // A sequence of writes that more exchanges may follow: when it ends, the
  // lines as AfterWrites leaves them, unless a failed write has left them
  // for the error box already or an exception ends it.
  class TWrites {
  public:
    explicit TWrites(TLink& link) : Link_(link), Exceptions_(std::uncaught_exceptions()) {
      link.EndedByFailure_ = false;
    }
    TWrites(const TWrites&) = delete;
    TWrites& operator=(const TWrites&) = delete;
    // A failing port throws here as it would in any line call.
    ~TWrites() noexcept(false) {
      if (!Link_.EndedByFailure_ && std::uncaught_exceptions() == Exceptions_) Link_.AfterWrites();
    }

  private:
    TLink& Link_;
    int Exceptions_;
  };
  [[nodiscard]] TWrites Writes() { return TWrites(*this); }

protected:
  virtual bool WriteOneByte(const TByteWrite& write) = 0;
  // One by one with WriteOneByte, unless a link can do better with many at
  // once.
  virtual std::size_t WriteBytes(const std::vector<TByteWrite>& bytes, const TByteStarting& starting);
  // After a write that failed, before the error box: the lines as the
  // default link leaves them.
  virtual void AfterWriteFailure() {}

private:
  void EndAfterFailure();

  bool EndedByFailure_ = false;
};
