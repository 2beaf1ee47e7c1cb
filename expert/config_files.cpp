#include "expert/config_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "expert/globals.h"
#include "model/globals.h"

namespace txm::expert {

using namespace model;

Machine builtin_machine() {
  Machine m;
  m.name = "default";
  m.comm_type = 0;
  m.TStart = 7.0;
  m.TByte = 0.004;
  m.proc_num = 512;
  m.proc_perf = 50000;
  return m;
}

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += ch;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

std::vector<std::string> list_files_with_suffix(const std::string& suffix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    if (entry.is_directory(ec)) continue;
    std::string name = entry.path().filename().string();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

bool read_words(const std::string& name, std::vector<std::string>& words) {
  std::ifstream f(name, std::ios::binary);
  if (!f) return false;
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  words = split_words(text);
  return true;
}

// The words of a file one by one; false when none is left.
struct WordStream {
  const std::vector<std::string>& words;
  size_t next = 0;
  bool operator()(std::string& w) {
    if (next >= words.size()) return false;
    w = words[next++];
    return true;
  }
};

// The whole text as a number; false for a text that is none (or too large).
bool whole_int(const std::string& text, long min, long max, long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  value = v;
  return true;
}

bool whole_double(const std::string& text, double& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

void read_tasks(const std::vector<std::string>& words) {
  if (task_variants.empty()) return;
  WordStream take{words};
  std::string cur;
  bool have = take(cur);
  while (have) {
    TaskVariant t;
    t.name = cur;
    t.id = static_cast<int>(task_variants.size());
    t.comment = "no comment";
    int assignments = 0;
    have = take(cur);
    while (have) {
      size_t eq = cur.find('=');
      std::string name = cur.substr(0, eq);
      std::string value_text;
      if (eq != std::string::npos) {
        value_text = cur.substr(eq + 1);
      } else {
        std::string w;
        bool got = take(w);
        if (!got || w[0] != '=') {
          // Incomplete: the assignment is dropped and this word names the next task.
          have = got;
          cur = w;
          break;
        }
        if (w == "=") {
          if (!take(value_text)) {
            have = false;
            break;
          }
        } else {
          value_text = w.substr(1);
        }
      }
      long value = 0;
      if (!whole_int(value_text, INT_MIN, INT_MAX, value)) {
        std::printf("task %s: value '%s' of %s is no number, skipped\n", t.name.c_str(), value_text.c_str(),
                    name.c_str());
        have = take(cur);
        continue;
      }
      for (Var& v : vars)
        if (v.name == name) t.values.push_back({name, &v, static_cast<int>(value)});
      ++assignments;
      have = take(cur);
    }
    std::printf("Task %d %d \n", assignments, static_cast<int>(task_variants.front().values.size()));
    task_variants.push_back(t);
  }
}

void read_machines(const std::vector<std::string>& words, Machine& m) {
  WordStream take{words};
  std::string cur;
  bool have = take(cur);
  while (have) {
    const Machine before = m;  // what a machine left out takes the next one back to
    m.name = cur;
    auto no_number = [&m](const std::string& word) {
      std::printf("machine %s: '%s' is no number, skipped\n", m.name.c_str(), word.c_str());
    };
    for (;;) {
      std::string w;
      if (!take(w)) {
        have = false;
        break;
      }
      size_t eq = w.find('=');
      std::string key = eq == std::string::npos ? std::string() : w.substr(0, eq);
      std::string val = eq == std::string::npos ? std::string() : w.substr(eq + 1);
      if (key == "comm_type") {
        m.comm_type = val == "myrinet" ? 2 : 0;
      } else if (key == "TStart" || key == "TByte") {
        double x = 0;
        if (whole_double(val, x))
          (key == "TStart" ? m.TStart : m.TByte) = x;
        else
          no_number(w);
      } else if (key == "proc_num" || key == "proc_perf") {
        long x = 0;
        if (whole_int(val, LONG_MIN, LONG_MAX, x))
          (key == "proc_num" ? m.proc_num : m.proc_perf) = static_cast<int>(std::clamp<long>(x, INT_MIN, INT_MAX));
        else
          no_number(w);
        if (key == "proc_num") continue;
        have = take(cur);
        break;
      } else {
        cur = w;
        break;
      }
    }
    if (m.proc_num < 1 || m.proc_perf < 1) {
      std::printf("machine %s: proc_num %d and proc_perf %d must be 1 or more, machine skipped\n", m.name.c_str(),
                  m.proc_num, m.proc_perf);
      m = before;
      continue;
    }
    machines.push_back(m);
  }
}

void read_task_files() {
  for (const std::string& name : list_files_with_suffix(".cts")) {
    std::vector<std::string> words;
    if (read_words(name, words)) read_tasks(words);
  }
}

int read_machine_files() {
  machines.clear();
  Machine record = builtin_machine();
  for (const std::string& name : list_files_with_suffix(".cms")) {
    std::vector<std::string> words;
    if (read_words(name, words)) read_machines(words, record);
  }
  if (machines.empty()) machines.push_back(builtin_machine());
  return static_cast<int>(machines.size());
}

void init_proc_sets() {
  proc_sets.clear();
  proc_sets.push_back({1, 1, 1, 1});
}

}  // namespace txm::expert
