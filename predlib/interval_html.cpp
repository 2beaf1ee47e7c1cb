/*
 * Expands one fixed page template into HTML for each interval of a tree: plain template lines are
 * copied, and lines that begin with "@" are replaced by values read from the interval.
 * WriteHtmlReport starts at CurrInterval, WriteHtmlTree goes depth first with a parent before its
 * children and works out each page's links, and WriteIntervalPage makes one pass over the
 * template. The pages follow one another in a single stream, so the links between them are anchors
 * built from interval IDs. No times are computed here: totals are printed as they stand, so
 * Integrate has to run first.
 */
#include "predlib/interval_html.h"

#include <fstream>
#include <iomanip>
#include <string>

#include "predlib/interval.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::predlib {

namespace {

// Lines beginning with "@" are keys replaced by their values.
const char* const kPage[] = {
    "<html>",
    "<head>",
    "<meta name=\"author\" content=\"Quorvel\">",
    "<title>",
    "@title@",
    "</title>",
    "</head>",
    "<body>",
    "<a name=",
    "@label@",
    "></a>",
    "<table border=1>",
    "<tr><td>Type</td><td>",
    "@typec@",
    "</td><td>Level</td><td>",
    "@levc@",
    "</td><td>Count</td><td>",
    "@counc@",
    "</td></tr>",
    "<tr><td>Line</td><td>",
    "@linec@",
    "</td><td>Expr</td><td>",
    "@exprc@",
    "</td><td>File</td><td>",
    "@filec@",
    "</td></tr>",
    "</table>",
    "<p>Processors: ",
    "@proc@",
    "</p>",
    "<table border=1>",
    "<tr><td>Efficiency</td><td>",
    "@effic@",
    "</td></tr><tr><td>Execution time</td><td>",
    "@exec@",
    "</td></tr><tr><td>Total time</td><td>",
    "@total@",
    "</td></tr><tr><td>Productive time</td><td>",
    "@ptime@",
    "</td></tr><tr><td>Productive CPU time</td><td>",
    "@ptimec@",
    "</td></tr><tr><td>Productive SYS time</td><td>",
    "@ptimes@",
    "</td></tr><tr><td>I/O time</td><td>",
    "@ptimei@",
    "</td></tr><tr><td>Lost time</td><td>",
    "@lost@",
    "</td></tr><tr><td>Insufficient parallelism</td><td>",
    "@insuf@",
    "</td></tr><tr><td>user</td><td>",
    "@iuser@",
    "</td></tr><tr><td>system</td><td>",
    "@isyst@",
    "</td></tr><tr><td>Communication</td><td>",
    "@comm@",
    "</td></tr><tr><td>Comm. synchronization</td><td>",
    "@csyn@",
    "</td></tr><tr><td>Idle</td><td>",
    "@idle@",
    "</td></tr><tr><td>Load imbalance</td><td>",
    "@imbal@",
    "</td></tr><tr><td>Synchronization</td><td>",
    "@synch@",
    "</td></tr><tr><td>Time variation</td><td>",
    "@vary@",
    "</td></tr><tr><td>Overlap</td><td>",
    "@over@",
    "</td></tr>",
    "</table>",
    "<table border=1>",
    "<tr><td></td><td>Ops</td><td>Comm</td><td>Real synch</td><td>Synch</td><td>Variation</td><td>Overlap</td></tr>",
    "<tr><td>I/O</td><td>",
    "@nopi@",
    "</td><td>",
    "@comi@",
    "</td><td>",
    "@rsynchi@",
    "</td><td>",
    "@synchi@",
    "</td><td>",
    "@varyi@",
    "</td><td>",
    "@overi@",
    "</td></tr>",
    "<tr><td>Reduction</td><td>",
    "@nopr@",
    "</td><td>",
    "@comr@",
    "</td><td>",
    "@rsynchr@",
    "</td><td>",
    "@synchr@",
    "</td><td>",
    "@varyr@",
    "</td><td>",
    "@overr@",
    "</td></tr>",
    "<tr><td>Shadow</td><td>",
    "@nops@",
    "</td><td>",
    "@coms@",
    "</td><td>",
    "@rsynchs@",
    "</td><td>",
    "@synchs@",
    "</td><td>",
    "@varys@",
    "</td><td>",
    "@overs@",
    "</td></tr>",
    "<tr><td>Remote access</td><td>",
    "@nopa@",
    "</td><td>",
    "@coma@",
    "</td><td>",
    "@rsyncha@",
    "</td><td>",
    "@syncha@",
    "</td><td>",
    "@varya@",
    "</td><td>",
    "@overa@",
    "</td></tr>",
    "<tr><td>Redistribution</td><td>",
    "@nopd@",
    "</td><td>",
    "@comd@",
    "</td><td>",
    "@rsynchd@",
    "</td><td>",
    "@synchd@",
    "</td><td>",
    "@varyd@",
    "</td><td>",
    "@overd@",
    "</td></tr>",
    "</table>",
    "@nestbeg@",
    "<table border=1>",
    "<tr><td>#</td><td>Type</td><td>Level</td><td>Count</td><td>Line</td><td>Expr</td><td>File</td></tr>",
    "@nesteds@",
    "<tr><td><a href=",
    "@url@",
    ">",
    "@go01@",
    "</a></td><td>",
    "@type@",
    "</td><td>",
    "@lev@",
    "</td><td>",
    "@coun@",
    "</td><td>",
    "@line@",
    "</td><td>",
    "@expr@",
    "</td><td>",
    "@file@",
    "</td></tr>",
    "@nestedf@",
    "</table>",
    "@nestend@",
    "<p><a href=",
    "@up@",
    ">Up</a> <a href=",
    "@next@",
    ">Next</a> <a href=",
    "@pred@",
    ">Previous</a> <a href=",
    "@home@",
    ">Home</a></p>",
    "</body>",
    "</html>",
};

// The default branch covers kIntervalUser and unknown values alike, so the result is never null
// and can be streamed directly.
const char* TypeName(int type) {
  switch (type) {
    case kIntervalMain: return "Main";
    case kIntervalSeq: return "Seq";
    case kIntervalPar: return "Par";
    default: return "User";
  }
}

// kNoExpr marks an interval without an expression and leaves the cell empty; other values, zero
// and negatives included, are printed.
void WriteExpr(std::ostream& os, int expr) {
  if (expr != kNoExpr) os << expr;
}

// Writes the network name and then the grid, so an Ethernet machine with dimensions 4 and 2 gives
// "ethernet 4x2". An unlisted network type drops just the name, and without RootVM the cell stays
// empty. Dimensions are numbered from 1.
void WriteProc(std::ostream& os) {
  if (!RootVM) return;
  switch (RootVM->GetNetType()) {
    case kEthernet: os << "ethernet "; break;
    case kTransputer: os << "transp  "; break;
    case kMyrinet: os << "myrinet "; break;
    default: break;
  }
  for (int d = 1; d <= RootVM->Rank(); ++d) os << (d > 1 ? "x" : "") << RootVM->GetDimSize(d);
}

// Values of the keys that describe the interval itself; false for others.
bool WriteOwnKey(std::ostream& os, const std::string& key, const Interval& in, int up, int next,
                 int previous) {
  struct TotalKey {
    const char* key;
    int kind;
  };
  // Built once, on the first call. The keys must match the spelling in kPage exactly, since a key
  // found neither here nor in the chain below disappears from the page without a message.
  static const TotalKey kTotals[] = {
      {"@effic@", Efficiency}, {"@exec@", Execution_time}, {"@total@", Total_time},
      {"@ptime@", Productive_time}, {"@ptimec@", Productive_CPU_time},
      {"@ptimes@", Productive_SYS_time}, {"@ptimei@", IO_time}, {"@lost@", Lost_time},
      {"@insuf@", Insuff_parallelism}, {"@iuser@", Insuff_parallelism_usr},
      {"@isyst@", Insuff_parallelism_sys}, {"@comm@", Communication},
      {"@csyn@", Comm_synchronization}, {"@idle@", Idle}, {"@imbal@", Load_imbalance},
      {"@synch@", Synchronization}, {"@vary@", Time_variation}, {"@over@", Overlap},
      {"@comi@", IO_comm}, {"@rsynchi@", IO_real_synch}, {"@synchi@", IO_synch},
      {"@varyi@", IO_variation}, {"@overi@", IO_overlap}, {"@comr@", Reduction_comm},
      {"@rsynchr@", Reduction_real_synch}, {"@synchr@", Reduction_synch},
      {"@varyr@", Reduction_variation}, {"@overr@", Reduction_overlap},
      {"@coms@", Shadow_comm}, {"@rsynchs@", Shadow_real_synch}, {"@synchs@", Shadow_synch},
      {"@varys@", Shadow_variation}, {"@overs@", Shadow_overlap}, {"@coma@", Remote_comm},
      {"@rsyncha@", Remote_real_synch}, {"@syncha@", Remote_synch},
      {"@varya@", Remote_variation}, {"@overa@", Remote_overlap},
      {"@comd@", Redistribution_comm}, {"@rsynchd@", Redistribution_real_synch},
      {"@synchd@", Redistribution_synch}, {"@varyd@", Redistribution_variation},
      {"@overd@", Redistribution_overlap},
  };
  for (const TotalKey& t : kTotals)
    if (key == t.key) {
      // The number format is that of the stream. WriteHtmlReport sets three fixed decimals before
      // the walk; a caller that writes a page to another stream has to set its own.
      os << in.GetTotal(t.kind);
      return true;
    }
  if (key == "@title@") {
    if (!in.GetTitle().empty()) os << in.GetTitle() << " :: ";
    os << "Predictor 2.53,  1.09.2005...";
  } else if (key == "@label@") {
    // The template puts this between "<a name=" and "></a>", so the quotes have to come from here.
    // The ID is the anchor that the "#" links of other pages point to.
    os << '"' << in.GetID() << '"';
  } else if (key == "@typec@") {
    os << TypeName(in.GetType());
  } else if (key == "@levc@") {
    os << in.GetLevel();
  } else if (key == "@counc@") {
    os << in.GetCount();
  } else if (key == "@linec@") {
    os << in.GetLine();
  } else if (key == "@exprc@") {
    WriteExpr(os, in.GetExpr());
  } else if (key == "@filec@") {
    os << in.GetFile();
  } else if (key == "@proc@") {
    WriteProc(os);
  } else if (key == "@nopi@") {
    os << in.IO_ops;
  } else if (key == "@nopr@") {
    os << in.Reduction_ops;
  } else if (key == "@nops@") {
    os << in.Shadow_ops;
  } else if (key == "@nopa@") {
    os << in.Remote_ops;
  } else if (key == "@nopd@") {
    os << in.Redistribution_ops;
  } else if (key == "@up@") {
    os << '#' << up;
  } else if (key == "@next@") {
    os << '#' << next;
  } else if (key == "@pred@") {
    os << '#' << previous;
  } else if (key == "@home@") {
    // Home relies on the top interval having ID 1, the number WriteHtmlReport also passes as the
    // top page's up link.
    os << "#1";
  } else {
    // False tells WriteIntervalPage that nothing was written, so it adds no line break either.
    return false;
  }
  return true;
}

// Values of the keys inside the block repeated per child.
void WriteChildKey(std::ostream& os, const std::string& key, const Interval& child, int position) {
  // The link text is the child's position, counted from 1, while the link target is its ID. An
  // unknown key writes nothing, but the caller still ends the line.
  if (key == "@url@") os << "\"#" << child.GetID() << '"';
  else if (key == "@go01@") os << position;
  else if (key == "@type@") os << TypeName(child.GetType());
  else if (key == "@lev@") os << child.GetLevel();
  else if (key == "@coun@") os << child.GetCount();
  else if (key == "@line@") os << child.GetLine();
  else if (key == "@expr@") WriteExpr(os, child.GetExpr());
  else if (key == "@file@") os << child.GetFile();
}

}  // namespace

