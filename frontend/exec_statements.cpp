// Executable statements other than input and output.
#include "frontend/error.h"
#include "frontend/text_at.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {

// An empty text gives false, so callers that allow a missing code test for that first. "12"
// passes, "-1" does not.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Picks the statement by its leading word, in the order of the tests. The flag inner is true for
// the statement behind a logical IF, which comes back here through dispatch. The code after each
// check relies on fail not returning, for instance where blocks_.back() is used right after the
// test for an empty stack.
void UnitParser::exec_statement(const std::string& t, bool inner) {
  note_exec();
  if (t == "CONTINUE") {
    // A CONTINUE ends a loop when it carries the label of an open DO. The test of b.label for zero
    // is needed because 0 stands for no label on both sides: without it a plain CONTINUE would
    // match an unlabelled DO.
    bool terminal = false;
    for (const Block& b : blocks_) terminal = terminal || (b.is_do && b.label && b.label == cur_->label);
    new_oper(false, -1, !terminal);
  } else if (starts(t, "DO") && !inner) {
    do_statement(t);
    return;  // a DO statement is no terminal
  } else if (starts(t, "GOTO")) {
    goto_statement(t);
  } else if (starts(t, "ASSIGN")) {
    assign_statement(t);
  } else if (starts(t, "CALL")) {
    call_statement(t);
  } else if (starts(t, "RETURN") || starts(t, "STOP")) {
    bool ret = starts(t, "RETURN");
    // Cuts the keyword off: "RETURN1" leaves "1" and "STOP'DONE'" leaves "'DONE'".
    std::string rest = t.substr(ret ? 6 : 4);
    int op = new_oper();
    // Both statements go on leaves_, but only STOP goes on stops_ as well.
    leaves_.push_back(op);
    if (!ret) stops_.push_back(op);
    if (!rest.empty()) {
      if (ret) {
        // A RETURN value is a full expression whose reads belong to this operator. A STOP code is
        // checked for its form and then dropped.
        reads(*parse_node(rest), op, nullptr);
      } else if (!all_digits(rest) && !(rest.front() == '\'' || rest.front() == '"')) {
        fail("malformed STOP statement");
      }
    }
    if (ret && u_.kind == UnitKind::Program) warn(*cur_, "RETURN in a main program");
  } else if (starts(t, "PAUSE")) {
    // Suspends and resumes where it stood: a plain statement.
    std::string rest = t.substr(5);
    if (!rest.empty() && !all_digits(rest) && !(rest.front() == '\'' || rest.front() == '"'))
      fail("malformed PAUSE statement");
    new_oper();
  } else if (starts(t, "READ")) {
    io_statement(t, "READ", 1);
  } else if (starts(t, "WRITE(")) {
    // The parenthesis is part of the pattern here and for OPEN, CLOSE and INQUIRE, while READ,
    // PRINT and the positioning statements may go without one.
    io_statement(t, "WRITE", 2);
  } else if (starts(t, "PRINT")) {
    io_statement(t, "PRINT", 3);
  } else if (starts(t, "OPEN(")) {
    io_statement(t, "OPEN", 4);
  } else if (starts(t, "CLOSE(")) {
    io_statement(t, "CLOSE", 5);
  } else if (starts(t, "REWIND")) {
    io_statement(t, "REWIND", 6);
  } else if (starts(t, "BACKSPACE")) {
    io_statement(t, "BACKSPACE", 7);
  } else if (starts(t, "ENDFILE")) {
    io_statement(t, "ENDFILE", 8);
  } else if (starts(t, "INQUIRE(")) {
    io_statement(t, "INQUIRE", 9);
  } else if (inner) {
    // The statements below open, close or end a structure, so none may stand behind a logical IF.
    // An inner DO ends up here too, because its own test asks for !inner.
    fail("statement not allowed in a logical IF: \"" + t.substr(0, 20) + "\"");
  } else if (t == "ENDDO") {
    // END DO must meet a DO as the innermost block, either unlabelled or with the label this
    // statement carries. With DO 10 innermost, "10 ENDDO" passes and a bare "ENDDO" fails.
    if (blocks_.empty() || !blocks_.back().is_do || blocks_.back().label != 0) {
      if (!blocks_.empty() && blocks_.back().is_do && blocks_.back().label == cur_->label) {
        // "10 END DO" closing a labelled DO: handled as its terminal below
      } else {
        fail("END DO without a DO");
      }
    }
    int loop = blocks_.back().loop;
    new_oper(false, -1, false);
    // An unlabelled DO is closed and popped right here. A labelled one stays on the stack, since
    // several loops may share its label.
    if (blocks_.back().label == 0) {
      close_loop(loop);
      blocks_.pop_back();
    }
  } else if (t == "ENDIF") {
    if (blocks_.empty() || blocks_.back().is_do) fail("END IF without an IF block");
    // END IF gets its operator first, because the transfers need it as the end point for arms,
    // which holds the operators of the IF and of its ELSE IF and ELSE parts.
    int end = new_oper();
    if_block_transfers(blocks_.back().arms, end, blocks_.back().seen_else);
    close_if_block(blocks_.back());
    blocks_.pop_back();
  } else if (t == "ELSE" || starts(t, "ELSEIF(")) {
    if (blocks_.empty() || blocks_.back().is_do) fail("ELSE without an IF block");
    // Once ELSE was seen, neither a second ELSE nor an ELSE IF may follow in the same block.
    if (blocks_.back().seen_else) fail("ELSE after ELSE");
    int op = new_oper();
    blocks_.back().arms.push_back(op);
    if (t == "ELSE") {
      blocks_.back().seen_else = true;
    } else {
      // In "ELSEIF(A)THEN" the parenthesis opens at 6 and closes at 8, so the condition is the one
      // character at 7 and the rest must be exactly "THEN".
      size_t close = matching_paren(t, 6);
      if (close == std::string::npos || t.substr(close + 1) != "THEN") fail("malformed ELSE IF statement");
      reads(*parse_node(t.substr(7, close - 7)), op, nullptr);
    }
  } else if (t == "END" || starts(t, "ENDPROGRAM") || starts(t, "ENDSUBROUTINE") ||
             starts(t, "ENDFUNCTION") || starts(t, "ENDBLOCKDATA")) {
    // An unlabelled END skips the search, as its label 0 would match an open unlabelled DO.
    if (cur_->label) {
      for (const Block& b : blocks_) {
        if (b.is_do && b.label == cur_->label) fail("END cannot end a DO loop");
      }
    }
    finish();
    return;
  } else {
    fail("unknown statement \"" + t.substr(0, 30) + "\"");
  }
}

