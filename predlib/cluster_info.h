#pragma once

namespace txm::predlib {

// A cluster of the machine description; its number comes first.
struct ClusterInfo {
  unsigned number = 0;

  ClusterInfo& SetNumber(unsigned n);
};

}  // namespace txm::predlib
