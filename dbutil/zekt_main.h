// The ZEKT shell: `ZEKT db [script]` dumps the database or runs the script.
#pragma once

namespace txm::dbutil {

int zekt_main(int argc, char** argv);

}  // namespace txm::dbutil
