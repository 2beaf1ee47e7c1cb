#include "expert/loops/version_offset.h"

#include "expert/schemes/offsets.h"

namespace txm::expert::loops {

int version_offset(const model::VarAccess& read, const model::VarAccess& write, int dim, bool& ok) {
  return schemes::find_offset(read, write, dim, ok);
}

}  // namespace txm::expert::loops