// NAME(A, B) = expression before the first executable statement, NAME
// no array: a statement function. Its line is no executable statement.
bool UnitParser::stmt_function_definition(const std::string& t, size_t eq) {
  // False means that the text has another shape and the caller goes on with it as an assignment.
  // Once the shape fits, any further problem is an error and no longer a reason to return false.
  NodePtr lhs;
  try {
    lhs = parse_whole_expr(t.substr(0, eq));
  } catch (const ExprError&) {
    return false;  // reported as an assignment
  }
  if (lhs->kind != Node::Apply || lhs->substr) return false;
  Symbol* s = find_sym(lhs->text);
  if (s && s->is_array) return false;
  std::vector<std::string> dummies;
  for (const auto& k : lhs->kids) {
    // F(X,Y)=X+Y collects X and Y, while F(X,1)=0 is turned away here because 1 is no name.
    if (k->kind != Node::Name) return false;  // a substring or an undeclared array
    for (const std::string& d : dummies) {
      if (d == k->text) fail("dummy argument '" + d + "' given twice");
    }
    dummies.push_back(k->text);
  }
  // A reference into lhs, so lhs has to live until the end of the method.
  const std::string& name = lhs->text;
  if (sealed_) fail("statement function '" + name + "' after the first executable statement");
  Symbol& f = sym(name);
  if (f.stmt_func) fail("statement function '" + name + "' defined twice");
  // The name must not have another role yet, and a var of 0 or more means that it is already a
  // variable.
  if (f.var >= 0 || f.dummy || f.in_common || f.is_param || f.is_result || f.external || f.intrinsic ||
      f.procedure || f.atr_data || f.atr_save || f.atr_equiv)
    fail("'" + name + "' cannot be a statement function");
  NodePtr body = parse_node(t.substr(eq + 1));
  f.stmt_func = true;
  try {
    // The table takes over dummies and body, so neither may be used after this call. Its own error
    // type is turned into an ordinary fail.
    stmt_funcs_.define(name, std::move(dummies), std::move(body));
  } catch (const StmtFunctionError& e) {
    fail(e.what());
  }
  last_spec_line_ = cur_->end_line;
  return true;
}

