#include "quillon/source_insert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "progdb/regular_file.h"
#include "quillon/source_path.h"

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

namespace {

// Where each directive goes, by line; those standing there already are
// left out. False with the reason when a line is not a DO line.
bool place(const std::vector<Line>& lines, const std::vector<LineDirective>& directives,
           std::map<int, std::vector<std::string>>& at, std::string& error) {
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
  return true;
}

std::string with_directives(const std::vector<Line>& lines, const std::map<int, std::vector<std::string>>& at,
                            int& inserted) {
  std::string result;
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
  return result;
}

// A run cut off after it renamed a source and before the database took the
// marks leaves the source with the directives in place and its loops moved
// down. It is recognised by the lines without them: the analysed text, in
// which every directive's line holds its DO and which, with them, gives
// the source again.
bool holds_them_already(const std::vector<Line>& lines, const std::vector<LineDirective>& directives) {
  std::vector<Line> without;
  for (const Line& l : lines) {
    bool directive = false;
    for (const LineDirective& d : directives)
      directive = directive || (is_comment_line(l.text) && squeeze_upper(l.text) == squeeze_upper(d.text));
    if (!directive) without.push_back(l);
  }
  if (without.size() == lines.size()) return false;
  std::map<int, std::vector<std::string>> at;
  std::string why;
  int n = 0;
  if (!place(without, directives, at, why)) return false;
  return with_directives(without, at, n) == with_directives(lines, {}, n);
}

}  // namespace

bool insert_lines(const std::string& source, const std::vector<LineDirective>& directives, std::string& result,
                  int& inserted, std::string& error) {
  std::vector<Line> lines = split_lines(source);
  std::map<int, std::vector<std::string>> at;
  if (!place(lines, directives, at, error)) {
    if (!holds_them_already(lines, directives)) return false;
    error.clear();
    result = source;
    inserted = 0;
    return true;
  }
  result = with_directives(lines, at, inserted);
  return true;
}

namespace {

// The text under the pending file's temporary name with the permissions.
bool write_pending(progdb::PendingFile& file, const std::string& path, const std::string& text, mode_t mode) {
  if (!file.create(path)) return false;
  std::ofstream out(file.temporary_path(), std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out || chmod(file.temporary_path().c_str(), mode) != 0) {
    file.discard();
    return false;
  }
  return true;
}

}  // namespace

bool SourceRewrite::Prepare(const std::string& path, const std::vector<LineDirective>& directives,
                            const std::string& project_dir, std::string& error) {
  // A source reached through a link is rewritten where it lives; renaming
  // onto the link would leave the real file without its comments.
  if (!source_real_path(path, project_dir, path_, error)) return false;
  std::string content;
  std::string why;
  if (!progdb::read_regular_file(path_, progdb::kMaxTextBytes, content, why)) {
    error = "cannot read " + path + ": " + why;
    return false;
  }
  std::string result;
  if (!insert_lines(content, directives, result, inserted_, why)) {
    error = path + ": " + why;
    return false;
  }
  if (inserted_ == 0) return true;
  struct stat st {};
  const mode_t mode = stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (!write_pending(pending_, path_, result, mode) || !write_pending(backup_, path_, content, mode)) {
    pending_.discard();
    error = "cannot write beside " + path;
    return false;
  }
  return true;
}

bool SourceRewrite::Commit(std::string& error) {
  if (inserted_ == 0) return true;
  if (!pending_.commit()) {
    error = "cannot replace " + path_;
    return false;
  }
  committed_ = true;
  return true;
}

bool SourceRewrite::Restore() {
  pending_.discard();
  if (!committed_) return true;
  committed_ = false;
  return backup_.commit();
}

void SourceRewrite::Finish() {
  pending_.discard();
  backup_.discard();
}

}  // namespace txm::quillon
