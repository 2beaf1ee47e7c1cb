#include "predlib/cluster_info.h"

namespace txm::predlib {

ClusterInfo& ClusterInfo::SetNumber(unsigned n) {
  number = n;
  return *this;
}

}  // namespace txm::predlib