// The statement function is tried before note_exec, so that a definition does not count as an
// executable statement. The argument eq is the position of the "=" that splits the text.
void UnitParser::assignment(const std::string& t, size_t eq) {
  if (stmt_function_definition(t, eq)) return;
  note_exec();
  NodePtr lhs = parse_node(t.substr(0, eq));
  NodePtr rhs = parse_node(t.substr(eq + 1));
  Symbol& s = sym(lhs->text);
  int op = new_oper();
  // Collects the usages of this one statement, the target first and then what the right side
  // reads.
  std::vector<int> uses;
  if (lhs->kind == Node::Name) {
    if (s.is_array) fail("unsupported assignment to the whole array '" + s.name + "'");
    if (s.is_param) fail("assignment to the constant '" + s.name + "'");
    int v = ensure_var(s);
    uses.push_back(add_usage(op, v, 'W'));
  } else if (lhs->kind == Node::Apply) {
    // C(2:4)=... parses like an array element with a range as its sole argument. It is accepted
    // for a character variable that is no array, and refused for a non-array of another type.
    bool substring = lhs->kids.size() == 1 && lhs->kids[0]->kind == Node::Range && is_char(s);
    if (!s.is_array && !substring) fail("'" + s.name + "' is not an array");
    access(*lhs, op, 'W', &uses);
  } else {
    fail("malformed assignment");
  }
  reads(*rhs, op, &uses);
  if (lhs->kind == Node::Name) {
    // A candidate such as S=S+X must use S exactly once on each side. The counts are taken after
    // reads has recorded the right side, since earlier the read of S would be missing.
    std::string redop = reduction_op(*rhs, s.name);
    int r = 0, w = 0;
    count_uses(op, s.var, r, w);
    if (!redop.empty() && w == 1 && r == 1) candidates_.push_back(Candidate{op, s.var, redop});
    if_form_store(op, s, *rhs);
  }
}

