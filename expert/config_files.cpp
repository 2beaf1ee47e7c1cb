/*
 * Fills the task variants, machines and processor sets that the prediction works with, from the
 * *.cts and *.cms files of the current directory. A file's text is split into words, and the
 * readers take these one by one; the word that ends one record is kept as the start of the next.
 * Tasks are matched against vars(), so the variables must be there first, as must one task
 * variant. The report on unset size constants comes after a default task has been chosen.
 */
#include "expert/config_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "expert/globals.h"
#include "model/expressions.h"
#include "model/globals.h"

namespace txm::expert {

using namespace model;

// Used twice by read_machine_files: as the first source of fields that a description leaves out,
// and as the only machine when the files give none.
Machine builtin_machine() {
  Machine m;
  m.name = "default";
  m.comm_type = NET_ETHERNET;
  m.TStart = 7.0;
  m.TByte = 0.004;
  m.proc_num = 512;
  m.proc_perf = 50000;
  return m;
}

// A run of blanks yields no empty word. read_tasks depends on this when it looks at the first
// character of a word without a length check.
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
  // With the error code passed in, a directory that cannot be opened gives an empty list instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    if (entry.is_directory(ec)) continue;
    std::string name = entry.path().filename().string();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  // Directory order is unspecified. Sorting fixes the indices that tasks get and the order in
  // which machine files hand their fields on.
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
  // A reference, so the vector must outlive the stream.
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
  // The end check refuses 12x as well as plain letters, and errno catches what does not fit a
  // long. The value is written on success only.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  value = v;
  return true;
}

// A count as written: a value beyond any integer type counts as the largest
// (or smallest), so that the bounds refuse it.
bool whole_count(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || end == text.c_str()) return false;
  value = v;
  return true;
}

// A machine's proc_num or proc_perf and its text as written.
struct Count {
  // The text is kept because whole_count clamps: 99999999999999999999 becomes the largest long
  // long, and the report should show the digits of the file.
  long long value;
  std::string text;
};

// Whether the machine's counts are usable; else the report.
bool counts_usable(const std::string& machine, const Count& procs, const Count& perf) {
  if (procs.value < 1 || perf.value < 1) {
    std::printf("machine %s: proc_num %lld and proc_perf %lld must be 1 or more, machine skipped\n", machine.c_str(),
                procs.value, perf.value);
    return false;
  }
  // The predictor holds an entry per processor.
  if (procs.value > kMaxMachineProcs) {
    std::printf("machine %s: proc_num %s must be at most %d, machine skipped\n", machine.c_str(), procs.text.c_str(),
                kMaxMachineProcs);
    return false;
  }
  // read_machines casts accepted counts to int, so nothing above INT_MAX may pass.
  if (perf.value > INT_MAX) {
    std::printf("machine %s: proc_perf %s must be at most %d, machine skipped\n", machine.c_str(), perf.text.c_str(),
                INT_MAX);
    return false;
  }
  return true;
}

bool whole_double(const std::string& text, double& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod accepts inf and nan, so finiteness needs its own test; 1e999 is already refused through
  // errno.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

// A task is a name followed by assignments, which may be written N=5, N =5 or N = 5. A value that
// is no number costs that one assignment, not the task.
void read_tasks(const std::vector<std::string>& words) {
  // The count printed for each task is followed by that of the first variant, so the list must not
  // be empty.
  if (task_variants().empty()) return;
  WordStream take{words};
  std::string cur;
  bool have = take(cur);
  while (have) {
    TaskVariant t;
    t.name = cur;
    // The id is the index that the push_back at the end of the round gives the task.
    t.id = static_cast<int>(task_variants().size());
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
      // Each variable of that name gets its own entry, so a name present in two routines adds two
      // values and an unknown name none. The assignment counts once either way. The entry points
      // into vars().
      for (Var& v : vars())
        if (v.name == name) t.values.push_back({name, &v, static_cast<int>(value)});
      ++assignments;
      have = take(cur);
    }
    std::printf("Task %d %d \n", assignments, static_cast<int>(task_variants().front().values.size()));
    task_variants().push_back(t);
  }
}