// The flag is off only between "@nestbeg@" and "@nestend@", and only for an interval without
// children, so a leaf's page has no empty table of nested intervals.
void WriteIntervalPage(std::ostream& os, const Interval& in, int up, int next, int previous) {
  const int n = static_cast<int>(sizeof kPage / sizeof kPage[0]);
  bool on = true;
  for (int i = 0; i < n; ++i) {
    std::string line = kPage[i];
    if (line.empty() || line[0] != '@') {
      if (on) os << line << '\n';
      continue;
    }
    if (line == "@nestbeg@") {
      on = in.ChildCount() > 0;
    } else if (line == "@nestend@") {
      on = true;
    } else if (line == "@nesteds@") {
      // Finds the end of the row block. The lines strictly between the two markers are written
      // once per child, so an interval with two children gets two rows, numbered 1 and 2.
      int end = i + 1;
      while (end < n && std::string(kPage[end]) != "@nestedf@") ++end;
      for (int c = 0; on && c < in.ChildCount(); ++c)
        for (int j = i + 1; j < end; ++j) {
          std::string inner = kPage[j];
          if (inner[0] == '@') WriteChildKey(os, inner, *in.GetChild(c), c + 1);
          else os << inner;
          os << '\n';
        }
      // The loop's own increment then steps past "@nestedf@". Without this jump the row lines
      // would be handled again as ordinary template lines.
      i = end;
    } else if (on && WriteOwnKey(os, line, in, up, next, previous)) {
      // The flag is tested first because WriteOwnKey writes as it matches; the other order would
      // let values through in a suppressed block.
      os << '\n';
    }
  }
}

