// Specification statements and the classification of a statement text.
#include <cstring>
#include <functional>
#include <utility>

#include "frontend/error.h"
#include "frontend/quotes.h"
#include "frontend/text_at.h"
#include "frontend/type_spec.h"
#include "frontend/unit_header.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {


// dispatch tries these words only after the assignment shape, so CASE=1 still assigns. In a full
// statement a word matches as a prefix, except TYPE and USE, which must be the whole text; inside
// a logical IF each word must be the whole text.
const char* const kUnsupported[] = {"NAMELIST", "POINTER",   "ALLOCATABLE", "ALLOCATE",
                                    "DEALLOCATE", "MODULE",  "USE",       "INTERFACE",   "CONTAINS",
                                    "SELECTCASE", "CASE",    "CYCLE",     "EXIT",        "WHERE",
                                    "STRUCTURE", "RECORD",      "TYPE",
                                    "IMPLICITUNDEFINED", "VIRTUAL", "AUTOMATIC", "STATIC", "VOLATILE"};

}  // namespace

// Sorts one statement by its text. Keywords are not reserved in Fortran, so the assignment shape
// is tried before them: DO10I=1 assigns to DO10I, while the comma in DO10I=1,5 leaves it to
// exec_statement. With inner set, for the statement behind a logical IF, ENTRY and specifications
// are not tried.
void UnitParser::dispatch(const std::string& t, bool inner) {
  // A name followed by "=" outside parentheses is an assignment, unless a
  // comma follows at the top level (a DO statement).
  if (starts(t, "IF(")) {
    size_t close = matching_paren(t, 2);
    // The code after such a check uses the position as an index, so it counts on fail not
    // returning.
    if (close == std::string::npos) fail("unbalanced parentheses");
    // IF(3)=1 stores into an array named IF: close is 4 and a single "=" follows at 5. A doubled
    // "==" is a comparison and does not count.
    if (close + 1 < t.size() && t[close + 1] == '=' && (close + 2 >= t.size() || t[close + 2] != '=')) {
      assignment(t, close + 1);
      return;
    }
    if (inner) fail("IF statement inside a logical IF");
    note_exec();
    if_statement(t, close);
    return;
  }
  std::vector<size_t> eqs = top_level(t, '=');
  if (!eqs.empty()) {
    size_t eq = eqs[0];
    bool relational = eq + 1 < t.size() && t[eq + 1] == '=';
    bool comma_after = !top_level(t, ',', eq).empty();
    if (!relational && !comma_after && eq > 0) {
      size_t p = 0;
      std::string name = read_name(t, p);
      if (!name.empty() && (p == eq || t[p] == '(')) {
        bool lhs_ok = p == eq;
        if (!lhs_ok) {
          size_t c = matching_paren(t, p);
          // A second pair of parentheses is a substring. In S(I)(1:2)=X the first pair closes at
          // 3, the second runs from 4 to 8, and the "=" at 9 follows it directly, so the left side
          // is good.
          if (c != std::string::npos && c + 1 == eq) lhs_ok = true;
          else if (c != std::string::npos && c + 1 < eq && t[c + 1] == '(') {
            size_t c2 = matching_paren(t, c + 1);
            lhs_ok = c2 != std::string::npos && c2 + 1 == eq;
          }
        }
        if (lhs_ok) {
          assignment(t, eq);
          return;
        }
      }
    }
  }
  if (!inner) {
    std::string entry;
    std::vector<std::string> args;
    if (read_entry_header(*cur_, entry, args)) {
      entry_statement(entry, args);
      return;
    }
    if (try_spec(t)) return;
  }
  for (const char* w : kUnsupported) {
    if (t == w || (starts(t, w) && !inner && std::strcmp(w, "TYPE") != 0 && std::strcmp(w, "USE") != 0))
      fail(std::string("unsupported statement ") + w);
  }
  exec_statement(t, inner);
}

