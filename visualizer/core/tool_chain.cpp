/*
 * Carries a Tools command from its menu handler to its last tool without waiting. A handler claims
 * the chain with begin, moves to the project directory and starts a process with run_tool; Poll
 * later sees the process end, and step_done picks the done function from command_ and phase_. That
 * function reports the outcome and either starts the next step or calls finish. A tool that cannot
 * be started goes through the same done function with a not_started result, so failures share one
 * way out.
 */
#include "visualizer/core/tool_chain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "visualizer/core/messages.h"
#include "visualizer/core/read_control.h"

namespace txm::viscore {

namespace {

const char kAnalizerComplete[] = "================Complete===========================";
const char kComplete[] = "===================Complete=======================";
const char kNotParallel[] = "======Complete, not parallel=======================";
const char kNoComments[] = "======== No comments========================";

void remove_file(const std::string& name) { std::remove(name.c_str()); }

// The kind stays at its default, not_started, so exited_with is false for any code and the done
// functions take their error branch.
ToolResult not_started(const std::string& why) {
  ToolResult r;
  r.error = why;
  return r;
}

}  // namespace

// For "/home/u/prog" this gives "/home/u". Both "prog" and "/prog" give an empty string, so a
// caller that must tell them apart has to look for the slash itself, as enter_project_directory
// does.
std::string ToolChain::project_directory() const {
  const std::string& path = state_.app().project_path;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ToolChain::project_name() const {
  const std::string& path = state_.app().project_path;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes the directory of the whole process. It has to come before the deletions and run_tool,
// which use names relative to the project directory.
void ToolChain::enter_project_directory() {
  const std::string& path = state_.app().project_path;
  // A project path without a directory names a project of the current one.
  if (path.find('/') == std::string::npos) return;
  std::string dir = project_directory();
  // A project at the root of the file system has "/" as its directory.
  VIS_CHECK(chdir(dir.empty() ? "/" : dir.c_str()) == 0);
}

// Refuses while another command runs and changes nothing then. A command of several steps sets
// phase_ itself after this call.
bool ToolChain::begin(Command c) {
  if (Busy()) return false;
  command_ = c;
  phase_ = Phase::single;
  state_.set_busy(true);
  return true;
}

// Must come last in a command: once command_ is none, Busy is false and the next command may
// begin.
void ToolChain::finish() {
  command_ = Command::none;
  state_.set_busy(false);
}

// The directory and the name are joined without a separator, so tools_dir must end in a slash.
std::string ToolChain::command_line_of(const std::string& executable, const std::vector<std::string>& args) const {
  return display_command_line(state_.app().tools_dir + executable, args);
}

bool ToolChain::run_tool(const std::string& executable, const std::vector<std::string>& args,
                         const std::string& display_name, bool show_line_first) {
  state_.set_tool_name(display_name);
  // Kept after the start because parser_done shows the line once the file has been parsed.
  running_line_ = command_line_of(executable, args);
  if (show_line_first) state_.AddOutputLine(running_line_);
  // The process's current directory is the project directory by now.
  char* cwd = getcwd(nullptr, 0);
  // getcwd allocates the buffer itself when given null, hence the free below. If it fails, "."
  // leaves the child in the same directory.
  std::string dir = cwd ? cwd : ".";
  std::free(cwd);
  return process_.Start(state_.app().tools_dir + executable, args, dir);
}

bool ToolChain::Poll() {
  if (!Busy()) return false;
  if (process_.Poll()) return true;
  // step_done gets a reference to the process's own result, which the next Start overwrites, so a
  // done function has to read it before it starts another tool.
  step_done(process_.Result());
  // The done function may have started the next step, so the command can still be running although
  // this tool has ended.
  return Busy();
}

void ToolChain::step_done(const ToolResult& r) {
  switch (command_) {
    case Command::analizer:
      if (phase_ == Phase::parser) parser_done(r);
      else if (phase_ == Phase::merrow) merrow_done(r);
      else sorvik_done(r);
      break;
    case Command::expert:
      expert_done(r);
      break;
    case Command::generator:
      generator_done(r);
      break;
    case Command::insert:
      insert_done(r);
      break;
    case Command::none:
      break;
  }
}

// Analizer.

bool ToolChain::OnToolsAnalizer() {
  if (Busy() || state_.app().project_path.empty()) return false;
  begin(Command::analizer);
  enter_project_directory();
  std::string name = project_name();
  // Every analysis starts from a new database, which the front end creates.
  remove_file(name + ".db");
  remove_file(name + ".proj");
  state_.AddOutputLine("Parser...");
  state_.StartToolTimer("Parser");
  phase_ = Phase::parser;
  next_file_ = 0;
  return next_parser();
}

// Starts the parser on the next project file, or goes on to Merrow after the
// last. False when the command has ended.
bool ToolChain::next_parser() {
  const std::vector<std::string>& files = state_.project_tree().Files();
  // next_file_ moves on before the parser runs. With two files it goes 0, 1, 2, and the third call
  // finds no file left and starts Merrow; a project without files goes there at once.
  if (next_file_ >= files.size()) {
    state_.AddOutputLine(kAnalizerComplete);
    state_.StopToolTimer();
    return start_merrow();
  }
  std::vector<std::string> args = {"-lgstd", "-a", project_name() + ".proj", files[next_file_++]};
  if (!run_tool("parse", args, "Parser", false)) {
    parser_done(not_started(process_.Result().error));
    return Busy();
  }
  return true;
}

void ToolChain::parser_done(const ToolResult& r) {
  if (r.exited_with(0)) {
    // Shown before next_parser, which overwrites running_line_ with the next file's command.
    state_.AddOutputLine(running_line_);
    next_parser();
    return;
  }
  state_.AddOutputLine("Error Parser");
  state_.views().ShowOutput();
  state_.StopToolTimer();
  finish();
}

bool ToolChain::start_merrow() {
  phase_ = Phase::merrow;
  state_.AddOutputLine("Analyser...");
  std::vector<std::string> args = {project_name() + ".proj"};
  state_.AddOutputLine(command_line_of("Merrow", args));
  state_.StartToolTimer("Merrow");
  if (!run_tool("Merrow", args, "Merrow", false)) {
    merrow_done(not_started(process_.Result().error));
    return Busy();
  }
  return true;
}

void ToolChain::merrow_done(const ToolResult& r) {
  if (!r.exited_with(0)) {
    state_.AddOutputLine("Error Analyzer");
    state_.views().ShowOutput();
    state_.StopToolTimer();
    finish();
    return;
  }
  state_.AddOutputLine(kAnalizerComplete);
  state_.StopToolTimer();
  start_sorvik();
}

bool ToolChain::start_sorvik() {
  phase_ = Phase::sorvik;
  std::vector<std::string> args = {project_name()};
  state_.AddOutputLine(command_line_of("Sorvik", args));
  state_.StartToolTimer("Expert analyzer");
  if (!run_tool("Sorvik", args, "Expert analyzer", false)) {
    sorvik_done(not_started(process_.Result().error));
    return Busy();
  }
  return true;
}

void ToolChain::sorvik_done(const ToolResult& r) {
  if (r.exited_with(0)) {
    state_.AddOutputLine(kAnalizerComplete);
    // The front end's work file of a source: its name up to the first ".".
    for (const std::string& f : state_.project_tree().Files()) remove_file(f.substr(0, f.find('.')) + ".dep");
    state_.SetState('A', project_name());
    state_.views().ShowProject();
  } else {
    state_.AddOutputLine("Error Depends Analyser");
  }
  state_.StopToolTimer();
  state_.views().ShowOutput();
  finish();
}

// Expert.

bool ToolChain::OnToolsExpert() {
  if (!begin(Command::expert)) return false;
  enter_project_directory();
  state_.AddOutputLine("Expert...");
  state_.StartToolTimer("Expert");
  if (!run_tool("TXM_xp", {state_.app().db_name}, "Expert", true)) {
    expert_done(not_started(process_.Result().error));
    return false;
  }
  return true;
}

void ToolChain::expert_done(const ToolResult& r) {
  if (r.exited_with(0)) {
    CReadControl control;
    control.ReadTable(state_.app().db_name, "pvers");
    int first_id = 0;
    int cursor = 0;
    // The count in the output line is what GetFirstVersion returns for the pvers table; the exit
    // code just says whether the tool succeeded.
    int n = control.GetFirstVersion("pvers", first_id, cursor);
    control.Clear();
    if (n > 0) state_.views().SetVersionCount(first_id);
    state_.AddOutputLine("Created " + std::to_string(n) + " parallel versions");
    state_.SetState('E', state_.app().db_name);
    state_.AddOutputLine(kComplete);
  } else {
    state_.AddOutputLine("Error Expert");
  }
  state_.StopToolTimer();
  state_.views().ShowOutput();
  finish();
}

// Generator.

bool ToolChain::OnToolsGenerator(const std::string& scheme) {
  if (!begin(Command::generator)) return false;
  enter_project_directory();
  state_.AddOutputLine("Generator...");
  state_.StartToolTimer("Generator");
  if (!run_tool("Tolvane", {state_.app().db_name + ".db", scheme}, "Generator", true)) {
    generator_done(not_started(process_.Result().error));
    return false;
  }
  return true;
}

void ToolChain::generator_done(const ToolResult& r) {
  // Exit code 1 is a finished run too, one whose result is not parallel. A signal or a failed
  // start matches neither test and ends as an error.
  if (r.exited_with(0)) state_.AddOutputLine(kComplete);
  else if (r.exited_with(1)) state_.AddOutputLine(kNotParallel);
  else state_.AddOutputLine("Error Generator");
  state_.StopToolTimer();
  state_.views().ShowOutput();
  finish();
}

// Insert comments.

bool ToolChain::OnToolsCommentInsertion() {
  if (!begin(Command::insert)) return false;
  enter_project_directory();
  state_.AddOutputLine("Insert comments...");
  if (!run_tool("Quillon", {state_.app().db_name}, "Insert comments", true)) {
    insert_done(not_started(process_.Result().error));
    return false;
  }
  return true;
}

void ToolChain::insert_done(const ToolResult& r) {
  // A signal or a failed start is never taken for a complete run: that
  // would drop the database with the user's comments in it.
  if (r.kind != ToolResult::exited || r.exit_code < 0) {
    state_.AddOutputLine("Error Insert comments");
    state_.views().ShowOutput();
  } else if (r.exit_code == 1) {
    state_.AddOutputLine(kNoComments);
    state_.views().ShowOutput();
  } else {
    state_.AddOutputLine(kComplete);
    state_.SetState('I', std::string());
    state_.ResetAll();
    // The trees of the database about to go: the units' lines no longer
    // match the sources. The Project tree is drawn again from the project.
    state_.views().RemoveTrees();
    state_.views().ProjectTreeChanged();
    state_.views().CloseSourceDocuments();
    // The database is deleted after the views have been told to drop the trees built from it. Its
    // name comes from project_path, so an empty path must delete nothing rather than a file called
    // ".db".
    if (VIS_CHECK(!state_.app().project_path.empty())) remove_file(project_name() + ".db");
    state_.views().ShowOutput();
    state_.views().ShowProject();
  }
  finish();
}

}  // namespace txm::viscore
