// Stand-ins for the chain's programs: small scripts that append their name,
// arguments (one per line, between brackets) and working directory to
// tools.log in the directory they run in, and end with the code found in
// <name>.code there (0 without one; "kill" ends them by a signal).
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

namespace txm::viscore::tests {

inline void write_stub(const std::string& dir, const std::string& name, const std::string& extra = "") {
  std::string path = dir + "/" + name;
  txm::testsupport::write_file(path,
                               "#!/bin/sh\n"
                               "{ echo \"run " + name + "\"; for a in \"$@\"; do echo \"[$a]\"; done; "
                               "echo \"cwd $(pwd)\"; } >> tools.log\n" +
                                   extra +
                                   "code=0\n"
                                   "if [ -f " + name + ".code ]; then code=$(cat " + name + ".code); fi\n"
                                   "if [ \"$code\" = kill ]; then kill -KILL $$; fi\n"
                                   "exit $code\n");
  chmod(path.c_str(), 0755);
}

// Every tool of the chain in one directory.
class StubTools {
 public:
  StubTools() {
    for (const char* name : {"parse", "Merrow", "Sorvik", "TXM_xp", "Tolvane", "Quillon"}) write_stub(dir.path(), name);
  }
  std::string tools_dir() const { return dir.path() + "/"; }
  txm::testsupport::ScratchDir dir;
};

}  // namespace txm::viscore::tests
