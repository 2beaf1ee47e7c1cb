/*
 * Writes the array graph to the trace as text, with the arcs either grouped by the list that holds
 * them or in one plain sequence. Both listings print the nodes first and then pass each arc to
 * print_arc, which joins the two ends with the sign of their relation. An array node keeps its
 * printed name after the first use, so later arcs do not format it again.
 */
#include "expert/schemes/graph_print.h"

#include <cstdio>
#include <string>
#include <vector>

#include "model/text_line.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

// The arc lines are the bulk of the trace on large programs: each is built
// whole and written at once.
using Line = TextLine;

// A null entry leaves its place empty, so positions stay readable: i, null, k prints as (i,,k).
void index_list(Line& line, const std::vector<Expression*>& list) {
  line.text("(");
  for (size_t k = 0; k < list.size(); ++k) {
    if (k) line.text(",");
    if (list[k]) line.text(list[k]->text);
  }
  line.text(")");
}

// The flag first selects the side of the arc, expr_1 or expr_2, as well as the trailing space. A
// loop node shows just its first loop's line, or 0 when it has no loops.
void print_end(Line& line, const GraphNode* node, bool first, int type, const GraphArc* arc) {
  if (!node) return;
  if (node->is_loop) {
    line.text("loopline ").number(node->loops.empty() ? 0 : node->loops.front()->line);
    return;
  }
  const Var* v = node->var;
  // The kept text holds for one variable and dimension, so a change of either rebuilds it.
  if (node->end_text.empty() || node->end_text_var != v || node->end_text_dim != node->dim) {
    Line text;
    text.text("node ").number(v ? v->routine : -1).text(".").text(v ? v->name.c_str() : "").text("'").number(node->dim);
    node->end_text = text.str();
    node->end_text_var = v;
    node->end_text_dim = node->dim;
  }
  line.text(node->end_text);
  if (first) line.text(" ");
  if (arc && (type == ARC_STRICT || type == ARC_ORDINARY)) index_list(line, first ? arc->expr_1 : arc->expr_2);
}

const char* relation(int type) {
  switch (type) {
    case ARC_STRICT: return " == ";
    case ARC_ORDINARY: return " - ";
    case ARC_NESTING: return " ~ ";
    case ARC_QUERY: return "-...-";
    default: return "";
  }
}

}  // namespace

// The nodes must come in the arc's own order, a then b, because the index lists are chosen by
// position and not by node.
void print_arc(const GraphNode* first, const GraphNode* second, const char* label, int type, const GraphArc* arc) {
  static Line line;
  line.text(label).text(" ");
  print_end(line, first, true, type, arc);
  line.text(relation(type));
  print_end(line, second, false, type, arc);
  if (arc)
    line.text(" w=").fixed(arc->weight).text("\n");
  else
    line.text("\n");
  line.write();
}

void print_array_graph() {
  for (const GraphNode& n : array_graph().nodes) {
    std::printf("node ");
    if (n.is_loop) {
      for (const Loop* l : n.loops) TextLine().text("loopline ").number(l->line).ch(' ').write();
    } else {
      TextLine().text("array ").number(n.var ? n.var->routine : -1).text("::")
          .text(n.var ? n.var->name.c_str() : "").text("'").number(n.dim).text("  id=").number(n.id).write();
    }
    std::printf("\n");
  }
  // Counts list entries, so an arc held in two lists counts twice.
  int printed = 0;
  for (size_t p = 0; p < array_graph().nodes.size(); ++p) {
    const GraphNode& n = array_graph().nodes[p];
    if (!n.is_loop)
      TextLine().text("id=").number(n.id).text("  array ").number(n.var ? n.var->routine : -1).text("::")
          .text(n.var ? n.var->name.c_str() : "").text("'").number(n.dim).ch('\n').write();
    // There can be fewer lists than nodes; a node without a list prints no arcs.
    if (p < array_graph().arc_lists.size()) {
      for (const GraphArc& arc : array_graph().arc_lists[p]) {
        // The zzzz line marks an arc whose weight is not above zero.
        if (arc.weight > 0)
          TextLine().text("node[").number(static_cast<int>(p)).text("].").write();
        else
          std::printf("zzzz\n");
        print_arc(arc.a, arc.b, "arc", arc.type, &arc);
        ++printed;
      }
    }
    std::printf("\n");
  }
  TextLine().text("arcs=").number(printed).text(" \n\n").write();
}

void print_graph_arcs() {
  for (const GraphNode& n : array_graph().nodes) {
    std::printf("node ");
    if (n.is_loop) {
      for (const Loop* l : n.loops) TextLine().text("loopline ").number(l->line).ch(' ').write();
    } else {
      TextLine().text("array ").number(n.var ? n.var->routine : -1).ch('.')
          .text(n.var ? n.var->name.c_str() : "").text("'").number(n.dim).ch(' ').write();
    }
    std::printf("\n");
  }
  for (const GraphArc& arc : array_graph().arcs) print_arc(arc.a, arc.b, "arc", arc.type, &arc);
}

}  // namespace txm::expert::schemes