// Returns true when the statement was consumed here, false to let dispatch go on. FORMAT and DATA
// do not go through spec, so they are accepted after executable statements too; the other
// specifications fail once sealed_ is set.
bool UnitParser::try_spec(const std::string& t) {
  auto spec = [&]() {
    if (sealed_) fail("declaration after the first executable statement");
    last_spec_line_ = cur_->end_line;
  };
  if (starts(t, "FORMAT(")) {
    if (!cur_->label) warn(*cur_, "FORMAT statement without a label");
    else {
      // Statement labels and FORMAT labels share one set of numbers within a unit, so both maps
      // are searched before the label is entered.
      if (label_oper_.count(cur_->label) || format_labels_.count(cur_->label))
        fail("label " + std::to_string(cur_->label) + " defined twice");
      format_labels_[cur_->label] = true;
    }
    if (t.back() != ')') fail("malformed FORMAT statement");
    return true;
  }
  // A unit header that turns up while a unit is still being parsed can only mean that the unit was
  // not closed.
  if (starts(t, "PROGRAM") || starts(t, "SUBROUTINE") || starts(t, "BLOCKDATA")) {
    fail("missing END before this unit header");
  }
  // Statements known by their first word; the word's length is where the rest begins.
  const std::pair<const char*, std::function<void()>> forms[] = {
      {"IMPLICIT", [&] { implicit_statement(t, 8); }},
      {"PARAMETER(", [&] { parameter_statement(t, 9); }},
      {"DIMENSION", [&] { entity_list(t, 9, nullptr); }},
      {"COMMON", [&] { common_statement(t, 6); }},
      {"EQUIVALENCE(", [&] { equivalence_statement(t, 11); }},
      {"EXTERNAL", [&] { name_list(t, 8, true); }},
      {"INTRINSIC", [&] { name_list(t, 9, false); }},
      {"SAVE", [&] { save_statement(t, 4); }},
  };
  // The forms that end in "(" pass the index of that parenthesis, 9 for PARAMETER and 11 for
  // EQUIVALENCE, because their parsers match from it. spec runs first, so a misplaced declaration
  // fails before it changes any symbol.
  for (const auto& form : forms) {
    if (starts(t, form.first)) {
      spec();
      form.second();
      return true;
    }
  }
  // DATA may stand among the executable statements.
  if (starts(t, "DATA") && t.find('/') != std::string::npos) {
    // A DATA statement after the first executable one must not move the end of the specification
    // part.
    if (!sealed_) last_spec_line_ = cur_->end_line;
    data_statement(t, 4);
    return true;
  }
  size_t p = 0;
  std::string type_word;
  bool typed = read_type_spec(t, p, type_word);
  // Tested whether or not a type was read, so a function header with a type in front and one
  // without are both reported, and before type_statement could take the header for a list of
  // names.
  if (function_header_at(t, p)) fail("missing END before this unit header");
  if (typed) {
    spec();
    type_statement(t, p, type_word);
    return true;
  }
  return false;
}

void UnitParser::type_statement(const std::string& t, size_t p, const std::string& type_word) {
  if (t.compare(p, 2, "::") == 0) p += 2;
  else if (p < t.size() && t[p] == ',') fail("unsupported attributes in a type statement");
  entity_list(t, p, &type_word);
}

// name[*len][(dims)][*len], ... ; with a type word the names get that type.
void UnitParser::entity_list(const std::string& t, size_t p, const std::string* type_word) {
  if (p >= t.size()) fail("names expected");
  for (;;) {
    std::string name = read_name(t, p);
    if (name.empty()) fail("name expected");
    Symbol& s = sym(name);
    // Each name starts again from the statement's type, so a length given to one name does not
    // carry over to the next.
    std::string type = type_word ? *type_word : std::string();
    // Called before and after the dimensions, as the length may stand on either side: A*8(10) or
    // A(10)*8. If both are given, the later one wins.
    auto length = [&]() {
      if (p < t.size() && t[p] == '*') {
        ++p;
        std::string len;
        if (p < t.size() && t[p] == '(') {
          size_t c = matching_paren(t, p);
          if (c == std::string::npos) fail("unbalanced parentheses");
          len = t.substr(p + 1, c - p - 1);
          // Plain digits lose their parentheses and anything else keeps them: *(8) gives "8",
          // *(N+1) gives "(N+1)" and *(*) gives "(*)".
          if (len.find_first_not_of("0123456789") != std::string::npos) len = "(" + len + ")";
          p = c + 1;
        } else {
          size_t s0 = p;
          while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p;
          if (p == s0) fail("length expected after \"*\"");
          len = t.substr(s0, p - s0);
        }
        if (!type_word) fail("length without a type");
        // The name's own length replaces that of the statement: CHARACTER*4 with *8 on the name
        // becomes CHARACTER*8.
        std::string base = type.substr(0, type.find('*'));
        type = base + "*" + len;
      }
    };
    length();
    if (p < t.size() && t[p] == '(') {
      size_t c = matching_paren(t, p);
      if (c == std::string::npos) fail("unbalanced parentheses");
      if (s.is_array) fail("dimensions of '" + name + "' given twice");
      dims_of(s, t, p, c);
      p = c + 1;
    }
    length();
    if (type_word) {
      // Only a symbol marked is_result may be typed again; the new type then replaces the old one.
      if (s.typed && !s.is_result) fail("type of '" + name + "' given twice");
      s.typed = true;
      s.type = type;
    }
    if (p >= t.size()) return;
    if (t[p] != ',') fail("\",\" expected in the declaration");
    ++p;
  }
}

