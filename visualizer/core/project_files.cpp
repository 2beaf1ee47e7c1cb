/*
 * Turns chosen paths into changes of the frame state and the Project tree. A new project records
 * its path and makes the file's directory current before opening the bare name, because project
 * files and databases are then read relative to that directory. The name, or the first entry of a
 * project file, decides between source project and database. A refused database returns false
 * before the state moves, which lets the new-project command put back the path and directory. The
 * views are told after the tree has changed.
 */
#include "visualizer/core/project_files.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "progdb/file_probe.h"
#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"

namespace txm::viscore {

namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so a char above 127 must first become
  // unsigned.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

size_t name_start(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string current_directory() {
  // With a null buffer getcwd allocates the result, which must be freed here; on failure it gives
  // null and the directory is an empty string.
  char* cwd = getcwd(nullptr, 0);
  std::string dir = cwd ? cwd : "";
  std::free(cwd);
  return dir;
}

bool is_database_candidate(const std::string& candidate) { return ends_with(lower(candidate), ".db"); }

// The database is checked once before the readers see it; a refused one is
// named by its full path.
bool refused_database(const std::string& candidate) {
  const std::string problem = program_database_problem(candidate);
  if (problem.empty()) return false;
  // rfind with position 0 tests the first character only, so an absolute path is shown as it is
  // and a relative one gets the current directory in front.
  const std::string path = candidate.rfind('/', 0) == 0 ? candidate : current_directory() + "/" + candidate;
  show_message(path + " is not a program database: " + problem);
  return true;
}

}  // namespace

std::string project_path_of(const std::string& chosen_path) {
  size_t start = name_start(chosen_path);
  size_t dot = chosen_path.rfind('.');
  // "/a.b/x.for" becomes "/a.b/x", while "/a.b/x" and "/a/.for" stay whole: the first has its only
  // dot in the directory, the second has it at the start of the name.
  if (dot == std::string::npos || dot <= start) return chosen_path;
  return chosen_path.substr(0, dot);
}

void OnNewProject(FrameState& state, const std::string& chosen_path) {
  const std::string old_path = state.app().project_path;
  state.app().project_path = project_path_of(chosen_path);
  if (progdb::file_readable(state.app().project_path + ".vpr")) {
    show_message("File already exist!");
    return;
  }
  // Both the old directory and the old path are kept until opening has succeeded, for the way back
  // below.
  const std::string old_directory = current_directory();
  size_t start = name_start(chosen_path);
  if (start > 0) {
    std::string dir = chosen_path.substr(0, start - 1);
    // For "/x.for" the directory part is empty and stands for the root. A bare name has start 0
    // and leaves the directory alone.
    VIS_CHECK(chdir(dir.empty() ? "/" : dir.c_str()) == 0);
  }
  if (OpenProjectFile(state, chosen_path.substr(start))) return;
  state.app().project_path = old_path;
  if (!old_directory.empty()) VIS_CHECK(chdir(old_directory.c_str()) == 0);
}

void OnOpenProject(FrameState& state, const std::string& chosen_path) {
  size_t start = name_start(chosen_path);
  size_t dot = chosen_path.rfind('.');
  // The comparison takes the rest of the path after the dot, in exact case, so "p.VPR" and
  // "p.vpr2" are both refused.
  if (dot != std::string::npos && dot >= start && chosen_path.compare(dot + 1, std::string::npos, "vpr") == 0) {
    state.app().project_path = chosen_path;
  } else {
    show_message("Incorrect file extension!");
  }
}

std::string read_project_file_entry(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::string entry;
  // Reading stops at the first ";", or at the end of the file when there is none, so an entry may
  // also span line ends until then.
  std::getline(in, entry, ';');
  return trim(entry);
}

bool OpenProjectFile(FrameState& state, const std::string& name) {
  std::string low = lower(name);
  // A name without any dot also counts as a source project; the tree then gets its two items but
  // no file.
  if (ends_with(low, ".for") || low.find('.') == std::string::npos) {
    state.SetState('P', name);
    state.views().RemoveTrees();
    state.project_tree().AddProjectFile(name, true);
    state.views().ProjectTreeChanged();
  } else {
    const bool project_file = ends_with(low, ".vpr");
    const std::string candidate = project_file ? read_project_file_entry(name) : name;
    if (project_file && ends_with(lower(candidate), ".for")) {
      // A source project: the tree keeps only its two items (it refuses the
      // project file's own name).
      state.project_tree().AddProjectFile(name, true);
      state.views().ProjectTreeChanged();
    } else if (is_database_candidate(candidate)) {
      // This must come before SetState, which overwrites the database name and the flags and
      // starts the readers.
      if (refused_database(candidate)) return false;
      // The base keeps its case.
      state.SetState('D', candidate.substr(0, candidate.size() - 3));
    }
  }

  // ResetAll empties the Output list, so the lines describing the new state can only be added
  // after it.
  state.ResetAll();
  if (state.flags().canAnalyse == 0) state.AddOutputLine("Analyser done");
  if (state.flags().expertDone == 1) state.AddOutputLine("Expert done");
  state.views().CloseSourceDocuments();
  state.views().ShowOutput();
  state.views().ShowProject();
  return true;
}

void OnProjectAdd(FrameState& state, const std::vector<std::string>& chosen_paths) {
  // The tree holds bare names, so two chosen files of the same name in different directories count
  // as one.
  for (const std::string& p : chosen_paths) state.project_tree().AddProjectFile(p.substr(name_start(p)), false);
  state.views().ProjectTreeChanged();
  state.flags().canAnalyse = 1;
}

void OnProjectDelete(FrameState& state, size_t index) {
  // An index outside the list changes nothing, so neither the flag nor the view needs an update.
  if (!state.project_tree().DeleteFile(index)) return;
  if (state.project_tree().Files().empty()) state.flags().canAnalyse = 0;
  state.views().ProjectTreeChanged();
}

}  // namespace txm::viscore
