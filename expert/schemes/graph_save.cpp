/*
 * Appends the graph's nodes and arcs to a dump as text and rebuilds them from it. Node lines name
 * variables by id, and arc lines name expressions by id, so the model must already hold both when
 * the graph is loaded. Loading has a fixed order: the nodes, then one empty arc list per node,
 * then the arcs. A line that fails a check goes through refuse, which leaves no half-read graph
 * behind.
 */
#include "expert/schemes/graph_save.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "expert/schemes/array_graph.h"
#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

// Only a list's first expression is stored, so a reloaded arc has one expression per side; -1
// marks an empty list or a null first entry.
int first_expr_id(const std::vector<Expression*>& list) { return list.empty() || !list[0] ? -1 : list[0]->id; }

// The whole word must be a number, so 12x fails. errno is cleared first because strtol sets it on
// overflow but does not reset it, and the range test matters where long is wider than int.
bool to_int(const std::string& word, int& value) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || errno || v < -2147483647L - 1 || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

bool to_float(const std::string& word, float& value) {
  char* end = nullptr;
  value = std::strtof(word.c_str(), &end);
  return !word.empty() && !*end;
}

Var* var_by_id(int id) {
  for (Var& v : vars())
    if (v.id == id) return &v;
  return nullptr;
}

// Returns false so that a reader can report, empty the graph and leave in one statement.
bool refuse(const std::string& file, const std::string& why) {
  std::printf("Array graph in %s refused: %s\n", file.c_str(), why.c_str());
  array_graph().arc_lists.clear();
  array_graph().nodes.clear();
  return false;
}

bool read_nodes(std::istream& in, const std::string& file) {
  std::string id_word;
  int ordinal = 0;
  // The word arcs is consumed here, so read_arcs starts at the first arc line.
  while (in >> id_word && id_word != "arcs") {
    std::string dim_word;
    int id = 0, dim = 0;
    if (!(in >> dim_word) || !to_int(id_word, id) || !to_int(dim_word, dim))
      return refuse(file, "node line " + std::to_string(ordinal) + " is not two numbers");
    Var* v = var_by_id(id);
    if (!v) return refuse(file, "node line " + std::to_string(ordinal) + " names no variable (id " + id_word + ")");
    GraphNode n;
    // Ids follow the reading order, so an id equals the node's position, by which arc lines name
    // it.
    n.id = ordinal++;
    n.var = v;
    n.dim = dim;
    array_graph().nodes.push_back(n);
  }
  return true;
}

bool read_arcs(std::istream& in, const std::string& file) {
  const int nodes = static_cast<int>(array_graph().nodes.size());
  std::string w[7];
  for (int line = 0; in >> w[0]; ++line) {
    const std::string where = "arc line " + std::to_string(line);
    for (int k = 1; k < 7; ++k)
      if (!(in >> w[k])) return refuse(file, where + " is cut short");
    int list = 0, a = 0, e1 = 0, b = 0, e2 = 0, type = 0;
    float weight = 0.0f;
    if (!to_int(w[0], list) || !to_int(w[1], a) || !to_int(w[2], e1) || !to_int(w[3], b) || !to_int(w[4], e2) ||
        !to_int(w[5], type) || !to_float(w[6], weight))
      return refuse(file, where + " is not seven numbers");
    auto inside = [nodes](int p) { return p >= 0 && p < nodes; };
    if (!inside(list) || !inside(a) || !inside(b)) return refuse(file, where + " names a node beyond the nodes");
    Expression* x1 = find_expr_by_id(e1);
    Expression* x2 = find_expr_by_id(e2);
    if (!x1 || !x2) return refuse(file, where + " names no expression");
    GraphArc arc;
    arc.type = type;
    // The ends point into nodes, so the nodes must stay in place while these arcs are used.
    arc.a = &array_graph().nodes[static_cast<size_t>(a)];
    arc.b = &array_graph().nodes[static_cast<size_t>(b)];
    arc.weight = weight;
    arc.expr_1.push_back(x1);
    arc.expr_2.push_back(x2);
    array_graph().arc_lists[static_cast<size_t>(list)].push_back(arc);
  }
  return true;
}

}  // namespace

void save_array_graph(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "a");
  if (!f) {
    std::printf("Cannot append the array graph to %s\n", file.c_str());
    return;
  }
  std::fprintf(f, "nodes\n");
  for (const GraphNode& n : array_graph().nodes)
    if (!n.is_loop && n.var) std::fprintf(f, "%d %d\n", n.var->id, n.dim);
  std::fprintf(f, "\n");
  std::fprintf(f, "arcs\n");
  for (size_t p = 0; p < array_graph().arc_lists.size(); ++p)
    for (const GraphArc& arc : array_graph().arc_lists[p]) {
      // Loop nodes get no node line, so an arc touching one could not be resolved on loading.
      if (!arc.a || !arc.b || arc.a->is_loop || arc.b->is_loop) continue;
      std::fprintf(f, "%d %d %d %d %d %d %.10f\n", static_cast<int>(p), arc.a->id, first_expr_id(arc.expr_1),
                   arc.b->id, first_expr_id(arc.expr_2), arc.type, arc.weight);
    }
  std::fprintf(f, "\n");
  std::fclose(f);
}

bool load_array_graph(const std::string& file) {
  array_graph().arc_lists.clear();
  array_graph().nodes.clear();
  std::ifstream in(file);
  if (!in) return refuse(file, "the file cannot be read");
  std::string word;
  while (in >> word && word != "nodes") {
  }
  if (!read_nodes(in, file)) return false;
  // read_arcs checks a list number against the node count only, so each node needs a list.
  array_graph().arc_lists.assign(array_graph().nodes.size(), ArcList{});
  return read_arcs(in, file);
}

}  // namespace txm::expert::schemes
