#pragma once
// The controllers of the table as the help, the manual pages and the
// messages name them, so that a row added to the table is named everywhere.

#include "engine/controller_table.h"

#include <string>

// As printed on the chip: "AT90S4414" for the row 90S4414, "ATmega8515".
std::string ChipName(const TCpuType& cpu);

// Every row: "AT90S4414, AT90S4434, ... or ATmega32".
std::string ControllerList();

// The families of the rows, in the table's order: "AT90S and ATmega".
std::string ControllerFamilies();
