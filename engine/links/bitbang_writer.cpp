#include "engine/links/bitbang_writer.h"

#include "engine/links/bitbang_wire.h"
#include "engine/protocol/write_policy.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr std::int64_t MicrosPerMs = 1'000;

// Where one byte's instructions sit in a transfer.
struct TPlannedByte {
  std::size_t Index = 0;  // into the bytes
  TByteWriteKind Kind = TByteWriteKind::ReadOnly;
  std::vector<std::size_t> Reads;  // first states of its read instructions
  std::size_t WriteEnd = 0;        // the state after its write's last one
};

class TPinWriter {
public:
  TPinWriter(TBitBangWire& wire, const std::vector<TByteWrite>& bytes, const TByteStarting& starting)
      : Wire_(wire),
        Bytes_(bytes),
        Starting_(starting),
        Polls_(PollsCovering(TypicalWriteMicros, wire.StateMicros())) {}

  TPinWriteOutcome Run() {
    std::size_t next = 0;
    while (next < Bytes_.size()) {
      const std::optional<std::size_t> resumed = Batch(next);
      if (Failed_) return Outcome_;
      next = *resumed;
    }
    return Outcome_;
  }

private:
  void StartUpTo(std::size_t index) {
    for (; Started_ <= index; ++Started_) Starting_(Started_);
  }

  TPlannedByte Plan(TPinProgram& program, std::size_t index, std::size_t polls) {
    const TByteWrite& b = Bytes_[index];
    TPlannedByte planned{index, KindOf(b), {}, 0};
    if (planned.Kind == TByteWriteKind::FixedWait) {
      program.Instruction(b.Write);
      planned.WriteEnd = program.Size();
      const std::int64_t waitMicros = std::int64_t{UnpolledWaitMs(b)} * MicrosPerMs;
      program.Hold(Wire_.StatesFor(waitMicros));
    } else if (planned.Kind == TByteWriteKind::Polled) {
      program.Instruction(b.Write);
      planned.WriteEnd = program.Size();
      for (std::size_t poll = 1; poll < polls; ++poll) planned.Reads.push_back(program.Instruction(b.Read));
    }
    planned.Reads.push_back(program.Instruction(b.Read));
    return planned;
  }

  // One transfer from byte `first`; returns the byte to go on from.
  std::optional<std::size_t> Batch(std::size_t first) {
    const std::size_t end = std::min(Bytes_.size(), first + BytesPerTransfer);
    StartUpTo(end - 1);
    TPinProgram program = Wire_.Program();
    std::vector<TPlannedByte> plan;
    for (std::size_t i = first; i < end; ++i) plan.push_back(Plan(program, i, Polls_));
    std::vector<std::uint8_t> samples;
    if (!Send(program, samples)) return std::nullopt;
    std::optional<std::size_t> slowest;
    for (const TPlannedByte& planned : plan) {
      const std::optional<std::size_t> firstMatch = FirstMatch(program, samples, planned);
      if (firstMatch) {
        if (planned.Kind == TByteWriteKind::Polled) slowest = std::max(slowest.value_or(0), *firstMatch);
        continue;
      }
      if (planned.Kind == TByteWriteKind::ReadOnly) return Fail(planned.Index);
      // The part may still be busy with the last write of the transfer.
      const std::size_t lastWriteEnd = std::max_element(plan.begin(), plan.end(), [](const auto& a, const auto& b) {
                                         return a.WriteEnd < b.WriteEnd;
                                       })->WriteEnd;
      const std::size_t since = program.Size() - std::max(planned.WriteEnd, lastWriteEnd) + Wire_.LastGapStates();
      if (!WriteAgain(planned.Index, since)) return Fail(planned.Index);
      return Failed_ ? std::nullopt : std::optional<std::size_t>(planned.Index + 1);
    }
    // The next transfer polls as long as this one's slowest byte needed:
    // longer for a slower part, and shorter again once it is fast. No read
    // to spare: a read is 8% of a 4 ms write, paid by every byte, while a
    // part a read slower than before costs one transfer's rest, once.
    if (slowest) Polls_ = *slowest + 1;
    return end;
  }

  // A byte not seen in the reads planned for it: late, or refused because
  // the part was still busy. Written again in a transfer of its own and read
  // until the timeout; the read that shows it tells how long the part takes
  // now, and the following bytes get as many reads as that. The new write
  // goes out once the transfer's last write must be done (the longest write
  // time after it, `sinceWrite` states of which have passed): a part still
  // busy would refuse the new one, and its reads would time nothing.
  bool WriteAgain(std::size_t index, std::size_t sinceWrite) {
    TPinProgram program = Wire_.Program();
    const std::size_t settle = Wire_.StatesFor(LongestWriteMicros);
    if (settle > sinceWrite) program.Hold(settle - sinceWrite);
    const std::size_t polls = PollsCovering(PollTimeoutMicros, Wire_.StateMicros());
    const TPlannedByte again = Plan(program, index, polls);
    std::vector<std::uint8_t> samples;
    if (!Send(program, samples)) return true;  // Failed_ tells
    const std::optional<std::size_t> match = FirstMatch(program, samples, again);
    if (!match) return false;
    if (again.Kind == TByteWriteKind::Polled) Polls_ = *match + 1;
    return true;
  }

  std::optional<std::size_t> FirstMatch(const TPinProgram& program, const std::vector<std::uint8_t>& samples,
                                        const TPlannedByte& planned) const {
    const std::uint8_t value = Bytes_[planned.Index].Value();
    for (std::size_t k = 0; k < planned.Reads.size(); ++k)
      if (program.Received(samples, planned.Reads[k], 3) == value) return k;
    return std::nullopt;
  }

  bool Send(const TPinProgram& program, std::vector<std::uint8_t>& samples) {
    const int error = Wire_.Run(program, samples);
    if (error == 0) return true;
    Failed_ = true;
    Outcome_ = {TPinWriteResult::AdapterFailed, error, 0};
    return false;
  }

  std::optional<std::size_t> Fail(std::size_t index) {
    if (!Failed_) Outcome_ = {TPinWriteResult::Mismatch, 0, index};
    Failed_ = true;
    return std::nullopt;
  }

  TBitBangWire& Wire_;
  const std::vector<TByteWrite>& Bytes_;
  const TByteStarting& Starting_;
  std::size_t Polls_;
  std::size_t Started_ = 0;
  bool Failed_ = false;
  TPinWriteOutcome Outcome_;
};
}  // namespace

std::size_t PollsCovering(std::int64_t micros, double stateMicros) {
  // A write takes effect at its last rising edge; the k-th read after it
  // (from 0) has the cell's answer loaded 64k + 48 states later.
  const auto states = static_cast<std::int64_t>(std::ceil(static_cast<double>(micros) / stateMicros));
  const auto perRead = static_cast<std::int64_t>(TPinProgram::InstructionStates);
  const auto loaded = static_cast<std::int64_t>(TPinProgram::AnswerLoadedAfter);
  if (states <= loaded) return 1;
  return static_cast<std::size_t>((states - loaded + perRead - 1) / perRead) + 1;
}

TPinWriteOutcome WriteOverPins(TBitBangWire& wire, const std::vector<TByteWrite>& bytes,
                               const TByteStarting& starting) {
  return TPinWriter(wire, bytes, starting).Run();
}
