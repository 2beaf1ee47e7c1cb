/*
 * Messages and failed checks meet in one process-wide sink, with standard error as the fallback
 * while it is empty.
 */
#include "visualizer/core/messages.h"

#include <cstdio>
#include <cstring>

namespace txm::viscore {

namespace {

MessageSink& sink() {
  // Built on first use, so a message sent during static initialisation finds a constructed sink.
  static MessageSink s;
  return s;
}

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

MessageSink set_message_sink(MessageSink s) {
  MessageSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void show_message(const std::string& text) {
  if (sink()) {
    sink()(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

bool check(bool ok, const char* file, int line) {
  if (!ok) show_message(std::string("Assertion failed: ") + base_name(file) + ", line " + std::to_string(line));
  // The condition is handed back, so callers can test and report in one expression.
  return ok;
}

}  // namespace txm::viscore
