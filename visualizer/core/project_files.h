// The Project commands without their dialogs: a new project from a chosen
// source, project file or database; an existing .vpr recorded; files added
// to and deleted from the project. The shell shows the dialogs and hands
// over the chosen paths.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/frame_state.h"

namespace txm::viscore {

// The project path of a chosen file: cut at the last "." of its file name
// when that stands after the name's first character; a "." in a directory
// name is never a cut.
std::string project_path_of(const std::string& chosen_path);

// Project > New on the chosen full path. Makes the file's directory
// current, so that its bare name refers to it. "File already exist!" when
// <project path>.vpr exists (the project path has changed then, nothing
// else). A database the project would open that is no program database
// leaves the project path and the current directory as they were.
void OnNewProject(FrameState& state, const std::string& chosen_path);

// Project > Open: a ".vpr" file (extension exactly "vpr") only becomes the
// project path; any other gives "Incorrect file extension!".
void OnOpenProject(FrameState& state, const std::string& chosen_path);

// Makes the named file of the current directory the project. Names are
// told apart without regard to case; the name keeps its own case wherever
// it is used, as Linux file names are case-sensitive. A database named
// that exists but is no program database is checked before any reader
// runs: "<path> is not a program database: <reason>", and false with
// nothing changed.
bool OpenProjectFile(FrameState& state, const std::string& name);

// Project > Add: the file names of the chosen paths join the tree where it
// takes them; Analizer is offered.
void OnProjectAdd(FrameState& state, const std::vector<std::string>& chosen_paths);

// Project > Delete of the file at the index; Analizer is withdrawn when no
// file is left.
void OnProjectDelete(FrameState& state, size_t index);

// The first entry of a project file: its text before the first ";", without
// the blanks and line ends around it; empty when it cannot be read.
std::string read_project_file_entry(const std::string& path);

}  // namespace txm::viscore
