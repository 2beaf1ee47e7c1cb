/*
 * Gives the constant declared in model/globals.h its one definition.
 */
#include "model/globals.h"

namespace txm::model {

const char* const dump_file_name = "xp_data.txt";

}  // namespace txm::model
