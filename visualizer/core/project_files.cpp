#include "visualizer/core/project_files.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "progdb/file_probe.h"
#include "visualizer/core/messages.h"

namespace txm::viscore {

namespace {

std::string lower(std::string s) {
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

// A database candidate names <base>.db; the base keeps its case.
void open_database_candidate(FrameState& state, const std::string& candidate) {
  if (!ends_with(lower(candidate), ".db")) return;
  state.SetState('D', candidate.substr(0, candidate.size() - 3));
}

}  // namespace

std::string project_path_of(const std::string& chosen_path) {
  size_t start = name_start(chosen_path);
  size_t dot = chosen_path.rfind('.');
  if (dot == std::string::npos || dot <= start) return chosen_path;
  return chosen_path.substr(0, dot);
}

void OnNewProject(FrameState& state, const std::string& chosen_path) {
  state.app().project_path = project_path_of(chosen_path);
  if (progdb::file_readable(state.app().project_path + ".vpr")) {
    show_message("File already exist!");
    return;
  }
  size_t start = name_start(chosen_path);
  if (start > 0) {
    std::string dir = chosen_path.substr(0, start - 1);
    VIS_CHECK(chdir(dir.empty() ? "/" : dir.c_str()) == 0);
  }
  OpenProjectFile(state, chosen_path.substr(start));
}

void OnOpenProject(FrameState& state, const std::string& chosen_path) {
  size_t start = name_start(chosen_path);
  size_t dot = chosen_path.rfind('.');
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
  std::getline(in, entry, ';');
  return trim(entry);
}

void OpenProjectFile(FrameState& state, const std::string& name) {
  std::string low = lower(name);
  if (ends_with(low, ".for") || low.find('.') == std::string::npos) {
    state.SetState('P', name);
    state.views().RemoveTrees();
    state.project_tree().AddProjectFile(name, true);
    state.views().ProjectTreeChanged();
  } else if (ends_with(low, ".vpr")) {
    std::string entry = read_project_file_entry(name);
    if (ends_with(lower(entry), ".for")) {
      // A source project: the tree keeps only its two items (it refuses the
      // project file's own name).
      state.project_tree().AddProjectFile(name, true);
      state.views().ProjectTreeChanged();
    } else {
      open_database_candidate(state, entry);
    }
  } else {
    open_database_candidate(state, name);
  }

  state.ResetAll();
  if (state.flags().canAnalyse == 0) state.AddOutputLine("Analyser done");
  if (state.flags().expertDone == 1) state.AddOutputLine("Expert done");
  state.views().CloseSourceDocuments();
  state.views().ShowOutput();
  state.views().ShowProject();
}

void OnProjectAdd(FrameState& state, const std::vector<std::string>& chosen_paths) {
  for (const std::string& p : chosen_paths) state.project_tree().AddProjectFile(p.substr(name_start(p)), false);
  state.views().ProjectTreeChanged();
  state.flags().canAnalyse = 1;
}

void OnProjectDelete(FrameState& state, size_t index) {
  if (!state.project_tree().DeleteFile(index)) return;
  if (state.project_tree().Files().empty()) state.flags().canAnalyse = 0;
  state.views().ProjectTreeChanged();
}

}  // namespace txm::viscore
