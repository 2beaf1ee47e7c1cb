/*
 * Keeps a copy of the weights with their processor system's ID.
 */
#include "predlib/dist_weights.h"

namespace txm::predlib {

DistWeights::DistWeights(int ps_id, const std::vector<double>& weights)
    : ps_id_(ps_id), weights_(weights) {}

}  // namespace txm::predlib
