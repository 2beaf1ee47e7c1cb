/*
 * Checks the HTML report by building a small interval tree, writing it to a string and searching
 * the text for pages, values and navigation links. Intervals are found by their ids, which also
 * serve as link targets.
 */
#include "predlib/interval_html.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine_fixture.h"
#include "predlib/current_interval.h"

using namespace txm::predlib;
using txm::predlib::tests::Machine;

namespace {

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  // Moving on by one character also counts overlapping matches.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(IntervalHtml, OnePagePerIntervalWithLinks) {
  Machine m({2, 4});
  Interval* a = new Interval(10, "a.f", kIntervalSeq, kNoExpr, m.root.get());
  Interval* b = new Interval(20, "b.f", kIntervalPar, 7, m.root.get());
  // Creating intervals leaves the root current, so this time is booked there.
  AddTimeToCurrent(3, 0, 1.5);
  m.root->Integrate();
  std::ostringstream os;
  os << std::fixed;
  // The 1.500 looked for below depends on the format set on the stream here.
  os.precision(3);
  m.root->WriteHtmlTree(os, 1, a->GetID(), b->GetID());
  std::string html = os.str();
  EXPECT_EQ(CountOf(html, "<html>"), 3);
  EXPECT_NE(html.find("Predictor 2.53,  1.09.2005..."), std::string::npos);
  EXPECT_NE(html.find("ethernet 2x4"), std::string::npos);
  EXPECT_NE(html.find("\"#2\""), std::string::npos);  // the root's child list
  EXPECT_NE(html.find("\n1.500\n"), std::string::npos);
  // Page of a: up is the root, next is b, previous is the root (a is the first child).
  size_t page_a = html.find("\"2\"");
  ASSERT_NE(page_a, std::string::npos);
  // Cutting off everything before page a keeps the root's own links out of the search.
  std::string rest = html.substr(page_a);
  EXPECT_NE(rest.find("<a href=\n#1\n>Up</a> <a href=\n#3\n>Next</a> <a href=\n#1\n>Previous"),
            std::string::npos);
}

TEST(IntervalHtml, ReportOnAClosedStreamWritesNothing) {
  Machine m({1});
  // Nothing opened the report stream, and the call doesn't open it either.
  WriteHtmlReport();
  EXPECT_FALSE(ReportStream.is_open());
}

}  // namespace
