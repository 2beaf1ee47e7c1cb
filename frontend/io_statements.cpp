// Input and output statements: READ, WRITE, PRINT, OPEN, CLOSE, REWIND,
// BACKSPACE, ENDFILE, INQUIRE.
#include <cstring>

#include "frontend/error.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {

constexpr double kCostIo = 1000;

// False for an empty string; io_statement and io_control use it to tell a format label from a
// format expression.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "KEY=" at the start of a control item; the key, or empty.
std::string item_key(const std::string& item) {
  size_t p = 0;
  std::string name = read_name(item, p);
  if (name.empty() || p >= item.size() || item[p] != '=') return std::string();
  // "A==B" is a comparison, not a key A with the value "=B".
  if (p + 1 < item.size() && item[p + 1] == '=') return std::string();
  return name;
}

}  // namespace

// Registers one operation and its IoRec before any parsing, so that the usages found in the
// control list and in the item list attach to the same op. t starts with word, and p is the
// position just after it.
void UnitParser::io_statement(const std::string& t, const std::string& word, int mode) {
  int op = new_oper();
  u_.ios.push_back(IoRec{op, mode});
  cost_[oper_cost_loop_] += kCostIo;
  size_t p = word.size();
  bool is_write = word == "WRITE";
  if (word == "READ" || word == "WRITE") {
    if (p < t.size() && t[p] == '(') {
      size_t close = matching_paren(t, p);
      if (close == std::string::npos) fail("unbalanced parentheses");
      io_control(t.substr(p + 1, close - p - 1), op, is_write, false);
      p = close + 1;
      if (p < t.size() && t[p] == ',') ++p;  // common extension
      io_list(t, p, op);
      return;
    }
    // Only READ may go on without parentheses, to the short form with a bare format.
    if (word == "WRITE") fail("malformed WRITE statement");
  }
  if (word == "READ" || word == "PRINT") {
    // READ f [, list] and PRINT f [, list]
    std::vector<size_t> commas = top_level(t, ',', p);
    // The format ends at the first top-level comma: PRINT*,A,B gives the format "*" and a list
    // that starts at A. Without a comma there is no list.
    size_t end = commas.empty() ? t.size() : commas[0];
    std::string fmt = t.substr(p, end - p);
    if (fmt.empty()) fail("format expected");
    // "*" and a statement label name no data; another format is an expression whose variables the
    // statement reads.
    if (fmt != "*" && !all_digits(fmt)) reads(*parse_node(fmt), op, nullptr);
    if (end < t.size()) io_list(t, end + 1, op);
    return;
  }
  if (word == "REWIND" || word == "BACKSPACE" || word == "ENDFILE") {
    std::string rest = t.substr(p);
    if (rest.empty()) fail("unit expected");
    // Parentheses alone do not make a control list, since REWIND(N) holds a plain unit expression.
    // A comma at the top level or a leading KEY= does, as in REWIND(10,ERR=20).
    if (rest[0] == '(' && matching_paren(rest, 0) == rest.size() - 1 &&
        (!top_level(rest, ',', 1, rest.size() - 1).empty() || !item_key(rest.substr(1)).empty())) {
      io_control(rest.substr(1, rest.size() - 2), op, false, false);
    } else {
      reads(*parse_node(rest), op, nullptr);
    }
    return;
  }
  // OPEN, CLOSE, INQUIRE
  size_t close = matching_paren(t, p);
  if (close == std::string::npos || close + 1 != t.size()) fail("malformed " + word + " statement");
  io_control(t.substr(p + 1, close - p - 1), op, false, word == "INQUIRE");
}

