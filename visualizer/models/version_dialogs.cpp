/*
 * Fills a combo box with the parallel versions up to the first empty name, and carries the chosen
 * name and id from one opening to the next.
 */
#include "visualizer/models/version_dialogs.h"

namespace txm::vismodels {

void SchemeChoice::OnInitDialog(viscore::CReadParamExpert& versions) {
  m_versions = &versions;
  combo_.Clear();
  int remembered = -1;
  for (int i = 0;; ++i) {
    int id = -1;
    std::string name = versions.GetScheme(i, id);
    if (name.empty()) break;
    // The first version's id stands as the fallback until a version with the remembered name
    // replaces it; of equal names the first counts.
    if (i == 0) m_schemeId = id;
    if (name == m_scheme && remembered < 0) {
      remembered = i;
      m_schemeId = id;
    }
    combo_.Add(name, id);
  }
  // Without versions the field stays empty and the choice as it was.
  if (combo_.Select(remembered >= 0 ? remembered : 0)) m_scheme = combo_.text;
}

void SchemeChoice::OnSelchangeScheme(int pos) {
  if (!combo_.Select(pos)) return;
  m_scheme = combo_.text;
  m_schemeId = combo_.entries[static_cast<size_t>(pos)].data;
}

}  // namespace txm::vismodels
