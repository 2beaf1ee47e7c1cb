/*
 * Maps unit kinds to words and back; the reverse lookup tries each kind through the forward
 * switch, so the spellings stand once, and an unknown word leaves kind unchanged.
 */
#include "frontend/unit_model.h"

namespace txm::frontend {

const char* unit_kind_word(UnitKind kind) {
  switch (kind) {
    case UnitKind::Program:
      return "PROGRAM";
    case UnitKind::Subroutine:
      return "SUBROUTINE";
    case UnitKind::Function:
      return "FUNCTION";
    case UnitKind::BlockData:
      return "BLOCKDATA";
  }
  return "PROGRAM";
}

bool unit_kind_from_word(const std::string& word, UnitKind& kind) {
  for (UnitKind k : {UnitKind::Program, UnitKind::Subroutine, UnitKind::Function, UnitKind::BlockData}) {
    if (word == unit_kind_word(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

}  // namespace txm::frontend
