// The dialogs that pick one parallel version: "Generator" (the version
// Tolvane writes) and "Set decisions characteristics" (the version and the
// units of the Decisions list). Their choices persist between uses.
#pragma once

#include <string>

#include "visualizer/core/read_param_expert.h"
#include "visualizer/models/combo_field.h"

namespace txm::vismodels {

class SchemeChoice {
 public:
  // Fills the combo box from the versions; the last choice is selected when
  // it still exists, else the first version.
  void OnInitDialog(viscore::CReadParamExpert& versions);
  void OnSelchangeScheme(int pos);
  // The user typed into the combo box's field.
  void TypeScheme(const std::string& text) { combo_.Type(text); }
  // OK takes the field's text; Cancel keeps the previous one.
  void OnOK() { m_scheme = combo_.text; }
  void OnCancel() {}
  const ComboField& combo() const { return combo_; }

 protected:
  ComboField combo_;
  viscore::CReadParamExpert* m_versions = nullptr;
  std::string m_scheme;
  int m_schemeId = -1;
};

class CDlgToolsGenerator : public SchemeChoice {
 public:
  static const char* title() { return "Generator"; }
  std::string GetScheme() const { return m_scheme; }
};

class CDialogDecisions : public SchemeChoice {
 public:
  static const char* title() { return "Set decisions characteristics"; }
  void GetUnits(std::string& units) const { units = m_units; }
  void SetUnits(const std::string& units) { m_units = units; }
  void GetScheme(std::string& scheme, int& id) const {
    scheme = m_scheme;
    id = m_schemeId;
  }

 private:
  std::string m_units = "for all";
};

}  // namespace txm::vismodels
