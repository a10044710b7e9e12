#include "engine/protocol/instruction_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
struct TBuilt {
  TOp Op;
  std::uint16_t Address;
  std::uint8_t Data;
  TInstruction Expected;
};

// Each instruction as the data sheets spell it, built with operands that
// show where each goes and which are left out.
const std::vector<TBuilt> BuiltCases = {
    {TOp::ProgrammingEnable, 0x1234, 0x56, {0xAC, 0x53, 0x00, 0x00}},
    {TOp::ChipErase, 0x1234, 0x56, {0xAC, 0x80, 0x00, 0x00}},
    {TOp::ReadProgramLow, 0x0ABC, 0x56, {0x20, 0x0A, 0xBC, 0x00}},
    {TOp::ReadProgramHigh, 0x0ABC, 0x56, {0x28, 0x0A, 0xBC, 0x00}},
    {TOp::WriteProgramLow, 0x0ABC, 0x56, {0x40, 0x0A, 0xBC, 0x56}},
    {TOp::WriteProgramHigh, 0x001F, 0xC0, {0x48, 0x00, 0x1F, 0xC0}},
    {TOp::WritePage, 0x0FE0, 0x56, {0x4C, 0x0F, 0xE0, 0x00}},
    {TOp::ReadEeprom, 0x01FF, 0x56, {0xA0, 0x01, 0xFF, 0x00}},
    {TOp::WriteEeprom, 0x01FF, 0x80, {0xC0, 0x01, 0xFF, 0x80}},
    {TOp::ReadSignature, 2, 0x56, {0x30, 0x00, 0x02, 0x00}},
    {TOp::WriteLockBits, 0x1234, 0x56, {0xAC, 0xF9, 0x00, 0x00}},
    {TOp::WriteMegaLockBits, 0x1234, 0xFC, {0xAC, 0xE0, 0x00, 0xFC}},
    {TOp::ReadLockBits, 0x1234, 0x56, {0x58, 0x00, 0x00, 0x00}},
    {TOp::ReadFuses, 0x1234, 0x56, {0x50, 0x00, 0x00, 0x00}},
    {TOp::ReadHighFuses, 0x1234, 0x56, {0x58, 0x08, 0x00, 0x00}},
    {TOp::ReadCalibration, 3, 0x56, {0x38, 0x00, 0x03, 0x00}},
};

TEST(InstructionTable, BuildsEachInstructionWithItsOperandsInPlace) {
  ASSERT_EQ(BuiltCases.size(), InstructionTable.size()) << "every instruction of the table has a case";
  for (const TBuilt& c : BuiltCases) EXPECT_EQ(Instruction(c.Op, c.Address, c.Data), c.Expected) << FormOf(c.Op).Name;
}

TEST(InstructionTable, HoldsEachInstructionOnceUnderANameOfItsOwn) {
  std::set<TInstruction> bytes;
  std::set<std::string> names;
  for (const TInstructionForm& form : InstructionTable) {
    EXPECT_TRUE(bytes.insert(form.Bytes).second) << form.Name;
    EXPECT_TRUE(names.insert(form.Name).second) << form.Name;
  }
}
}  // namespace