// Accepts "DO10I=1,N", "DO10,I=1,N", "DOI=1,N" and the WHILE forms. The loop record is stored
// first, then its operator is made, and the block is pushed last.
void UnitParser::do_statement(const std::string& t) {
  size_t p = 2;
  size_t s0 = p;
  while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p;
  int label = 0;
  // In "DO10I=1,N" p moves from 2 to 4 and the label is 10. Five digits at most also keep stoi in
  // range, and 0 is refused because it marks a DO without a label.
  if (p > s0) {
    if (p - s0 > 5) fail("label too long");
    label = std::stoi(t.substr(s0, p - s0));
    if (label == 0) fail("label 0 is not allowed");
  }
  if (p < t.size() && t[p] == ',') ++p;
  // Taken before the new block is pushed, so that this is the enclosing loop and not the loop
  // itself.
  int parent = innermost_loop();
  LoopRec l;
  l.line = cur_->line;
  l.parent = parent;
  // The index the record will get. Both branches push one entry to u_.loops, cost_, item_count_
  // and only_child_, which must stay equally long because the same index serves them all.
  int loop = static_cast<int>(u_.loops.size());
  if (t.compare(p, 6, "WHILE(") == 0) {
    size_t close = matching_paren(t, p + 5);
    if (close == std::string::npos || close + 1 != t.size()) fail("malformed DO WHILE statement");
    NodePtr cond = parse_node(t.substr(p + 6, close - p - 6));
    l.is_while = true;
    u_.loops.push_back(l);
    cost_.push_back(0);
    item_count_.push_back(0);
    only_child_.push_back(-1);
    int op = new_oper(true, loop);
    reads(*cond, op, nullptr);
  } else {
    std::string name = read_name(t, p);
    if (name.empty() || p >= t.size() || t[p] != '=') {
      if (p >= t.size()) fail("unsupported DO statement without loop control");
      fail("malformed DO statement");
    }
    // Commas inside parentheses do not count: "I=1,MAX(N,M),2" splits into "1", "MAX(N,M)" and
    // "2". First and last value are required, the step is optional.
    std::vector<size_t> commas = top_level(t, ',', p + 1);
    if (commas.empty() || commas.size() > 2) fail("malformed DO statement");
    std::vector<std::string> parts;
    size_t from = p + 1;
    for (size_t c : commas) {
      parts.push_back(t.substr(from, c - from));
      from = c + 1;
    }
    parts.push_back(t.substr(from));
    std::vector<NodePtr> nodes;
    for (const std::string& part : parts) nodes.push_back(parse_node(part));
    Symbol& v = sym(name);
    if (v.is_array || v.is_param) fail("'" + name + "' cannot be a DO variable");
    l.var = ensure_var(v);
    u_.loops.push_back(l);
    cost_.push_back(0);
    item_count_.push_back(0);
    only_child_.push_back(-1);
    int op = new_oper(true, loop);
    // The bounds go into the stored record, since l was copied by the push. A missing step becomes
    // the constant 1.
    u_.loops[loop].first = make_expr(*nodes[0]);
    u_.loops[loop].last = make_expr(*nodes[1]);
    u_.loops[loop].step = nodes.size() > 2 ? make_expr(*nodes[2]) : make_const_expr("1", true);
    for (const auto& n : nodes) reads(*n, op, nullptr);
  }
  Block b;
  b.is_do = true;
  b.loop = loop;
  b.label = label;
  b.line = cur_->line;
  blocks_.push_back(b);
  // Runs after the push so that the new loop is tested too: "10 DO 10 I=1,N" fails just like a DO
  // carrying the label of an outer loop.
  if (cur_->label) {
    for (const Block& o : blocks_) {
      if (o.is_do && o.label == cur_->label) fail("a DO statement cannot end a DO loop");
    }
  }
}

// The condition lies between "IF(" and close, and the text after it decides the form: THEN opens a
// block, a digit means an arithmetic IF, the rest is a logical IF.
void UnitParser::if_statement(const std::string& t, size_t close) {
  NodePtr cond = parse_node(t.substr(3, close - 3));
  std::string rest = t.substr(close + 1);
  if (rest.empty()) fail("statement expected after IF");
  if (rest == "THEN") {
    int op = new_oper();
    reads(*cond, op, nullptr);
    Block b;
    b.line = cur_->line;
    b.watch.cmp = read_comparison(*cond);
    b.watch.on = b.watch.cmp.valid;
    b.watch.oper = op;
    // The IF is the first arm of its block; ELSE IF and ELSE append theirs later.
    b.arms.push_back(op);
    blocks_.push_back(b);
    return;
  }
  if (rest[0] >= '0' && rest[0] <= '9') {
    int op = new_oper();
    reads(*cond, op, nullptr);
    std::vector<size_t> commas = top_level(rest, ',');
    if (commas.size() != 2) fail("malformed arithmetic IF");
    std::string a = rest.substr(0, commas[0]);
    std::string b = rest.substr(commas[0] + 1, commas[1] - commas[0] - 1);
    std::string c = rest.substr(commas[1] + 1);
    // A repeated label gives one jump: for "10,20,10" there is a jump to 10 and one to 20, and the
    // third is skipped as equal to the first.
    jump_to(op, a);
    if (b != a) jump_to(op, b);
    if (c != a && c != b) jump_to(op, c);
  } else {
    // logical IF: one operator for the condition and its statement
    int op = new_oper();
    reads(*cond, op, nullptr);
    // Both members are set just for the dispatch of the inner statement and must be reset after
    // it, or the next statement would still be tied to this IF.
    inner_oper_ = op;
    logical_cmp_ = read_comparison(*cond);
    dispatch(rest, true);
    logical_cmp_ = Comparison();
    inner_oper_ = -1;
    guarded_.push_back(op);
  }
}