// Fills s.dims from the text between the parentheses at open and close, one (lower, upper) pair a
// dimension. A null lower bound means none was written, a null upper bound means "*". For (0:5,*)
// the pairs are (0, 5) and (null, null).
void UnitParser::dims_of(Symbol& s, const std::string& t, size_t open, size_t close) {
  if (s.external || s.procedure) fail("'" + s.name + "' is a procedure");
  s.is_array = true;
  size_t p = open + 1;
  // One bound; "*" (assumed size) gives none.
  auto bound = [&]() -> NodePtr {
    if (t[p] == '*') {
      ++p;
      return nullptr;
    }
    try {
      return parse_expr(t, p);
    } catch (const ExprError& e) {
      fail(std::string("syntax error in the dimensions: ") + e.what());
    }
  };
  for (;;) {
    NodePtr lo;
    bool assumed = t[p] == '*';
    NodePtr hi = bound();
    if (!assumed && p < close && t[p] == ':') {
      ++p;
      // What was read as the upper bound turns out to stand before a colon, so it becomes the
      // lower one and the real upper bound is read next.
      lo = std::move(hi);
      hi = bound();
    }
    s.dims.emplace_back(std::move(lo), std::move(hi));
    // Seven is the limit of Fortran 77.
    if (s.dims.size() > 7) fail("more than 7 dimensions");
    if (p == close) break;
    if (t[p] != ',') fail("malformed dimensions of '" + s.name + "'");
    ++p;
  }
}

void UnitParser::implicit_statement(const std::string& t, size_t p) {
  if (t.substr(p) == "NONE") {
    // An empty entry stands for a letter without an implicit type.
    for (auto& i : implicit_) i.clear();
    return;
  }
  for (;;) {
    std::string type_word;
    if (!read_type_spec(t, p, type_word)) fail("type expected in IMPLICIT");
    if (p >= t.size() || t[p] != '(') fail("letters expected in IMPLICIT");
    size_t c = matching_paren(t, p);
    if (c == std::string::npos) fail("unbalanced parentheses");
    std::string body = t.substr(p + 1, c - p - 1);
    size_t q = 0;
    while (q < body.size()) {
      char a = body[q], b = a;
      if (a < 'A' || a > 'Z') fail("letter expected in IMPLICIT");
      ++q;
      if (q < body.size() && body[q] == '-') {
        if (q + 1 >= body.size()) fail("letter expected in IMPLICIT");
        b = body[q + 1];
        // Together with the test on a, this keeps the index x - 'A' below within 0 to 25.
        if (b < a || b > 'Z') fail("bad letter range in IMPLICIT");
        q += 2;
      }
      // For A-H,O-Z the first round sets entries 0 to 7 and the second 14 to 25. A letter named
      // again takes the later type.
      for (char x = a; x <= b; ++x) implicit_[x - 'A'] = type_word;
      if (q < body.size()) {
        if (body[q] != ',') fail("\",\" expected in IMPLICIT");
        ++q;
      }
    }
    p = c + 1;
    if (p >= t.size()) return;
    if (t[p] != ',') fail("\",\" expected in IMPLICIT");
    ++p;
  }
}

