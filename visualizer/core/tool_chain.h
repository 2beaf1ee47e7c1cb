// The Tools commands: Analizer (parse per project file, Merrow, Sorvik),
// Expert (TXM_xp), Generator (Tolvane) and Insert comments (Quillon). One
// command runs at a time, one tool at a time; a command is started and then
// polled (the window's timer calls Poll), so the window never waits on a
// tool. Every step's outcome is a line of the Output list.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/frame_state.h"
#include "visualizer/core/tool_process.h"

namespace txm::viscore {

class ToolChain {
 public:
  // Tools are taken from the state's tools directory.
  explicit ToolChain(FrameState& state) : state_(state) {}

  // Each returns true when the command runs on (Poll then carries it to
  // its end) and false when it ended at once or was refused (another
  // command running, an empty project path for Analizer).
  bool OnToolsAnalizer();
  bool OnToolsExpert();
  // The scheme is the pvers name the user chose in the generator dialog.
  bool OnToolsGenerator(const std::string& scheme);
  bool OnToolsCommentInsertion();

  // Carries the running command on; true while it runs. Never waits.
  bool Poll();
  bool Busy() const { return command_ != Command::none; }

  // Texts every command derives from the project path.
  std::string project_directory() const;
  std::string project_name() const;

 private:
  enum class Command { none, analizer, expert, generator, insert };
  enum class Phase { parser, merrow, sorvik, single };

  bool begin(Command c);
  void finish();
  // Starts a step; false when it could not be started.
  bool run_tool(const std::string& executable, const std::vector<std::string>& args,
                const std::string& display_name, bool show_line_first);
  std::string command_line_of(const std::string& executable, const std::vector<std::string>& args) const;
  void enter_project_directory();

  bool next_parser();
  void parser_done(const ToolResult& r);
  bool start_merrow();
  void merrow_done(const ToolResult& r);
  bool start_sorvik();
  void sorvik_done(const ToolResult& r);
  void expert_done(const ToolResult& r);
  void generator_done(const ToolResult& r);
  void insert_done(const ToolResult& r);
  void step_done(const ToolResult& r);

  FrameState& state_;
  ToolProcess process_;
  Command command_ = Command::none;
  Phase phase_ = Phase::single;
  size_t next_file_ = 0;
  std::string running_line_;  // the step's command line as shown
};

}  // namespace txm::viscore