// Writes this interval's page alone; WriteHtmlTree adds the descent.
void Interval::WriteHtml(std::ostream& os, int up, int next, int previous) const {
  WriteIntervalPage(os, *this, up, next, previous);
}

// The links are passed down because an interval does not know its siblings. Recursion goes as deep
// as the intervals are nested.
void Interval::WriteHtmlTree(std::ostream& os, int up, int next, int previous) const {
  WriteHtml(os, up, next, previous);
  int n = ChildCount();
  for (int c = 0; c < n; ++c) {
    // The chain of siblings begins and ends at the parent. With children 5, 8 and 9 under interval
    // 4, page 5 gets previous 4 and next 8, and page 9 gets previous 8 and next 4.
    int child_next = c + 1 < n ? GetChild(c + 1)->GetID() : GetID();
    int child_prev = c > 0 ? GetChild(c - 1)->GetID() : GetID();
    GetChild(c)->WriteHtmlTree(os, GetID(), child_next, child_prev);
  }
}

// The top interval has no siblings, so its next link leads to the first child and its previous
// link to the last one. Without children both lead back to its own page.
void WriteHtmlReport(std::ofstream& report) {
  report << std::fixed << std::setprecision(3);
  if (CurrInterval) {
    int n = CurrInterval->ChildCount();
    int first = n > 0 ? CurrInterval->GetChild(0)->GetID() : CurrInterval->GetID();
    int last = n > 0 ? CurrInterval->GetChild(n - 1)->GetID() : CurrInterval->GetID();
    CurrInterval->WriteHtmlTree(report, 1, first, last);
  }
  // Closed even when there is no CurrInterval, in which case no page is written. The stream has to
  // be reopened before further use.
  report.close();
}

// Uses the shared ReportStream, which must already be open.
void WriteHtmlReport() { WriteHtmlReport(ReportStream); }

}  // namespace txm::predlib
