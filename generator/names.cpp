/*
 * Derives paths and file names by string operations alone, without asking the file system. The
 * suffix cut from a version name is what output_file_name puts between a source's stem and the new
 * extension.
 */
#include "generator/names.h"

#include "generator/cg_exception.h"

namespace txm::generator {

namespace {

size_t component_start(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string database_base_name(const std::string& database_name) {
  // Only the extension the access layer puts back: a project a.b has the
  // database a.b.db, and any other dot is part of the name.
  static const std::string extension = ".db";
  if (database_name.size() >= extension.size() &&
      database_name.compare(database_name.size() - extension.size(), extension.size(), extension) == 0)
    return database_name.substr(0, database_name.size() - extension.size());
  return database_name;
}

std::string version_suffix(const std::string& version_name) {
  size_t bar = version_name.rfind('_');
  // The underscore stays in the suffix: a_b_2 gives _2.
  return bar == std::string::npos ? std::string() : version_name.substr(bar);
}

std::string output_file_name(const std::string& source_name, const std::string& suffix) {
  std::string component = source_name.substr(component_start(source_name));
  if (component.empty() || component == "." || component == "..")
    throw CGException("Incorrect source file name ", source_name);
  // A slash here would turn the result into a path with a directory part.
  if (suffix.find('/') != std::string::npos) throw CGException("Incorrect version name for a file name ", suffix);
  // Starting at index 1 keeps a leading dot: with suffix _2, .a.f gives .a_2.ftx and sub/x.y.f
  // gives x_2.ftx. Without a dot, npos makes substr take the whole component.
  size_t dot = component.find('.', 1);
  return component.substr(0, dot) + suffix + ".ftx";
}

std::string source_path(const std::string& for_path, const std::string& source_name) {
  if (!source_name.empty() && source_name[0] == '/') return source_name;
  // No separator is added, so for_path must be empty or end with a slash.
  return for_path + source_name;
}

std::string database_directory(const std::string& database_name) {
  size_t slash = database_name.rfind('/');
  if (slash == std::string::npos || slash == 0) return std::string();
  return database_name.substr(0, slash + 1);
}

}  // namespace txm::generator
