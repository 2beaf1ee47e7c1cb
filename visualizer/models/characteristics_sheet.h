// The property sheet "Set loop's or PU's characteristics": the General page
// (units or loops, columns, level depth) and, once the expert has run, the
// Versions page. What the user changes while the sheet shows is staged and
// becomes the confirmed state only at OK; every accessor reads the
// confirmed state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "visualizer/core/read_param_expert.h"
#include "visualizer/models/characteristics_settings.h"
#include "visualizer/models/combo_field.h"

namespace txm::vismodels {

// Controls of the General page whose enabling the mode and the expert decide.
enum GeneralControl {
  IDC_SEQ_TIME = 1150,
  IDC_PAR_TIME = 1151,
  IDC_SPEED_UP = 1152,
  IDC_COM_TIME = 1153,
  IDC_PARALLEL = 1154,
  IDC_TIGHTLY = 1155,
  IDC_DEPENDENCY = 1160,
  IDC_PARAMETERS = 1205,
};

struct GeneralPage {
  std::string filter = "for all";
  int pu_mode = 0;
  std::string level_depth = "99";  // the edit field's text
  bool accumulation = true;
  bool time_in_mcs = true;
  std::array<int, column_flag_count> flags;
  GeneralPage() { flags.fill(1); }
};

struct VersionEntry {
  std::string description;
  int variant = -1, scheme = -1, machine = -1, grid = -1;
};

struct VersionsPage {
  ComboField task, machine, scheme, grid;
  std::vector<VersionEntry> versions;
  int selected_version = -1;  // in the list box
  bool shown = false;         // the page was opened while the sheet showed
};

class CCharacteristicsPropSheet {
 public:
  explicit CCharacteristicsPropSheet(viscore::CReadParamExpert& params) : params_(params) {}

  static const char* title() { return "Set loop's or PU's characteristics"; }

  // Showing: the Versions page is there exactly when the expert has run;
  // the General page starts from its defaults until the sheet was confirmed.
  void Show(bool expert_done);
  bool HasVersionsPage() const { return work_versions_page_; }
  // The Versions page is opened (its tab chosen).
  void OpenVersionsPage();

  GeneralPage& general() { return work_general_; }
  VersionsPage& versions_page() { return work_versions_; }
  bool Enabled(int control) const;
  // The radio buttons "PU" (0) and "Loops" (1).
  void OnPuLoops(int mode) { work_general_.pu_mode = mode; }

  void OnSelchangeScheme(int pos);
  void OnSelchangeGrid(int pos) { work_versions_.grid.Select(pos); }
  void OnSelchangeMachine(int pos) { work_versions_.machine.Select(pos); }
  void OnSelchangeTask(int pos) { work_versions_.task.Select(pos); }
  void OnAdd();
  void OnDelete();

  // false, with a message, while the level depth is not an integer: the
  // sheet stays open.
  bool OnOK();
  void OnCancel() {}

  // Accessors of the confirmed state.
  void GetColumnFlags(std::array<int, column_flag_count>& flags, bool& time_in_mcs) const;
  bool GetAccumulation() const { return general_.accumulation; }
  int GetLevelDepth() const { return level_depth_; }
  int GetPuMode() const { return general_.pu_mode; }
  std::string GetFilter() const { return general_.filter; }
  void SetFilter(const std::string& filter) { general_.filter = filter; }
  void ResetFilter();
  int GetVersionCount() const;
  VersionChoice GetVersion(int k) const;
  bool HasChosenVersions() const;
  std::string GetVersionTitle(int k) const;
  viscore::CReadParamExpert& GetExpertParamsReader() { return params_; }

  // Everything the Characteristics list reads, from the accessors.
  CharacteristicsSettings Settings() const;

 private:
  void fill_grids(int scheme_id, int grid_to_select);
  void fill_combo_lists();
  std::string scheme_name_of(int id) const;
  std::string description() const;

  viscore::CReadParamExpert& params_;
  bool expert_done_ = false;
  // Confirmed.
  bool applied_ = false;
  bool versions_page_ = false;
  GeneralPage general_;
  int level_depth_ = 99;
  std::array<int, column_flag_count> flags_{};
  VersionsPage versions_;
  std::string best_title_;
  // While the sheet shows.
  bool work_versions_page_ = false;
  GeneralPage work_general_;
  VersionsPage work_versions_;
};

}  // namespace txm::vismodels
