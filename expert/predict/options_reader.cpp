// The reader of a predictor options file: statements "key = value;" over
// the whole file taken as one lower-case text.
#include "expert/predict/options_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::expert::predict {

namespace {

[[noreturn]] void syntax_error(int n) {
  predlib::PredictorLog << "Syntax error " << n << " in Predictor parameter file." << std::endl;
  std::cerr << "Syntax error " << n << " in Predictor parameter file." << std::endl;
  std::exit(1);
}

void both(const char* text) {
  predlib::PredictorLog << text;
  std::printf("%s", text);
  std::fflush(stdout);
}

// One text: comment and empty lines left out, lower case, blank runs as one.
std::string read_text(const std::string& file) {
  std::ifstream in(file);
  // A file that does not open is only reported: the text stays empty, and the caller goes on with
  // its defaults.
  if (!in) std::cerr << "Can't open parameter file '" << file << "'" << std::endl;
  std::string text, line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
    // The added blank keeps the last word of this line apart from the first word of the next.
    line += ' ';
    for (char c : line) {
      const char l = (c == '\t' || c == '\r') ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == ' ' && !text.empty() && text.back() == ' ') continue;
      text += l;
    }
  }
  return text;
}

struct Cursor {
  const std::string& t;
  size_t at = 0;

  void blanks() {
    while (at < t.size() && t[at] == ' ') ++at;
  }
  // Matches a prefix, not a whole word, and moves on only after a match. "sendbyte" therefore
  // passes as "send", with "byte" left for the next call.
  bool word(const char* w) {
    blanks();
    const std::string s(w);
    if (t.compare(at, s.size(), s) != 0) return false;
    at += s.size();
    return true;
  }
  void expect(char c, int err) {
    blanks();
    if (at >= t.size() || t[at] != c) syntax_error(err);
    ++at;
  }
  bool next_is(char c) {
    blanks();
    return at < t.size() && t[at] == c;
  }
  // The characters that may end a number. The opening parenthesis is among them for a repeat count
  // in a weight list, the colon for ranges.
  static bool delimiter(char c) { return c == ' ' || c == ',' || c == '(' || c == ')' || c == '}' || c == ':' || c == ';' || c == '{'; }
  // A number followed by a delimiter; err when either is missing.
  double number(int err) {
    blanks();
    const char* begin = t.c_str() + at;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) syntax_error(err);
    at += static_cast<size_t>(end - begin);
    if (at >= t.size() || !delimiter(t[at])) syntax_error(err);
    return v;
  }
  // Reads any number and cuts its fraction off, so 2.7 gives 2.
  int integer(int err) { return static_cast<int>(number(err)); }
  // After a list item: true past ',' (another item follows), false past '}'
  // (the list is closed); err on anything else.
  bool more_items(int err) {
    if (next_is(',')) {
      ++at;
      return true;
    }
    if (next_is('}')) {
      ++at;
      return false;
    }
    syntax_error(err);
  }
};

// Only the myrinet form takes an argument, its channel count in parentheses; for the other two
// ChannelCount stays as it was.
void read_type(Cursor& c, PredictorOptions& o) {
  c.expect('=', 1);
  if (c.word("ethernet")) {
    o.NetType = predlib::kEthernet;
  } else if (c.word("transputer")) {
    o.NetType = predlib::kTransputer;
  } else if (c.word("myrinet")) {
    o.NetType = predlib::kMyrinet;
    c.expect('(', 1);
    o.ChannelCount = c.integer(1);
    c.expect(')', 1);
  } else {
    syntax_error(2);
  }
  c.expect(';', 23);
}

double read_value(Cursor& c, int eq_err, int num_err) {
  c.expect('=', eq_err);
  const double v = c.number(num_err);
  c.expect(';', 23);
  return v;
}

// Reads one grid, a list of dimensions in braces, and queues its offsets and sizes together so
// that both queues gain one entry per statement.
void read_topology(Cursor& c, PredictorOptions& o) {
  c.expect('=', 5);
  c.expect('{', 6);
  std::vector<int> offsets, sizes;
  for (;;) {
    const int a = c.integer(7);
    // A pair a:b is an index range with both ends included: 2:5 gives offset 2 and size 4. A lone
    // number is a size at offset 0.
    if (c.next_is(':')) {
      ++c.at;
      const int b = c.integer(8);
      offsets.push_back(a);
      sizes.push_back(b - a + 1);
    } else {
      offsets.push_back(0);
      sizes.push_back(a);
    }
    if (!c.more_items(10)) break;
  }
  c.expect(';', 9);
  o.Offsets.push_back(offsets);
  o.Sizes.push_back(sizes);
}

// Reads one list of weights, where a count in parentheses repeats the weight before it: {1.5(3),
// 2} gives 1.5, 1.5, 1.5, 2.
void read_weight(Cursor& c, PredictorOptions& o) {
  c.expect('=', 11);
  c.expect('{', 12);
  std::vector<double> list;
  for (;;) {
    const double v = c.number(13);
    int repeat = 1;
    if (c.next_is('(')) {
      ++c.at;
      if (c.t.find(')', c.at) == std::string::npos) syntax_error(14);
      repeat = c.integer(15);
      // The count must be positive before it is turned into a size_t, where a negative one would
      // become huge.
      if (repeat < 1) syntax_error(15);
      c.expect(')', 16);
    }
    list.insert(list.end(), static_cast<size_t>(repeat), v);
    if (!c.more_items(18)) break;
  }
  c.expect(';', 17);
  o.Weights.push_back(list);
}

