// ALIGN directives: every array outside the schemes whose dimensions lie in
// reaches is aligned with the array of the reach mains, in each version
// whose DISTRIBUTE of that array distributes an aligned dimension.
#pragma once

#include "expert/schemes/enumeration.h"

namespace txm::expert::schemes {

void add_align_directives(const DistrSchemes& schemes, const Reaches& reaches);

}  // namespace txm::expert::schemes
