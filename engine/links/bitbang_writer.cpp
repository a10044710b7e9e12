#include "engine/links/bitbang_writer.h"

#include "engine/links/bitbang_wire.h"
#include "timing/timing.h"

#include <algorithm>
#include <optional>

namespace {
constexpr std::uint8_t ErasedByte = 0xFF;
// As on the fast link: a byte that does not read back 20 ms after its write
// never will, and a byte equal to the polling value gets the default link's
// full 5 ms wait.
constexpr std::int64_t PollTimeoutMicros = 20'000;
constexpr std::int64_t ExpectedWriteMicros = 4'000;
constexpr std::int64_t MicrosPerMs = 1'000;

enum class TPlanKind { ReadOnly, FixedWait, Polled };

// Where one byte's instructions sit in a transfer.
struct TPlannedByte {
  std::size_t Index = 0;  // into the bytes
  TPlanKind Kind = TPlanKind::ReadOnly;
  std::vector<std::size_t> Reads;  // first states of its read instructions
  std::size_t WriteEnd = 0;        // the state after its write's last one
};

class TPinWriter {
public:
  TPinWriter(TBitBangWire& wire, const std::vector<TByteWrite>& bytes, const TByteStarting& starting)
      : Wire_(wire), Bytes_(bytes), Starting_(starting), Polls_(PollsCovering(ExpectedWriteMicros)) {}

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

  TPlannedByte Plan(TPinProgram& program, std::size_t index) {
    const TByteWrite& b = Bytes_[index];
    TPlannedByte planned{index, TPlanKind::Polled, {}, 0};
    // An erased cell already holds 0xFF; a value that reads the same as a
    // byte still being written (the flash's polling value, either of the
    // EEPROM's two) cannot be polled and gets the fixed wait.
    if (b.CellErased && b.Value() == ErasedByte) {
      planned.Kind = TPlanKind::ReadOnly;
    } else if (b.Value() == b.PollValue || b.Value() == b.AutoErasePollValue) {
      planned.Kind = TPlanKind::FixedWait;
      program.Instruction(b.Write);
      program.Hold(static_cast<std::size_t>(b.WriteTimeMs * MicrosPerMs / TTiming::BitDelayMicros));
    } else {
      program.Instruction(b.Write);
      planned.WriteEnd = program.Size();
      for (std::size_t poll = 1; poll < Polls_; ++poll) planned.Reads.push_back(program.Instruction(b.Read));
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
    for (std::size_t i = first; i < end; ++i) plan.push_back(Plan(program, i));
    std::vector<std::uint8_t> samples;
    if (!Send(program, samples)) return std::nullopt;
    for (const TPlannedByte& planned : plan) {
      const std::optional<std::size_t> firstMatch = FirstMatch(program, samples, planned);
      if (firstMatch) {
        if (planned.Kind == TPlanKind::Polled) Polls_ = std::max(Polls_, *firstMatch + 1);
        continue;
      }
      if (planned.Kind != TPlanKind::Polled || !KeepPolling(planned, program.Size() - planned.WriteEnd))
        return Fail(planned.Index);
      return planned.Index + 1;
    }
    return end;
  }

  // The byte's write outlasted the reads planned for it: read on until the
  // timeout, in a transfer of its own. The read that shows it done tells how
  // long the write took, counting the states after the write in the first
  // transfer and the pause between the two; the following bytes get as many
  // reads as that takes.
  bool KeepPolling(const TPlannedByte& late, std::size_t statesAfterWrite) {
    const TByteWrite& b = Bytes_[late.Index];
    const std::size_t total = PollsCovering(PollTimeoutMicros);
    TPinProgram program = Wire_.Program();
    TPlannedByte more{late.Index, TPlanKind::Polled, {}, 0};
    for (std::size_t poll = late.Reads.size(); poll < total; ++poll) more.Reads.push_back(program.Instruction(b.Read));
    std::vector<std::uint8_t> samples;
    if (!Send(program, samples)) return true;  // Failed_ tells
    const std::optional<std::size_t> match = FirstMatch(program, samples, more);
    if (!match) return false;
    const std::size_t took = statesAfterWrite + Wire_.LastGapStates() + *match * TPinProgram::InstructionStates +
                             TPinProgram::AnswerLoadedAfter;
    Polls_ = std::max(Polls_, PollsCovering(static_cast<std::int64_t>(took) * TTiming::BitDelayMicros));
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

std::size_t PollsCovering(std::int64_t micros) {
  // A write takes effect at its last rising edge; the k-th read after it
  // (from 0) has the cell's answer loaded 64k + 48 states later.
  const std::int64_t states = (micros + TTiming::BitDelayMicros - 1) / TTiming::BitDelayMicros;
  const std::int64_t perRead = static_cast<std::int64_t>(TPinProgram::InstructionStates);
  const std::int64_t loaded = static_cast<std::int64_t>(TPinProgram::AnswerLoadedAfter);
  if (states <= loaded) return 1;
  return static_cast<std::size_t>((states - loaded + perRead - 1) / perRead) + 1;
}

TPinWriteOutcome WriteOverPins(TBitBangWire& wire, const std::vector<TByteWrite>& bytes, const TByteStarting& starting) {
  return TPinWriter(wire, bytes, starting).Run();
}