// Reads the processors of one cluster, for example {1 {0 3: 2.0, 4 7: 1.0}}, which enters
// processors 0 to 3 of cluster 1 with power 2 and 4 to 7 with power 1. The comma between the two
// ends of a range is optional.
void read_procpowers(Cursor& c, PredictorOptions& o) {
  c.expect('=', 11);
  c.expect('{', 12);
  const int cluster = c.integer(13);
  c.expect('{', 12);
  o.Clusters.AddCluster(cluster);
  for (;;) {
    const int first = c.integer(13);
    if (c.next_is(',')) ++c.at;
    const int last = c.integer(13);
    c.expect(':', 99);
    const double power = c.number(13);
    if (last < first) syntax_error(100);
    for (int p = first; p <= last; ++p) o.Clusters.AddProc(cluster, p, power);
    // The brace that closes the inner list is consumed here; the outer one is expected after the
    // loop.
    if (!c.more_items(18)) break;
  }
  c.expect('}', 24);
  c.expect(';', 26);
}

// Reads items cluster:first last:step and appends the chosen processors to Mapping in the order
// written. The clusters must have been entered before, since their processors are copied from
// there.
void read_mapping(Cursor& c, PredictorOptions& o) {
  c.expect('=', 11);
  c.expect('{', 12);
  for (;;) {
    const int cluster = c.integer(13);
    c.expect(':', 76);
    const int first = c.integer(13);
    if (c.next_is(',')) ++c.at;
    const int last = c.integer(13);
    c.expect(':', 76);
    const int step = c.integer(13);
    if (cluster < 0 || cluster >= static_cast<int>(o.Clusters.clusters.size())) predlib::ClusterError(4);
    MapProcRange(o.Mapping, first, last, step, o.Clusters.clusters[static_cast<size_t>(cluster)]);
    if (!c.more_items(18)) break;
  }
  c.expect(';', 26);
  // Rebuilt from the whole mapping, because a further mapping statement appends to what earlier
  // ones left.
  o.Powers.clear();
  for (const ProcEntry& e : o.Mapping) o.Powers.push_back(e.power);
}

}  // namespace

// Lists, scale and search value start afresh, while the network type, channel count, times and
// power keep the caller's values unless the file sets them. Statements may come in any order,
// except that a mapping needs a procpowers statement before it.
void ReadPredictorOptions(const std::string& file, PredictorOptions& o) {
  o.Offsets.clear();
  o.Sizes.clear();
  o.Weights.clear();
  o.Clusters.clusters.clear();
  o.Mapping.clear();
  o.Powers.clear();
  o.Scale = 1.0;
  search_setting() = 0;
  const std::string text = read_text(file);
  predlib::PredictorLog << "Reading predictor options...";
  Cursor c{text};
  bool procpowers = false, mapping = false;
  for (c.blanks(); c.at < text.size(); c.blanks()) {
    if (c.word("type")) {
      read_type(c, o);
    } else if (c.word("power")) {
      o.Power = read_value(c, 3, 4);
    } else if (c.word("topology")) {
      read_topology(c, o);
    } else if (c.word("scale")) {
      o.Scale = read_value(c, 3, 4);
    } else if (c.word("weight")) {
      read_weight(c, o);
    } else if (c.word("search")) {
      c.expect('=', 11);
      search_setting() = c.integer(13);
      c.expect(';', 26);
    } else if (c.word("procpowers")) {
      read_procpowers(c, o);
      procpowers = true;
    } else if (c.word("mapping")) {
      if (!procpowers) {
        both("ERROR> Cannot map vector of processors without procpower vector\n");
        both("ERROR> Set procpower vector before mapping OR use default values\n");
        syntax_error(25);
      }
      read_mapping(c, o);
      mapping = true;
    } else if (c.word("start")) {
      // The second word is optional: "start = 5;" and "start time = 5;" both set TStart. The two
      // words after "send" below are optional in the same way.
      c.word("time");
      o.TStart = read_value(c, 19, 20);
    } else if (c.word("send")) {
      c.word("byte");
      c.word("time");
      o.TByte = read_value(c, 21, 22);
    } else {
      syntax_error(23);
    }
  }
  // Declared processors without a mapping would leave Mapping empty, and the defaults below apply
  // only when none were declared.
  if (procpowers && !mapping) {
    both(" ERROR> Use procpower vector without mapping\n");
    syntax_error(25);
  }
  // Done after the whole text is read, so that a power statement counts wherever it stands. A
  // power of 1e-9 or less is replaced by 1.0.
  if (!procpowers) {
    constexpr int kDefaultProcs = 100000;
    const double power = o.Power > 1e-9 ? o.Power : 1.0;
    // Creates clusters 0 and 1; cluster 0 stays empty, and the default processors all go into
    // cluster 1.
    o.Clusters.AddCluster(1);
    o.Clusters.clusters[1].procs.reserve(kDefaultProcs);
    for (int p = 0; p < kDefaultProcs; ++p) o.Clusters.AddProc(1, p, power);
    MapProcRange(o.Mapping, 0, kDefaultProcs - 1, 1, o.Clusters.clusters[1]);
    for (const ProcEntry& e : o.Mapping) o.Powers.push_back(e.power);
  }
  predlib::PredictorLog << "Reading predictor options done.";
}

}  // namespace txm::expert::predict