// An ENTRY is no executable statement: control passes it by. Its routine
// is made after the unit's END.
void UnitParser::entry_statement(const std::string& name, const std::vector<std::string>& args) {
  if (is_entry_) return;
  if (u_.kind == UnitKind::Program || u_.kind == UnitKind::BlockData)
    fail(std::string("ENTRY in a ") + (u_.kind == UnitKind::Program ? "main program" : "BLOCK DATA unit"));
  if (!blocks_.empty()) fail("ENTRY inside a DO loop or IF block");
  for (const std::string& a : args) {
    if (a == "*" && u_.kind == UnitKind::Function) fail("alternate return in a FUNCTION");
  }
  if (name == u_.name) fail("ENTRY '" + name + "' has the name of its unit");
  for (const EntryPoint& e : entries_) {
    if (e.name == name) fail("ENTRY '" + name + "' given twice");
  }
  entries_.push_back(EntryPoint{name, args, cur_});
}

// Alternate returns such as "*10" are no expressions, so they are taken out and the remaining
// arguments are parsed as if they were NAME(args). "CALLS(A,*10,B)" gives the label "10" and the
// text "S(A,B)".
void UnitParser::call_statement(const std::string& t) {
  size_t p = 4;
  std::string name = read_name(t, p);
  if (name.empty()) fail("subroutine name expected");
  std::vector<NodePtr> args;
  std::vector<std::string> returns;  // labels of the alternate returns "*L"
  if (p < t.size()) {
    // The closing parenthesis must be the last character; an unbalanced list gives npos and fails
    // the same test.
    if (t[p] != '(' || matching_paren(t, p) != t.size() - 1) fail("malformed CALL statement");
    std::string inner = t.substr(p + 1, t.size() - p - 2);
    std::string real;
    for (const std::string& a : split_top_level(inner)) {
      if (!a.empty() && a[0] == '*') {
        returns.push_back(a.substr(1));
        continue;
      }
      // An empty item still adds its comma, so that "A,,B" stays malformed and the expression
      // parser rejects it.
      if (!real.empty() || a.empty()) real += ',';
      real += a;
    }
    // Splitting an empty list gives one empty item, which left a comma in real. Clearing it makes
    // "CALLS()" a call without arguments.
    if (inner.empty()) real.clear();
    NodePtr n = parse_node(name + "(" + real + ")");
    if (n->kind != Node::Apply || n->substr) fail("malformed CALL statement");
    args = std::move(n->kids);
  }
  Symbol& s = sym(name);
  // A variable cannot be called unless it is a dummy argument, which may stand for a procedure.
  if (s.var >= 0 && !s.dummy) fail("'" + name + "' is not a subroutine");
  if (s.is_array || s.is_param || s.in_common) fail("'" + name + "' is not a subroutine");
  if (s.var < 0) s.procedure = true;
  int op = new_oper();
  call_args(op, name, args, nullptr);
  jump_to_each(op, returns);
}

}  // namespace txm::frontend
