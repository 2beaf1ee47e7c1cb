// What the Project tree holds: "Project", under it "Source files", under
// that one bare file name per project source in tree order. The tree bar
// shows it; the tool chain takes the project's files from it.
#pragma once

#include <string>
#include <vector>

namespace txm::viscore {

class ProjectTree {
 public:
  // True while "Project" and "Source files" are there.
  bool HasRoot() const { return has_root_; }
  const std::vector<std::string>& Files() const { return files_; }
  // Both items and the files gone.
  void Clear();

  // A source of a project: with reset the tree is emptied first; the two
  // items are made when missing. The name is taken as passed when its
  // extension (after the last ".") is "for", "f" or "f90" in any case and
  // the tree does not hold it yet (case-sensitive); false otherwise.
  bool AddProjectFile(const std::string& name, bool reset);
  // The files of a database, every extension shown; false at the first name
  // that repeats one already there ("Incorrect data base"), keeping those
  // before it.
  bool FillProject(const std::vector<std::string>& names);
  // Removes the file at the index; false when there is none.
  bool DeleteFile(size_t index);

 private:
  bool has_root_ = false;
  std::vector<std::string> files_;
};

}  // namespace txm::viscore
