#pragma once
// What the command line says about itself, made from its one table
// (cli_option_table.h): the text of --help, and the parts of the manual page
// karven-cli(1) that name commands, options and exit codes.

#include <string>

std::string CliHelpText();

// The manual page: `pageTemplate` is roff with the lines @SYNOPSIS@,
// @COMMANDS@, @OPTIONS@ and @EXIT_STATUS@, each replaced by its part.
std::string CliManualPage(const std::string& pageTemplate);
