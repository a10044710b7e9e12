#include "app/cli/cli_help.h"

#include "app/cli/cli_option_table.h"
#include "engine/controller_names.h"
#include "karven_version.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

constexpr std::size_t Width = 79;

// `text` from column `at` on, wrapped at word ends, each further line
// starting at column `indent`; ends with a line feed.
std::string Wrapped(const std::string& text, std::size_t at, std::size_t indent) {
  std::istringstream words(text);
  std::string out;
  std::string word;
  std::size_t column = at;
  bool first = true;
  while (words >> word) {
    if (!first && column + 1 + word.size() > Width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  return out + "\n";
}

// Two columns: `left` padded to `column`, then `right` wrapped.
std::string Row(const std::string& left, const std::string& right, std::size_t column) {
  std::string line = "  " + left;
  if (line.size() + 1 > column) return line + "\n" + std::string(column, ' ') + Wrapped(right, column, column);
  line.resize(column, ' ');
  return line + Wrapped(right, column, column);
}

std::string OptionTitle(const TCliOptionRow& row) {
  std::string title = row.Alias ? std::string(row.Alias) + ", " + row.Name : row.Name;
  return row.Value ? title + " " + row.Value : title;
}

std::string HelpUsage() {
  std::size_t longest = 0;
  for (const TCliUsage& usage : CliUsages()) longest = std::max(longest, std::string(usage.Arguments).size());
  std::string text = "Usage: karven-cli [OPTIONS] COMMAND ...\n";
  for (const TCliUsage& usage : CliUsages()) text += Row(usage.Arguments, usage.Does, longest + 4);
  return text;
}

std::string HelpOptions() {
  std::string text = "Options:\n";
  for (const TCliOptionRow& row : CliOptionTable()) text += Row(OptionTitle(row), row.Help, 18);
  return text;
}

std::string HelpExitCodes() {
  std::string text = "Exit codes:\n";
  for (const TCliExitRow& exit : CliExitCodes())
    text += Row(std::to_string(static_cast<int>(exit.Code)), exit.Means, 7);
  return text + "With several ports the exit code is that of the first port, in the order\ngiven, that failed.\n";
}

// roff: a minus is \-, a backslash \e; a line must not start with a dot.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '-') out += "\\-";
    else if (c == '\\') out += "\\e";
    else out += c;
  }
  return out;
}

// A sentence from the help's lower-case fragment.
std::string Sentence(const std::string& text) {
  std::string out = text;
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out + ".";
}

// A synopsis line: what is typed as it is in bold, what stands for a name
// (FILE, PORT, OUT.hex) in italics.
std::string ManualUsage(const std::string& arguments) {
  std::istringstream words(arguments);
  std::string text = "\\fBkarven-cli\\fR [\\fIoptions\\fR]";
  std::string word;
  while (words >> word) {
    const bool name = word[0] >= 'A' && word[0] <= 'Z';
    text += (name ? " \\fI" : " \\fB") + Roff(word) + "\\fR";
  }
  return text + "\n.br\n";
}

std::string ManualSynopsis() {
  std::string text;
  for (const TCliUsage& usage : CliUsages()) text += ManualUsage(usage.Arguments);
  return text;
}

std::string ManualCommands() {
  std::string text;
  for (const TCliCommandRow& command : CliCommands())
    text += ".TP\n.B " + std::string(command.Name) + (command.TakesFile ? " \\fIFILE\\fR" : "") + "\n" +
            Roff(command.Does) + "\n";
  return text;
}

std::string ManualOptions() {
  std::string text;
  for (const TCliOptionRow& row : CliOptionTable()) {
    text += ".TP\n.B " + Roff(row.Alias ? std::string(row.Alias) + ", " + row.Name : row.Name);
    if (row.Value) text += " \\fI" + std::string(row.Value) + "\\fR";
    text += "\n" + Roff(Sentence(row.Help)) + "\n";
  }
  return text;
}

std::string ManualExitStatus() {
  std::string text;
  for (const TCliExitRow& exit : CliExitCodes())
    text += ".TP\n.B " + std::to_string(static_cast<int>(exit.Code)) + "\n" + Roff(exit.Means) + "\n";
  return text + ".PP\nWith several ports the exit status is that of the first port, in the order given, that failed.\n";
}

// The template's prose names the controllers through @CONTROLLERS@ and
// @FAMILIES@ and the version through @PROJECT_VERSION@, wherever in a line
// they stand.
std::string WithMarksFilled(std::string line) {
  for (const auto& [mark, text] : {std::pair<std::string, std::string>{"@CONTROLLERS@", ControllerList()},
                                   std::pair<std::string, std::string>{"@FAMILIES@", ControllerFamilies()},
                                   std::pair<std::string, std::string>{"@PROJECT_VERSION@", KARVEN_VERSION}})
    for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + text.size()))
      line.replace(at, mark.size(), text);
  return line;
}

}  // namespace

std::string CliHelpText() {
  return Wrapped("karven-cli - program the flash and EEPROM of an " + ControllerList() +
                     " in system over the modem-control lines of a serial port (DTR, RTS, break, CTS).",
                 0, 0) +
         "\n" + HelpUsage() +
         "\nFILE is an AVR assembler object file (.obj) or an Intel HEX file; the\n"
         "content decides, not the name. It is read once, before any port is opened,\n"
         "and must be a regular file of at most 8 MiB; - reads it from standard input.\n\n" +
         HelpOptions() +
         "\nExamples:\n"
         "  karven-cli program firmware.hex --port COM1 --port COM2 --log line3.log\n"
         "  karven-cli --sim info --port COM1\n\n"
         "Ctrl+C, SIGTERM and SIGHUP stop a run at the next word, put the lines to\n"
         "level 0, close the port and write the log line. A second one, half a second\n"
         "or more after the first was acknowledged, ends the program at once.\n\n" +
         HelpExitCodes() + "\nMore in the manual page: man karven-cli\n";
}

std::string CliManualPage(const std::string& pageTemplate) {
  std::istringstream lines(pageTemplate);
  std::string page;
  std::string line;
  while (std::getline(lines, line)) {
    line = WithMarksFilled(line);
    if (line == "@SYNOPSIS@") page += ManualSynopsis();
    else if (line == "@COMMANDS@") page += ManualCommands();
    else if (line == "@OPTIONS@") page += ManualOptions();
    else if (line == "@EXIT_STATUS@") page += ManualExitStatus();
    else page += line + "\n";
  }
  return page;
}
