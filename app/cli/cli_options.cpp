#include "app/cli/cli_options.h"

#include "app/cli/cli_option_table.h"

#include <utility>

namespace {

const TCliCommandRow* FindCommand(const std::string& word) {
  for (const TCliCommandRow& c : CliCommands())
    if (word == c.Name) return &c;
  return nullptr;
}

// The table's entry for an option as given, "--port", "--port=COM1" or "-h";
// null for one the table does not know. "-" and "--" are no options.
const TCliOptionRow* FindOption(const std::string& arg) {
  for (const TCliOptionRow& row : CliOptionTable()) {
    if (!row.Flag && !row.Take) continue;
    const std::string name(row.Name);
    if (arg == name || (row.Alias && arg == row.Alias)) return &row;
    if (row.Take && arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) return &row;
  }
  return nullptr;
}

// An option's value, as "--port COM1" or "--port=COM1"; advances `i` past
// the value. nullopt (and `error` set) when the value is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                                       std::string& error) {
  const std::string& arg = args[i];
  if (arg.size() > name.size()) return arg.substr(name.size() + 1);
  if (i + 1 >= args.size() || args[i + 1].empty()) {
    error = name + " needs a value";
    return std::nullopt;
  }
  return args[++i];
}

// The table's refusal of `row` given with `command`.
std::string Misplaced(const TCliOptionRow& row, const TCliCommandRow& command) {
  std::string text;
  for (const char* p = row.Misplaced; *p; ++p) {
    if (p[0] == '%' && p[1] == 'o') text += row.Name;
    else if (p[0] == '%' && p[1] == 'c') text += command.Name;
    else text += *p;
    if (p[0] == '%' && (p[1] == 'o' || p[1] == 'c')) ++p;
  }
  return text;
}

// The options given, each with the commands the table lets it go with.
std::string CheckCommands(const std::vector<const TCliOptionRow*>& given, const TCliCommandRow& command) {
  for (const TCliOptionRow& row : CliOptionTable())
    for (const TCliOptionRow* g : given)
      if (g == &row && !(row.Commands & CommandBit(command.Command))) return Misplaced(row, command);
  return "";
}

// What options say about each other, and what each command needs.
std::string CheckRelations(const TCliOptions& o, const TCliCommandRow& command) {
  if (o.KeepEeprom && o.Eeprom) return "--keep-eeprom goes with program FILE";
  if (o.LoseEeprom && !o.KeepEeprom) return "--lose-eeprom goes with --keep-eeprom";
  if (o.LogFile && *o.LogFile == "-") return "--log needs a file name: the log is not written to standard output";
  if (o.Json && o.Command == TCliCommand::Read && o.File == "-")
    return "--json and read - would both write to standard output";
  if (o.Command == TCliCommand::Ports) return "";
  if (o.Ports.empty()) return std::string(command.Name) + " needs --port";
  if (o.FastLink && o.FtdiLink) return "--fast and --ftdi are two ways of programming: give one";
  if (o.Command == TCliCommand::Read && o.Ports.size() > 1)
    return "read takes one --port: each board would write the same file";
  // "COM1" and "com1" are one port, and two engines on it would fight.
  for (std::size_t i = 0; i < o.Ports.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (SamePortName(o.Ports[i], o.Ports[j])) return "port " + o.Ports[i] + " is given twice";
  return "";
}

// The checks that need the whole line.
std::string CheckCombination(const TCliOptions& o, const std::vector<const TCliOptionRow*>& given,
                             const TCliCommandRow& command, bool fileGiven) {
  if (command.TakesFile && !fileGiven) return std::string(command.Name) + " needs a file name";
  if (std::string misplaced = CheckCommands(given, command); !misplaced.empty()) return misplaced;
  return CheckRelations(o, command);
}

}  // namespace

TCliParse ParseCliArguments(const std::vector<std::string>& args) {
  TCliParse parse;
  TCliOptions& o = parse.Options;
  const TCliCommandRow* command = nullptr;
  std::vector<const TCliOptionRow*> given;
  bool fileGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size() && parse.Error.empty(); ++i) {
    const std::string& arg = args[i];
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      // A command, then its file: "-" is standard input or output, and
      // after "--" a name may start with '-'.
      if (!command) {
        command = FindCommand(arg);
        if (!command) parse.Error = "unknown command " + arg;
        else o.Command = command->Command;
      } else if (command->TakesFile && !fileGiven) {
        o.File = arg;
        fileGiven = true;
      } else {
        parse.Error = "unexpected argument " + arg;
      }
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (const TCliOptionRow* row = FindOption(arg)) {
      given.push_back(row);
      if (row->Flag) o.*(row->Flag) = true;
      else if (auto value = OptionValue(args, i, row->Name, parse.Error)) row->Take(o, std::move(*value));
    } else {
      parse.Error = "unknown option " + arg;
    }
  }
  if (!parse.Error.empty() || o.Help || o.Version) return parse;
  if (!command) parse.Error = "no command given";
  else parse.Error = CheckCombination(o, given, *command, fileGiven);
  return parse;
}
