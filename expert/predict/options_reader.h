// The reader of a predictor options file.
#pragma once

#include <string>

#include "expert/predict/predictor_options.h"

namespace txm::expert::predict {

// Fills the description from a predictor options file; a syntax error ends
// the program with its number. Nothing in the expert calls it.
void ReadPredictorOptions(const std::string& file, PredictorOptions& opts);

}  // namespace txm::expert::predict