void UnitParser::parameter_statement(const std::string& t, size_t p) {
  size_t c = matching_paren(t, p);
  if (c == std::string::npos || c + 1 != t.size()) fail("malformed PARAMETER statement");
  size_t from = p + 1;
  std::vector<size_t> commas = top_level(t, ',', from, c);
  // The closing parenthesis serves as a last separator, so the final item needs no code of its
  // own. In PARAMETER(N=3,M=N*2) the ends are 13 and 19, giving N=3 and M=N*2.
  commas.push_back(c);
  for (size_t e : commas) {
    std::string part = t.substr(from, e - from);
    from = e + 1;
    size_t q = 0;
    std::string name = read_name(part, q);
    if (name.empty() || q >= part.size() || part[q] != '=') fail("malformed PARAMETER statement");
    Symbol& s = sym(name);
    if (s.is_param) fail("'" + name + "' defined twice");
    s.is_param = true;
    s.param_expr = parse_node(part.substr(q + 1));
  }
}

void UnitParser::common_statement(const std::string& t, size_t p) {
  // Names before any block name belong to blank common, which is stored as "//"; an explicit // in
  // the statement leads to the same key.
  std::string block = "//";
  while (p < t.size()) {
    if (t[p] == '/') {
      size_t e = t.find('/', p + 1);
      if (e == std::string::npos) fail("malformed COMMON statement");
      std::string name = t.substr(p + 1, e - p - 1);
      size_t q = 0;
      if (!name.empty() && (read_name(name, q) != name)) fail("malformed COMMON block name");
      block = name.empty() ? "//" : name;
      p = e + 1;
    }
    // The list runs to the next slash outside parentheses, so a division inside a dimension does
    // not end it.
    size_t end = p;
    int depth = 0;
    while (end < t.size() && !(depth == 0 && t[end] == '/')) {
      if (t[end] == '(') ++depth;
      else if (t[end] == ')') --depth;
      ++end;
    }
    std::string list = t.substr(p, end - p);
    // A comma may stand before the next block name: in A,B,/X/C the first list is cut as "A,B,".
    if (!list.empty() && list.back() == ',') list.pop_back();
    if (list.empty()) fail("names expected in COMMON");
    size_t before = syms_.size();
    (void)before;
    // Collect the names in order, declaring dimensions on the way.
    size_t q = 0;
    std::vector<size_t> members;
    for (;;) {
      std::string name = read_name(list, q);
      if (name.empty()) fail("name expected in COMMON");
      Symbol& s = sym(name);
      if (s.in_common) fail("'" + name + "' is in COMMON twice");
      if (s.dummy) fail("dummy argument '" + name + "' in COMMON");
      // Set at once, so a name repeated within this same statement is caught as well.
      s.in_common = true;
      members.push_back(sym_index_[name]);
      if (q < list.size() && list[q] == '(') {
        size_t c = matching_paren(list, q);
        if (c == std::string::npos) fail("unbalanced parentheses");
        if (s.is_array) fail("dimensions of '" + name + "' given twice");
        dims_of(s, list, q, c);
        q = c + 1;
      }
      if (q >= list.size()) break;
      if (list[q] != ',') fail("\",\" expected in COMMON");
      ++q;
    }
    // A block named again, here or in a later statement, is continued: its new members go behind
    // the earlier ones, which keeps storage order.
    bool merged = false;
    for (auto& c : common_syms_) {
      if (c.first == block) {
        c.second.insert(c.second.end(), members.begin(), members.end());
        merged = true;
      }
    }
    if (!merged) common_syms_.emplace_back(block, members);
    p = end;
  }
}

void UnitParser::equivalence_statement(const std::string& t, size_t p) {
  while (p < t.size()) {
    if (t[p] != '(') fail("malformed EQUIVALENCE statement");
    size_t c = matching_paren(t, p);
    if (c == std::string::npos) fail("unbalanced parentheses");
    std::vector<size_t> list;
    size_t from = p + 1;
    std::vector<size_t> commas = top_level(t, ',', from, c);
    commas.push_back(c);
    for (size_t e : commas) {
      // Only the name is taken from each item. A subscript, as in A(1), is passed over, since from
      // moves on to the next comma outside parentheses.
      size_t q = from;
      std::string name = read_name(t, q);
      if (name.empty()) fail("name expected in EQUIVALENCE");
      Symbol& s = sym(name);
      s.atr_equiv = true;
      list.push_back(sym_index_[name]);
      from = e + 1;
    }
    if (list.size() < 2) fail("EQUIVALENCE needs two names");
    equiv_syms_.push_back(list);
    p = c + 1;
    if (p < t.size()) {
      if (t[p] != ',') fail("malformed EQUIVALENCE statement");
      ++p;
    }
  }
}