void read_machines(const std::vector<std::string>& words, Machine& m) {
  WordStream take{words};
  std::string cur;
  bool have = take(cur);
  while (have) {
    const Machine before = m;  // what a machine left out takes the next one back to
    m.name = cur;
    // The counts stay outside the record until counts_usable has passed them, since they may
    // exceed an int.
    Count procs{m.proc_num, std::to_string(m.proc_num)};
    Count perf{m.proc_perf, std::to_string(m.proc_perf)};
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
        // Any other text than myrinet means Ethernet.
        m.comm_type = val == "myrinet" ? NET_MYRINET : NET_ETHERNET;
      } else if (key == "TStart" || key == "TByte") {
        double x = 0;
        if (whole_double(val, x))
          (key == "TStart" ? m.TStart : m.TByte) = x;
        else
          no_number(w);
      } else if (key == "proc_num" || key == "proc_perf") {
        Count& count = key == "proc_num" ? procs : perf;
        // On failure the count keeps what it had, that is, the value carried over from the machine
        // before.
        if (whole_count(val, count.value))
          count.text = val;
        else
          no_number(w);
        // proc_perf closes a description, and the word after it names the next machine. After
        // proc_num the description goes on. A word with no known key closes it too and is itself
        // the next name.
        if (key == "proc_num") continue;
        have = take(cur);
        break;
      } else {
        cur = w;
        break;
      }
    }
    // A refused machine leaves no trace: if A is stored and B has proc_num=0, the machine after B
    // inherits from A. The next name is already in cur, so the loop can simply go on.
    if (!counts_usable(m.name, procs, perf)) {
      m = before;
      continue;
    }
    m.proc_num = static_cast<int>(procs.value);
    m.proc_perf = static_cast<int>(perf.value);
    machines().push_back(m);
  }
}

void read_task_files() {
  for (const std::string& name : list_files_with_suffix(".cts")) {
    std::vector<std::string> words;
    if (read_words(name, words)) read_tasks(words);
  }
}

int read_machine_files() {
  machines().clear();
  // One record serves all files, so the last accepted machine of one file supplies the missing
  // fields of the first in the next.
  Machine record = builtin_machine();
  for (const std::string& name : list_files_with_suffix(".cms")) {
    std::vector<std::string> words;
    if (read_words(name, words)) read_machines(words, record);
  }
  // The list is never empty on return.
  if (machines().empty()) machines().push_back(builtin_machine());
  return static_cast<int>(machines().size());
}

namespace {

// The names a bound expression takes from the task.
void names_of(const Expression* e, std::vector<std::string>& names) {
  // An expression gives its names either through its monoms or, when it has none, through its
  // postfix text. That text is split at semicolons and tokens starting with a letter are kept:
  // N;2;* gives N.
  if (!e) return;
  for (const Monom& m : e->monoms)
    if (!m.var_name.empty()) names.push_back(m.var_name);
  if (!e->monoms.empty() || !e->has_postfix) return;
  size_t pos = 0;
  while (pos < e->postfix.size()) {
    size_t end = e->postfix.find(';', pos);
    if (end == std::string::npos) end = e->postfix.size();
    std::string token = e->postfix.substr(pos, end - pos);
    pos = end + 1;
    if (!token.empty() && std::isalpha(static_cast<unsigned char>(token[0]))) names.push_back(token);
  }
}

}  // namespace

void report_unset_size_constants(size_t first_file_task) {
  if (default_task() < 0 || static_cast<size_t>(default_task()) < first_file_task ||
      static_cast<size_t>(default_task()) >= task_variants().size())
    return;
  // Each name the task leaves unset, with the arrays whose size needs it.
  std::vector<std::pair<std::string, std::vector<std::string>>> unset;
  for (const Var& v : vars()) {
    std::vector<std::string> names;
    // The two bound lists may differ in length, so the loop runs to the longer one.
    for (size_t d = 0; d < v.low.size() || d < v.hi.size(); ++d) {
      if (d < v.low.size()) names_of(v.low[d], names);
      if (d < v.hi.size()) names_of(v.hi[d], names);
    }
    for (const std::string& n : names) {
      int value = 0;
      if (task_value_of(n, value)) continue;
      // Names keep the order in which they were met, and each collects its arrays once. For A and
      // B both sized by N the report is a single line, ending in "no size for A, B".
      auto it = std::find_if(unset.begin(), unset.end(), [&n](const auto& u) { return u.first == n; });
      if (it == unset.end()) it = unset.insert(unset.end(), {n, {}});
      if (std::find(it->second.begin(), it->second.end(), v.name) == it->second.end()) it->second.push_back(v.name);
    }
  }
  const TaskVariant& t = task_variants()[static_cast<size_t>(default_task())];
  for (const auto& u : unset) {
    std::string arrays;
    for (const std::string& a : u.second) arrays += (arrays.empty() ? "" : ", ") + a;
    std::printf("task %d '%s' does not set %s: no size for %s\n", default_task(), t.name.c_str(), u.first.c_str(),
                arrays.c_str());
  }
}

void init_proc_sets() {
  proc_sets().clear();
  proc_sets().push_back({1, 1, 1, 1});
}

}  // namespace txm::expert