// The control list: unit, format and KEY=value items.
void UnitParser::io_control(const std::string& list, int oper, bool is_write, bool inquire) {
  std::vector<size_t> commas = top_level(list, ',');
  // The end of the list acts as a last comma, so the loop handles the final item like the others.
  commas.push_back(list.size());
  size_t from = 0;
  int pos = 0;
  for (size_t c : commas) {
    std::string item = list.substr(from, c - from);
    from = c + 1;
    if (item.empty()) fail("empty item in the control list");
    std::string key = item_key(item);
    std::string value = key.empty() ? item : item.substr(key.size() + 1);
    if (key.empty()) {
      // Items without a key are numbered apart from the keyed ones: the first is UNIT, the second
      // FMT, and a third is an error. INQUIRE takes just one.
      if (pos > (inquire ? 0 : 1)) fail("malformed control list");
      key = pos == 0 ? "UNIT" : "FMT";
      ++pos;
    }
    if (value.empty()) fail("value expected after " + key + "=");
    // The value is a label to jump to, not data, so it must not reach parse_node as a constant
    // being read.
    if (key == "END" || key == "ERR" || key == "EOR") {
      jump_to(oper, value);
      continue;
    }
    if ((key == "FMT" || key == "UNIT") && value == "*") continue;
    if (key == "FMT" && all_digits(value)) continue;
    if (key == "NML") fail("unsupported NAMELIST input and output");
    NodePtr n = parse_node(value);
    // A target is an item the statement stores into; it is recorded as a write instead of a read.
    bool target = key == "IOSTAT" || key == "SIZE";
    if (is_write && key == "UNIT" && n->kind == Node::Name) {
      // WRITE into an internal file
      Symbol& s = sym(n->text);
      if (is_char(s)) target = true;
    }
    if (inquire && key != "UNIT" && key != "FILE") target = true;  // INQUIRE answers into its items
    if (target && (n->kind == Node::Name || n->kind == Node::Apply)) {
      if (n->kind == Node::Name) {
        Symbol& s = sym(n->text);
        if (s.is_array) fail("'" + s.name + "' is an array");
        add_usage(oper, ensure_var(s), 'W');
      } else {
        Symbol* s = find_sym(n->text);
        // With parentheses, only an array element or a substring can be stored into; another name
        // here would be a function reference.
        if (!s || (!s->is_array && !is_char(*s))) fail("variable expected after " + key + "=");
        access(*n, oper, 'W', nullptr);
      }
    } else {
      reads(*n, oper, nullptr);
    }
  }
}

// Items separated by commas from position from; implied DO lists inside.
void UnitParser::io_list(const std::string& t, size_t from, int oper) {
  // An empty list is legal, as in WRITE(6,*), while an empty item between two commas fails below.
  if (from >= t.size()) return;
  // nest_ counts the recursive calls for lists inside lists; Leave takes the count back on return
  // and also when a later fail throws.
  if (++nest_ > 50) fail("implied DO lists nested too deeply");
  struct Leave {
    int& n;
    ~Leave() { --n; }
  } leave{nest_};
  std::vector<size_t> commas = top_level(t, ',', from);
  commas.push_back(t.size());
  for (size_t c : commas) {
    std::string item = t.substr(from, c - from);
    from = c + 1;
    if (item.empty()) fail("empty item in the input/output list");
    // The first parenthesis must close at the very end: (A+B)*C is an ordinary expression, not a
    // list in parentheses.
    if (item[0] == '(' && matching_paren(item, 0) == item.size() - 1) {
      std::string inner = item.substr(1, item.size() - 2);
      std::vector<size_t> ic = top_level(inner, ',');
      // k is the comma before "V=". In (A(I),I=1,10) that is the first comma, which leaves A(I) as
      // the items and I=1,10 as the control. When k stays at ic.size(), as for the complex
      // constant (1.0,2.0), the item is parsed as an expression.
      size_t k = ic.size();
      for (size_t i = 0; i < ic.size(); ++i) {
        if (!item_key(inner.substr(ic[i] + 1)).empty()) {
          k = i;
          break;
        }
      }
      if (k < ic.size()) {
        // (items, V = e1, e2 [, e3])
        std::vector<size_t> rest(ic.begin() + static_cast<long>(k) + 1, ic.end());
        // The commas after k separate the bounds: one for e1,e2 and two when a step follows.
        if (rest.empty() || rest.size() > 2) fail("malformed implied DO");
        std::string control = inner.substr(ic[k] + 1);
        std::string var = item_key(control);
        Symbol& v = sym(var);
        if (v.is_array) fail("'" + var + "' cannot be a DO variable");
        // The statement assigns its implied-DO variable: the mark by which
        // readers know the items inside the list.
        add_usage(oper, ensure_var(v), 'W');
        // The start, end and optional step are read by the statement; b0 begins just after "V=".
        std::vector<size_t> bc = top_level(control, ',');
        size_t b0 = var.size() + 1;
        for (size_t i = 0; i <= bc.size(); ++i) {
          size_t e = i < bc.size() ? bc[i] : control.size();
          reads(*parse_node(control.substr(b0, e - b0)), oper, nullptr);
          b0 = e + 1;
        }
        std::string items = inner.substr(0, ic[k]);
        io_list(items, 0, oper);
        continue;
      }
    }
    NodePtr n = parse_node(item);
    io_item(*n, oper, nullptr);
  }
}

}  // namespace txm::frontend
