// The array graph appended to the text dump and read back from it.
//
// After the dump's tables: "nodes", one line "var_id dim" per array node in
// node order, an empty line; "arcs", one line per arc per list holding it
// ("list a expr_1 b expr_2 type weight", ends as node positions, expressions
// by id), an empty line.
#pragma once

#include <string>

namespace txm::expert::schemes {

// Appends the graph sections to the dump file.
void save_array_graph(const std::string& file);
// Replaces array_graph's nodes and arc lists by the sections of the dump
// file. A dump that names a variable, node or expression the model does not
// hold is refused with a message: the graph is left empty and the result is
// false.
bool load_array_graph(const std::string& file);

}  // namespace txm::expert::schemes
