// The .dep work file: one source file's model as text. The first line holds
// the format version; every other line is one record, tab-separated, with
// "\\", tab and line breaks escaped inside fields.
#pragma once

#include <string>

#include "frontend/unit_model.h"

namespace txm::frontend {

constexpr const char* kDepMagic = "TXM-FRONTEND-DEP";
constexpr int kDepVersion = 2;

std::string write_dep(const FileModel& model);
// Throws FrontError(dep_name, line, ...) on a malformed or foreign file.
FileModel read_dep(const std::string& text, const std::string& dep_name);

// "<file name up to its first '.'>.dep", without the directory.
std::string dep_name_of(const std::string& source);

}  // namespace txm::frontend
