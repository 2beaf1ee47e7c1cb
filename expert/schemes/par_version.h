// Parallel versions: one data-distribution scheme of the main program unit
// with its directives, each held twice at the same position, as text
// (without the sentinel) and as an integer code that the prediction reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace txm::model {
struct Loop;
}
namespace txm::predlib {
class Interval;
}
namespace txm::expert::predict {
struct Inter;
}

namespace txm::expert::schemes {

// Kinds of directive codes (the first element of BinDir::data).
enum DirKind : int {
  DIR_DISTRIBUTE = 1,    // 1, v, n, n flags (1 BLOCK, 0 *), n pairs of shadow widths
  DIR_ALIGN = 2,         // 2, v, t, g, one (k, a, b) triple per main dimension (last first), n pairs (1, 1)
  DIR_PARALLEL = 3,      // parallel loop (loop distribution)
  DIR_JUMP = 4,          // read only by the replay
  DIR_REMOTE = 5,        // remote access record (loop distribution)
  DIR_LOOP_MARKER = 7,   // opens or closes the directives of one loop (loop distribution)
  DIR_INHERIT = 8,       // 8, v
  DIR_KIND_10 = 10,      // read only by the replay
};

// The code of one directive.
struct BinDir {
  std::vector<int> data;
  // 0 for the scheme directives; a time in microseconds for kinds 3 and 7.
  float time = 0.0f;
  // The loop the directive belongs to, a record of the main unit's merged
  // tree: the nest's head for kinds 3 and 7, the nest a remote access is
  // made for. The data name a loop by its line only, and lines repeat
  // across files and across the copies of a called unit's loop; every
  // later step binds by this record. Null for the distribution directives.
  const model::Loop* loop = nullptr;
};

// The directives of one sequentially marked loop nest inside a version.
struct LoopSpan {
  int line = 0;
  const model::Loop* loop = nullptr;  // the nest's head, as its markers hold it
  int first = 0;
  int last = 0;
  double iterations = 0.0;
  double time = 0.0;
  std::uint8_t flag = 0;
};

struct ParVersion {
  int id = -1;      // the pvers id; -1 while the version is built
  int scheme = 0;   // position of the scheme in the enumeration
  std::string template_name;  // pvers.T_ident
  std::vector<BinDir> v_dir_bin;
  std::vector<LoopSpan> loop_spans;
  std::vector<std::string> lines;  // parallel to v_dir_bin
  // The prediction's intervals of the modelled parallel loops and their
  // source lines; shared, not owned, by copies of the version.
  std::vector<predlib::Interval*> pred_models;
  std::vector<int> pred_flags;
  predict::Inter* interval_root = nullptr;
};

// Per program unit, in the order of routines, its parallel versions; only
// the main program unit's list is filled. Held by position: erasing a
// version moves the later ones. The current run's.
std::vector<std::vector<ParVersion>>& versions();

// One empty list per program unit.
void size_versions(int routine_count);

// Appends the text and the code together to the last version of the main
// program unit's list; nothing when the list is empty.
void append_directive(const std::string& text, const BinDir& code);

}  // namespace txm::expert::schemes
