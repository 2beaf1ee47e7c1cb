#include "quillon/source_insert.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace txm::quillon {

namespace {

std::string squeeze_upper(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool starts_do(const std::string& statement) {
  std::string s = squeeze_upper(statement);
  return s.compare(0, 2, "DO") == 0;
}

struct Line {
  std::string text;    // without its line break
  std::string ending;  // "\n", "\r\n" or "" for a last line without one
};

std::vector<Line> split_lines(const std::string& source) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < source.size()) {
    size_t nl = source.find('\n', pos);
    Line l;
    if (nl == std::string::npos) {
      l.text = source.substr(pos);
      pos = source.size();
    } else {
      l.text = source.substr(pos, nl - pos);
      l.ending = "\n";
      pos = nl + 1;
      if (!l.text.empty() && l.text.back() == '\r') {
        l.text.pop_back();
        l.ending = "\r\n";
      }
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

bool is_comment_line(const std::string& line) {
  if (line.empty()) return false;
  char c = line[0];
  if (c == 'C' || c == 'c' || c == '*' || c == '!') return true;
  size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == '!';
}

// Whether the comment lines right above the line index hold the text.
bool stands_above(const std::vector<Line>& lines, size_t index, const std::string& text) {
  std::string want = squeeze_upper(text);
  for (size_t i = index; i-- > 0 && is_comment_line(lines[i].text);)
    if (squeeze_upper(lines[i].text) == want) return true;
  return false;
}

}  // namespace

bool is_do_line(const std::string& line) {
  if (line.empty() || is_comment_line(line)) return false;
  // Fixed form: a label in columns 1 to 5, a blank or "0" in column 6 (or a
  // tab in place of both), the statement from column 7; blanks do not count.
  size_t tab = line.find('\t');
  bool label_field = true;
  size_t end = tab != std::string::npos && tab < 6 ? tab : std::min<size_t>(5, line.size());
  for (size_t i = 0; i < end; ++i) label_field = label_field && (line[i] == ' ' || std::isdigit(static_cast<unsigned char>(line[i])));
  if (label_field) {
    if (tab != std::string::npos && tab < 6) {
      if (starts_do(line.substr(tab + 1))) return true;
    } else if (line.size() > 6 && (line[5] == ' ' || line[5] == '0') && starts_do(line.substr(6))) {
      return true;
    }
  }
  // Free form: an optional label or construct name first.
  size_t p = line.find_first_not_of(" \t");
  while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) ++p;
  std::string rest = line.substr(p);
  size_t colon = rest.find(':');
  if (colon != std::string::npos && starts_do(rest.substr(colon + 1))) return true;
  return starts_do(rest);
}

bool insert_lines(const std::string& source, const std::vector<LineDirective>& directives, std::string& result,
                  int& inserted, std::string& error) {
  std::vector<Line> lines = split_lines(source);
  std::map<int, std::vector<std::string>> at;
  for (const LineDirective& d : directives) {
    if (d.line < 1 || static_cast<size_t>(d.line) > lines.size()) {
      error = "line " + std::to_string(d.line) + " is not in the file";
      return false;
    }
    if (!is_do_line(lines[static_cast<size_t>(d.line) - 1].text)) {
      error = "line " + std::to_string(d.line) + " holds no DO statement; the source changed since its analysis";
      return false;
    }
    std::vector<std::string>& texts = at[d.line];
    bool repeat = stands_above(lines, static_cast<size_t>(d.line) - 1, d.text);
    for (const std::string& t : texts) repeat = repeat || squeeze_upper(t) == squeeze_upper(d.text);
    if (!repeat) texts.push_back(d.text);
  }
  result.clear();
  result.reserve(source.size() + directives.size() * 32);
  inserted = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto here = at.find(static_cast<int>(i) + 1);
    if (here != at.end()) {
      std::string ending = lines[i].ending.empty() ? "\n" : lines[i].ending;
      for (const std::string& t : here->second) {
        result += t + ending;
        ++inserted;
      }
    }
    result += lines[i].text + lines[i].ending;
  }
  return true;
}

bool SourceRewrite::Prepare(const std::string& path, const std::vector<LineDirective>& directives,
                            std::string& error) {
  // A source reached through a link is rewritten where it lives; renaming
  // onto the link would leave the real file without its comments.
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(path, ec);
  path_ = ec ? path : real.string();
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  std::string result;
  std::string why;
  if (!insert_lines(content.str(), directives, result, inserted_, why)) {
    error = path + ": " + why;
    return false;
  }
  if (inserted_ == 0) return true;
  if (!pending_.create(path_)) {
    error = "cannot write beside " + path;
    return false;
  }
  std::ofstream out(pending_.temporary_path(), std::ios::binary | std::ios::trunc);
  out << result;
  out.close();
  if (!out) {
    pending_.discard();
    error = "cannot write " + path;
    return false;
  }
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0) chmod(pending_.temporary_path().c_str(), st.st_mode & 07777);
  return true;
}

bool SourceRewrite::Commit(std::string& error) {
  if (inserted_ == 0) return true;
  if (!pending_.commit()) {
    error = "cannot replace " + path_;
    return false;
  }
  return true;
}

}  // namespace txm::quillon
