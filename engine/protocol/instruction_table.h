#pragma once
// The serial programming instructions this tool sends, for the AT90S parts
// and their ATmega successors alike: each once, with its name as the data
// sheets give it and where its operands go. The procedures build every
// instruction they send from here.

#include <array>
#include <cstddef>
#include <cstdint>

// Four bytes, sent first to last; the answer of a read comes during the last.
using TInstruction = std::array<std::uint8_t, 4>;

enum class TOp {
  ProgrammingEnable,
  ChipErase,
  ReadProgramLow,
  ReadProgramHigh,
  WriteProgramLow,
  WriteProgramHigh,
  WritePage,
  ReadEeprom,
  WriteEeprom,
  ReadSignature,
  WriteLockBits,
  WriteMegaLockBits,
  ReadLockBits,
  ReadFuses,
  ReadHighFuses,
  ReadCalibration,
};

// Where the operands go: an address (or a signature or calibration byte's
// index, or a word's place in the page) high byte second, low byte third;
// data fourth. Bytes without an operand go as the table gives them.
enum class TOperands { None, Address, AddressData, Data };

struct TInstructionForm {
  TOp Op;
  const char* Name;
  TInstruction Bytes;  // with every operand 0
  TOperands Operands;
};

// The AT90S parts write their flash a byte at a time with Write Program
// Memory; the ATmega parts load a page with the same bytes, the word's place
// in the page as its address. Read Lock and Fuse Bits of the 90S4434/8535 is
// the ATmega parts' Read Lock Bits; each family finds its bits in other
// places. The lock bits are only ever written both at once: the AT90S parts
// take them in the second byte (111x x21x, 0 programs a bit), the ATmega
// parts in the fourth.
inline constexpr std::array<TInstructionForm, 16> InstructionTable{{
    {TOp::ProgrammingEnable, "Programming Enable", {0xAC, 0x53, 0x00, 0x00}, TOperands::None},
    {TOp::ChipErase, "Chip Erase", {0xAC, 0x80, 0x00, 0x00}, TOperands::None},
    {TOp::ReadProgramLow, "Read Program Memory, low byte", {0x20, 0x00, 0x00, 0x00}, TOperands::Address},
    {TOp::ReadProgramHigh, "Read Program Memory, high byte", {0x28, 0x00, 0x00, 0x00}, TOperands::Address},
    {TOp::WriteProgramLow,
     "Write Program Memory / Load Program Memory Page, low byte",
     {0x40, 0x00, 0x00, 0x00},
     TOperands::AddressData},
    {TOp::WriteProgramHigh,
     "Write Program Memory / Load Program Memory Page, high byte",
     {0x48, 0x00, 0x00, 0x00},
     TOperands::AddressData},
    {TOp::WritePage, "Write Program Memory Page", {0x4C, 0x00, 0x00, 0x00}, TOperands::Address},
    {TOp::ReadEeprom, "Read EEPROM Memory", {0xA0, 0x00, 0x00, 0x00}, TOperands::Address},
    {TOp::WriteEeprom, "Write EEPROM Memory", {0xC0, 0x00, 0x00, 0x00}, TOperands::AddressData},
    {TOp::ReadSignature, "Read Signature Byte", {0x30, 0x00, 0x00, 0x00}, TOperands::Address},
    {TOp::WriteLockBits, "Write Lock Bits, both programmed", {0xAC, 0xF9, 0x00, 0x00}, TOperands::None},
    {TOp::WriteMegaLockBits, "Write Lock Bits (ATmega)", {0xAC, 0xE0, 0x00, 0x00}, TOperands::Data},
    {TOp::ReadLockBits, "Read Lock Bits / Read Lock and Fuse Bits", {0x58, 0x00, 0x00, 0x00}, TOperands::None},
    {TOp::ReadFuses, "Read Fuse Bits", {0x50, 0x00, 0x00, 0x00}, TOperands::None},
    {TOp::ReadHighFuses, "Read Fuse High Bits", {0x58, 0x08, 0x00, 0x00}, TOperands::None},
    {TOp::ReadCalibration, "Read Calibration Byte", {0x38, 0x00, 0x00, 0x00}, TOperands::Address},
}};

namespace InstructionTableCheck {
constexpr bool InOpOrder() {
  for (std::size_t i = 0; i < InstructionTable.size(); ++i)
    if (static_cast<std::size_t>(InstructionTable[i].Op) != i) return false;
  return true;
}
static_assert(InOpOrder(), "FormOf looks an instruction up by its place in the table");
}  // namespace InstructionTableCheck

constexpr const TInstructionForm& FormOf(TOp op) { return InstructionTable[static_cast<std::size_t>(op)]; }

// The instruction with its operands in place; those its form does not take
// are left out.
constexpr TInstruction Instruction(TOp op, std::uint16_t address = 0, std::uint8_t data = 0) {
  const TInstructionForm& form = FormOf(op);
  TInstruction bytes = form.Bytes;
  if (form.Operands == TOperands::Address || form.Operands == TOperands::AddressData) {
    bytes[1] = static_cast<std::uint8_t>(address >> 8);
    bytes[2] = static_cast<std::uint8_t>(address & 0xFF);
  }
  if (form.Operands == TOperands::AddressData || form.Operands == TOperands::Data) bytes[3] = data;
  return bytes;
}
