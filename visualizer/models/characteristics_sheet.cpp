/*
 * Carries a settings dialog from its showing to the settings that a list is built from. Show
 * renews the working copies from the confirmed ones, which is why a cancel has nothing to undo.
 * Opening the versions page loads the combo boxes and either restores the confirmed versions or
 * starts with the best one. OK checks the depth, takes the working copies over and clears the
 * flags of disabled controls. Settings then gathers the result, with the best version standing in
 * when the versions page was offered but not opened.
 */
#include "visualizer/models/characteristics_sheet.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "visualizer/core/messages.h"

namespace txm::vismodels {

namespace {

// The flag each enabling-dependent control sets.
struct ControlFlag {
  int control;
  int flag;
};
// Flags without an entry here, such as 0, 8 and 9, pass through as the user set them.
constexpr ControlFlag control_flags[] = {{IDC_SEQ_TIME, 1}, {IDC_PAR_TIME, 2}, {IDC_SPEED_UP, 3},  {IDC_COM_TIME, 4},
                                         {IDC_PARALLEL, 5}, {IDC_TIGHTLY, 6},  {IDC_DEPENDENCY, 7}, {IDC_PARAMETERS, 10}};

// "12 " gives 12, while "12a" and "1.5" fail and leave out unchanged.
bool parse_int(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  while (*end == ' ') ++end;
  // Both range tests are needed: where long is wider than int, a value can fit long and not int;
  // where they are the same size, only ERANGE tells of an overflow.
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

void CCharacteristicsPropSheet::Show(bool expert_done) {
  expert_done_ = expert_done;
  work_versions_page_ = expert_done;
  if (applied_) {
    work_general_ = general_;
  } else {
    work_general_ = GeneralPage();
    // The filter survives the return to defaults, because SetFilter can set it without the sheet.
    work_general_.filter = general_.filter;
  }
  work_versions_ = versions_;
  work_versions_.shown = false;
}

// Goes by the working mode, not the confirmed one, so the answer changes as soon as the user
// switches between units and loops.
bool CCharacteristicsPropSheet::Enabled(int control) const {
  const bool loops = work_general_.pu_mode == 1;
  switch (control) {
    case IDC_SEQ_TIME:
    case IDC_PAR_TIME:
    case IDC_SPEED_UP:
    case IDC_COM_TIME:
      return expert_done_;
    case IDC_PARALLEL:
      return expert_done_ && loops;
    case IDC_TIGHTLY:
    case IDC_DEPENDENCY:
      return loops;
    case IDC_PARAMETERS:
      return !loops;
    default:
      return true;
  }
}

// Clears the entries but leaves the fields' texts, which OpenVersionsPage looks up again in the
// new entries. An empty name marks the end of each table.
void CCharacteristicsPropSheet::fill_combo_lists() {
  VersionsPage& p = work_versions_;
  p.scheme.entries.clear();
  p.task.entries.clear();
  p.machine.entries.clear();
  int id = -1;
  for (int i = 0;; ++i) {
    std::string name = params_.GetScheme(i, id);
    if (name.empty()) break;
    p.scheme.Add(name, id);
  }
  for (int i = 0;; ++i) {
    std::string name = params_.GetVariant(i, id);
    if (name.empty()) break;
    p.task.Add(name, id);
  }
  for (int i = 0;; ++i) {
    std::string name = params_.GetMachine(i, id);
    if (name.empty()) break;
    p.machine.Add(name, id);
  }
}

void CCharacteristicsPropSheet::fill_grids(int scheme_id, int grid_to_select) {
  std::vector<int> ids;
  for (int g = params_.GetFirstGridOfVersion(scheme_id); g != -1; g = params_.GetNextGridOfVersion(scheme_id)) {
    // A grid id that comes up again is kept once, at its first place.
    if (std::find(ids.begin(), ids.end(), g) == ids.end()) ids.push_back(g);
  }
  ComboField& grid = work_versions_.grid;
  grid.Clear();
  // Each entry keeps its own grid id, so a grid without a text shifts no other.
  for (int g : ids) {
    std::string text = params_.GetGridText(g);
    if (!text.empty()) grid.Add(text, g);
  }
  int pos = 0;
  if (grid_to_select != -1) {
    pos = -1;
    for (size_t i = 0; i < grid.entries.size(); ++i)
      if (grid.entries[i].data == grid_to_select) pos = static_cast<int>(i);
    if (!VIS_CHECK(pos >= 0)) pos = 0;
  }
  // Without entries Select refuses, and the field stays empty as Clear left it.
  grid.Select(pos);
}

void CCharacteristicsPropSheet::OpenVersionsPage() {
  if (!work_versions_page_) return;
  VersionsPage& p = work_versions_;
  p.shown = true;
  fill_combo_lists();
  // Versions confirmed earlier are shown again; otherwise the list starts over with the best
  // version as its one entry.
  if (applied_ && !p.versions.empty()) {
    p.selected_version = 0;
    p.scheme.Select(p.scheme.Find(p.scheme.text));
    fill_grids(p.versions.back().scheme, p.versions.back().grid);
    p.task.Select(p.task.Find(p.task.text));
    p.machine.Select(p.machine.Find(p.machine.text));
    return;
  }
  p.versions.clear();
  p.selected_version = -1;
  int scheme = -1, grid = -1, variant = -1, machine = -1;
  params_.FindBestVersion(scheme, grid, variant, machine);
  auto select_id = [](ComboField& c, int id) {
    // An id that is not among the entries selects the first one.
    int pos = 0;
    for (size_t i = 0; i < c.entries.size(); ++i)
      if (c.entries[i].data == id) pos = static_cast<int>(i);
    c.Select(pos);
  };
  select_id(p.scheme, scheme);
  select_id(p.task, variant);
  select_id(p.machine, machine);
  const int scheme_id = p.scheme.selected >= 0 ? p.scheme.entries[static_cast<size_t>(p.scheme.selected)].data : -1;
  // The best grid goes with the best scheme. If the box fell back to another scheme, -1 selects
  // the first of that scheme's grids instead.
  fill_grids(scheme_id, scheme_id == scheme ? grid : -1);
  OnAdd();
}

// The grids depend on the scheme, so a new one reloads them and selects the first. A position out
// of range changes nothing.
void CCharacteristicsPropSheet::OnSelchangeScheme(int pos) {
  if (!work_versions_.scheme.Select(pos)) return;
  fill_grids(work_versions_.scheme.entries[static_cast<size_t>(pos)].data, -1);
}

// The scheme has to stay first, because the list takes a title up to its first comma as the
// scheme's name.
std::string CCharacteristicsPropSheet::description() const {
  const VersionsPage& p = work_versions_;
  return p.scheme.text + "," + p.grid.text + "," + p.task.text + "," + p.machine.text;
}

// Works from the texts in the fields, not the selected positions. A combination already in the
// list is not added again, and the selection then stays where it was.
void CCharacteristicsPropSheet::OnAdd() {
  VersionsPage& p = work_versions_;
  const std::string d = description();
  for (const VersionEntry& v : p.versions)
    if (v.description == d) return;
  VersionEntry v;
  v.description = d;
  v.variant = params_.FindIdByName('c', p.task.text);
  v.scheme = params_.FindIdByName('p', p.scheme.text);
  v.machine = params_.FindIdByName('m', p.machine.text);
  // Stays 0 if no grid entry has the field's text.
  v.grid = 0;
  for (const ComboEntry& e : p.grid.entries)
    if (e.text == p.grid.text) {
      v.grid = e.data;
      break;
    }
  p.versions.push_back(v);
  p.selected_version = static_cast<int>(p.versions.size()) - 1;
}

void CCharacteristicsPropSheet::OnDelete() {
  VersionsPage& p = work_versions_;
  if (p.selected_version < 0 || p.selected_version >= static_cast<int>(p.versions.size())) return;
  p.versions.erase(p.versions.begin() + p.selected_version);
  // With nothing selected, a second call does nothing until another version is selected or added.
  p.selected_version = -1;
}

std::string CCharacteristicsPropSheet::scheme_name_of(int id) const {
  // Version ids need not follow the rows' positions: look the id up.
  int row_id = -1;
  for (int i = 0;; ++i) {
    std::string name = params_.GetScheme(i, row_id);
    if (name.empty()) return "";
    if (row_id == id) return name;
  }
}

bool CCharacteristicsPropSheet::OnOK() {
  int depth = 0;
  // Checked before anything is copied, so a refused depth leaves the confirmed state as it was.
  if (!parse_int(work_general_.level_depth, depth)) {
    viscore::show_message("Please enter an integer.");
    return false;
  }
  applied_ = true;
  general_ = work_general_;
  level_depth_ = depth;
  versions_page_ = work_versions_page_;
  versions_ = work_versions_;
  // Has to follow the copies above, because HasChosenVersions reads the confirmed fields.
  if (!HasChosenVersions()) {
    int scheme = -1, grid = -1, variant = -1, machine = -1;
    params_.FindBestVersion(scheme, grid, variant, machine);
    best_title_ = scheme_name_of(scheme) + "," + params_.GetGridText(grid) + "," + params_.GetVariantName(variant) +
                  "," + params_.GetMachineName(machine);
  }
  // Only flags_ loses the disabled columns; general_.flags keeps the user's choice, so a later
  // change of mode can bring them back. Units with the expert run lose flags 5, 6 and 7; loops
  // without it lose 1 to 5 and 10.
  flags_ = general_.flags;
  for (const ControlFlag& cf : control_flags)
    if (!Enabled(cf.control)) flags_[static_cast<size_t>(cf.flag)] = 0;
  return true;
}

// Affects more than the filter: with applied_ false the next Show starts from the defaults, and
// the confirmed versions are dropped. flags_ and level_depth_ hold until the next OK.
void CCharacteristicsPropSheet::ResetFilter() {
  applied_ = false;
  general_.filter = "for all";
  versions_ = VersionsPage();
}

void CCharacteristicsPropSheet::GetColumnFlags(std::array<int, column_flag_count>& flags, bool& time_in_mcs) const {
  flags = flags_;
  time_in_mcs = general_.time_in_mcs;
}

int CCharacteristicsPropSheet::GetVersionCount() const {
  if (!versions_.versions.empty()) return static_cast<int>(versions_.versions.size());
  // An empty scheme text is taken to mean that the page was not opened, and the best version then
  // counts as one. If the user deleted the versions on an opened page, the text is still there and
  // the count is 0.
  return versions_page_ && versions_.scheme.text.empty() ? 1 : 0;
}

VersionChoice CCharacteristicsPropSheet::GetVersion(int k) const {
  VersionChoice c;
  if (!versions_.versions.empty()) {
    // An index out of range gives ids of -1 and an empty title.
    if (!VIS_CHECK(k >= 0 && k < static_cast<int>(versions_.versions.size()))) return c;
    const VersionEntry& v = versions_.versions[static_cast<size_t>(k)];
    c.scheme = v.scheme;
    c.grid = v.grid;
    c.variant = v.variant;
    c.machine = v.machine;
  } else if (versions_page_ && versions_.scheme.text.empty()) {
    params_.FindBestVersion(c.scheme, c.grid, c.variant, c.machine);
  }
  c.title = GetVersionTitle(k);
  return c;
}

// False only if the versions page was offered and its list is empty. Without that page it is true
// although no version exists, so no best title is built or shown.
bool CCharacteristicsPropSheet::HasChosenVersions() const { return !versions_.versions.empty() || !versions_page_; }

std::string CCharacteristicsPropSheet::GetVersionTitle(int k) const {
  if (!HasChosenVersions()) return best_title_;
  if (k < 0 || k >= static_cast<int>(versions_.versions.size())) return "";
  return versions_.versions[static_cast<size_t>(k)].description;
}

CharacteristicsSettings CCharacteristicsPropSheet::Settings() const {
  CharacteristicsSettings s;
  GetColumnFlags(s.flags, s.time_in_mcs);
  s.accumulation = GetAccumulation();
  s.pu_mode = GetPuMode();
  s.level_depth = GetLevelDepth();
  s.filter = GetFilter();
  for (int k = 0; k < GetVersionCount(); ++k) s.versions.push_back(GetVersion(k));
  return s;
}

}  // namespace txm::vismodels
