/*
 * Decides whether a statement opens a program unit or an entry, and takes its name, dummy
 * arguments and result type from the text. Each reader first rules out text with a top-level "=",
 * since an assignment may begin with the same letters. False means the statement is something
 * else; an exception means that it began as a header but is malformed. The output may be partly
 * filled when an exception is thrown.
 */
#include "frontend/unit_header.h"

#include "frontend/error.h"
#include "frontend/expr.h"
#include "frontend/text_at.h"
#include "frontend/type_spec.h"

namespace txm::frontend {

namespace {


// Reads the argument list from p to the end of the text. No list and "()" both give an empty
// result; for "SUBROUTINES(A,*)" with p at the parenthesis the result is "A", "*".
std::vector<std::string> header_args(const SourceItem& it, const std::string& t, size_t p) {
  std::vector<std::string> args;
  if (p >= t.size()) return args;
  if (t[p] != '(' || t.back() != ')')
    throw FrontError(it.where_file, it.where_line, "malformed unit header");
  std::string inner = t.substr(p + 1, t.size() - p - 2);
  if (inner.empty()) return args;
  size_t q = 0;
  for (;;) {
    if (q < inner.size() && inner[q] == '*') {
      args.push_back("*");
      ++q;
    } else {
      std::string n = read_name(inner, q);
      if (n.empty()) throw FrontError(it.where_file, it.where_line, "malformed dummy argument list");
      args.push_back(n);
    }
    if (q >= inner.size()) return args;
    if (inner[q] != ',') throw FrontError(it.where_file, it.where_line, "malformed dummy argument list");
    // After a comma the loop needs another argument, so "(A,)" fails on the empty name.
    ++q;
  }
}

// For headers that take no arguments: anything after the name is an error, but an empty name is
// left to the caller to judge.
void name_only(const SourceItem& it, const std::string& t, size_t p, std::string& name) {
  size_t q = p;
  name = read_name(t, q);
  if (q != t.size()) throw FrontError(it.where_file, it.where_line, "malformed unit header");
}

}  // namespace

bool read_unit_header(const SourceItem& it, UnitHeader& h) {
  const std::string& t = it.text;
  if (!top_level(t, '=').empty()) return false;
  // A bare PROGRAM fails the length test, matches no later form and gives false.
  if (text_at(t, 0, "PROGRAM") && t.size() > 7) {
    h.kind = UnitKind::Program;
    name_only(it, t, 7, h.name);
    if (h.name.empty()) throw FrontError(it.where_file, it.where_line, "program name expected");
    return true;
  }
  if (text_at(t, 0, "BLOCKDATA")) {
    h.kind = UnitKind::BlockData;
    name_only(it, t, 9, h.name);
    // An unnamed block data unit gets a fixed name, so the name is not empty for any accepted
    // header.
    if (h.name.empty()) h.name = "BLOCKDATA";
    return true;
  }
  if (text_at(t, 0, "SUBROUTINE") && t.size() > 10) {
    h.kind = UnitKind::Subroutine;
    size_t p = 10;
    h.name = read_name(t, p);
    if (h.name.empty()) throw FrontError(it.where_file, it.where_line, "subroutine name expected");
    h.args = header_args(it, t, p);
    return true;
  }
  size_t p = 0;
  std::string type_word;
  // The result can be ignored: without a type, p stays 0 and type_word stays empty. For
  // "REAL*8FUNCTIONF(X)" p becomes 6, where FUNCTION starts.
  read_type_spec(t, p, type_word);
  if (text_at(t, p, "FUNCTION")) {
    size_t q = p + 8;
    std::string name = read_name(t, q);
    // Tested before h is written, so a declaration that merely resembles a header leaves h
    // untouched.
    if (!function_header_at(t, p)) return false;
    h.kind = UnitKind::Function;
    h.name = name;
    h.result_type = type_word;
    h.args = header_args(it, t, q);
    for (const std::string& a : h.args) {
      if (a == "*") throw FrontError(it.where_file, it.where_line, "alternate return in a FUNCTION");
    }
    return true;
  }
  return false;
}

bool read_entry_header(const SourceItem& it, std::string& name, std::vector<std::string>& args) {
  const std::string& t = it.text;
  if (!text_at(t, 0, "ENTRY") || !top_level(t, '=').empty()) return false;
  size_t p = 5;
  name = read_name(t, p);
  if (name.empty()) throw FrontError(it.where_file, it.where_line, "entry name expected");
  args = header_args(it, t, p);
  return true;
}

}  // namespace txm::frontend