// Names of a DATA name list between from and to (implied DO lists included).
void UnitParser::data_names(const std::string& t, size_t from, size_t to) {
  // nest_ counts the calls of data_names still open, as each inner list is a recursive call; the
  // limit bounds the stack. Leave takes the count back on every later way out, exceptions
  // included.
  if (++nest_ > 50) fail("implied DO lists nested too deeply");
  struct Leave {
    int& n;
    ~Leave() { --n; }
  } leave{nest_};
  std::vector<size_t> commas = top_level(t, ',', from, to);
  commas.push_back(to);
  for (size_t e : commas) {
    // Catches an empty item, as between the commas of A,,B.
    if (from >= e) fail("name expected in DATA");
    if (t[from] == '(') {
      size_t c = matching_paren(t, from);
      if (c == std::string::npos || c >= e) fail("malformed implied DO in DATA");
      std::vector<size_t> inner = top_level(t, ',', from + 1, c);
      size_t stop = c;
      for (size_t k : inner) {
        std::vector<size_t> eq = top_level(t, '=', k + 1, c);
        if (!eq.empty()) {
          stop = k;
          break;
        }
      }
      if (stop == c) fail("malformed implied DO in DATA");
      data_names(t, from + 1, stop);
    } else {
      size_t q = from;
      std::string name = read_name(t, q);
      if (name.empty()) fail("name expected in DATA");
      Symbol& s = sym(name);
      if (s.dummy) fail("dummy argument '" + name + "' in DATA");
      s.atr_data = true;
      if (sealed_) ensure_var(s);  // DATA among the executable statements
    }
    from = e + 1;
  }
}

void UnitParser::data_statement(const std::string& t, size_t p) {
  while (p < t.size()) {
    // name list up to a "/" outside parentheses, then the constants up to the next "/"
    size_t slash =
        scan_outside_constants(t, p, t.size(), [&t](size_t i, int depth) { return t[i] == '/' && depth == 0; });
    if (slash == std::string::npos || slash == p) fail("malformed DATA statement");
    data_names(t, p, slash);
    // Slashes inside character constants do not end the list. In DATAA,B/1,2/,C/3/ the names run
    // from 4 to 7, the constants end at 11, and the comma at 12 is skipped, so the next round
    // starts at C.
    size_t end = scan_outside_constants(t, slash + 1, t.size(), [&t](size_t i, int) { return t[i] == '/'; });
    if (end == std::string::npos) fail("malformed DATA statement");
    p = end + 1;
    if (p < t.size() && t[p] == ',') ++p;
  }
}

void UnitParser::save_statement(const std::string& t, size_t p) {
  // SAVE without a list covers the whole unit, so one flag is kept instead of marking symbols.
  if (p >= t.size()) {
    save_all_ = true;
    return;
  }
  std::vector<size_t> commas = top_level(t, ',', p);
  commas.push_back(t.size());
  for (size_t e : commas) {
    std::string item = t.substr(p, e - p);
    p = e + 1;
    // Blocks are stored without their slashes. The size test sends a bare // on to read_name,
    // where it fails for want of a name.
    if (item.size() > 2 && item.front() == '/' && item.back() == '/') {
      save_blocks_.push_back(item.substr(1, item.size() - 2));
      continue;
    }
    size_t q = 0;
    std::string name = read_name(item, q);
    if (name.empty() || q != item.size()) fail("malformed SAVE statement");
    sym(name).atr_save = true;
  }
}

void UnitParser::name_list(const std::string& t, size_t p, bool external) {
  for (;;) {
    std::string name = read_name(t, p);
    if (name.empty()) fail("name expected");
    Symbol& s = sym(name);
    // dims_of makes the opposite check, so EXTERNAL and dimensions for one name clash in whichever
    // order they come.
    if (s.is_array || s.in_common || s.is_param) fail("'" + name + "' is a data object");
    if (external) s.external = true;
    else s.intrinsic = true;
    if (p >= t.size()) return;
    if (t[p] != ',') fail("\",\" expected");
    ++p;
  }
}

}  // namespace txm::frontend
