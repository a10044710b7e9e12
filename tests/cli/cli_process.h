#pragma once
// The real karven-cli as a child process over the simulated ports, for what
// only a process shows: signals, closed pipes, a terminal's width. Its
// standard output goes to a pipe or to a pseudo-terminal, standard input
// and standard error to pipes; every wait is bounded, and a child still running when the test
// ends is killed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TChildStatus {
  bool Exited = false;  // false: killed by a signal, or still running at the deadline
  int Code = -1;        // the exit status when it exited
  int Signal = 0;       // the signal that killed it
};

class TCliProcess {
public:
  // File: standard output is the file `outputFile` (made or emptied);
  // Closed: the child starts with standard output closed.
  enum class TOutput { Pipe, Terminal, File, Closed };

  // Starts the tests' build of `karven-cli --sim ARGS` (sim_report_main.cpp)
  // in a process group of its own, with the simulation's report and its
  // temporary files (and its home) in `folder`. A terminal output has
  // `columns` columns.
  TCliProcess(const std::vector<std::string>& args, const std::filesystem::path& folder, TOutput output = TOutput::Pipe,
              int columns = 80, const std::filesystem::path& outputFile = {});
  ~TCliProcess();
  TCliProcess(const TCliProcess&) = delete;
  TCliProcess& operator=(const TCliProcess&) = delete;

  // Reads standard output until it holds `text`; false at the deadline or
  // at its end without it.
  bool ReadOutputUntil(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Everything read from standard output so far.
  const std::string& Output() const { return Output_; }
  // Closes the reading end: the child's next write meets a closed pipe.
  void CloseOutput();
  // Standard input is a pipe: this writes to it, then closes it.
  void GiveInput(const std::string& text);

  void Signal(int signal) const;
  // To every process of the child's group, as a terminal's Ctrl+C does.
  void SignalGroup(int signal) const;

  // Waits for the end, reading the output meanwhile; kills the child at the
  // deadline. Standard error is complete after this.
  TChildStatus Wait(std::chrono::milliseconds limit = std::chrono::seconds(30));
  const std::string& Errors() const { return Errors_; }

  // The simulation's report: one line per board, as the run left it.
  std::string Report() const;

private:
  // Reads what is there from both outputs, waiting at most `limit`.
  void Pump(std::chrono::milliseconds limit);

  std::filesystem::path Folder_;
  int Pid_ = -1;
  int Out_ = -1;
  int Err_ = -1;
  int In_ = -1;
  bool Reaped_ = false;
  std::string Output_;
  std::string Errors_;
};

// The HEX text of `words` program words, none of them erased (0xFFFF), so
// that the simulation's count of used words tells how far a write came.
std::string ProgramText(int words);
