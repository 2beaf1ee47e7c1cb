// The sequence whose elements never move: pointers kept while it grows,
// deep copies, nothing allocated while empty, erase/clear/swap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/stable_seq.h"

// The replaced operators pair malloc with free; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Allocations made through operator new on this thread while counting.
thread_local bool counting = false;
thread_local long allocations = 0;

}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace txm::model::tests {
namespace {

long allocations_of(void (*step)()) {
  allocations = 0;
  counting = true;
  step();
  counting = false;
  return allocations;
}

// Each element names its position, in a string too long to be held inline.
std::string text_of(int i) { return "element number " + std::to_string(i) + " of the sequence"; }

StableSeq<std::string> numbered(int n) {
  StableSeq<std::string> s;
  for (int i = 0; i < n; ++i) s.push_back(text_of(i));
  return s;
}

std::vector<std::string> contents(const StableSeq<std::string>& s) {
  std::vector<std::string> out;
  for (const std::string& x : s) out.push_back(x);
  return out;
}

TEST(StableSeq, PointersStayValidAsItGrows) {
  StableSeq<std::string> s;
  std::vector<const std::string*> taken;
  for (int i = 0; i < 1000; ++i) {
    std::string& x = i % 2 ? s.emplace_back(text_of(i)) : (s.push_back(text_of(i)), s.back());
    taken.push_back(&x);
  }
  ASSERT_EQ(s.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(taken[static_cast<size_t>(i)], &s[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(*taken[static_cast<size_t>(i)], text_of(i)) << i;
  }
  EXPECT_EQ(&s.front(), taken.front());
  EXPECT_EQ(&s.back(), taken.back());
  int n = 0;
  for (auto it = s.begin(); it != s.end(); ++it, ++n) EXPECT_EQ(&*it, taken[static_cast<size_t>(n)]);
  EXPECT_EQ(n, 1000);
}

TEST(StableSeq, CopiesAreDeepAndIndependent) {
  for (int n : {0, 1, 4, 5, 37}) {
    StableSeq<std::string> original = numbered(n);
    StableSeq<std::string> copy = original;
    ASSERT_EQ(contents(copy), contents(original)) << n;
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_NE(&copy[i], &original[i]);
    copy.push_back("only in the copy");
    if (n) copy[0] = "changed in the copy";
    EXPECT_EQ(contents(original), contents(numbered(n))) << n;
    EXPECT_EQ(copy.size(), static_cast<size_t>(n) + 1);
    original = copy;
    EXPECT_EQ(contents(original), contents(copy)) << n;
    if (n) {
      EXPECT_NE(&original[0], &copy[0]);
    }
  }
}

TEST(StableSeq, EmptyOnesAllocateNothing) {
  EXPECT_EQ(allocations_of([] {
              StableSeq<std::string> a;
              StableSeq<std::string> b = a;
              b.clear();
              a.swap(b);
              StableSeq<std::string> c = std::move(a);
              EXPECT_TRUE(c.empty());
              EXPECT_TRUE(c.begin() == c.end());
            }),
            0);
  // A loop record without accesses or dependences copies no more than its
  // vectors, and a copy of a filled sequence is one block.
  EXPECT_EQ(allocations_of([] {
              Loop l;
              Loop copy = l;
              EXPECT_TRUE(copy.var_access.empty() && copy.depends.empty());
            }),
            0);
  static StableSeq<int> filled;
  for (int i = 0; i < 100; ++i) filled.push_back(i);
  EXPECT_EQ(allocations_of([] {
              StableSeq<int> copy = filled;
              EXPECT_EQ(copy[99], 99);
            }),
            1);
}

TEST(StableSeq, EraseMovesTheFollowingUpAndKeepsTheRest) {
  // Erased: the first, one inside a later block, the last.
  for (size_t at : {size_t{0}, size_t{9}, size_t{19}}) {
    StableSeq<std::string> s = numbered(20);
    std::vector<std::string> want = contents(s);
    want.erase(want.begin() + static_cast<long>(at));
    const std::string* before = at ? &s[at - 1] : nullptr;
    auto next = s.begin();
    for (size_t k = 0; k < at; ++k) ++next;
    next = s.erase(next);
    EXPECT_EQ(contents(s), want) << at;
    if (at < 19) {
      EXPECT_EQ(*next, text_of(static_cast<int>(at) + 1));
    } else {
      EXPECT_TRUE(next == s.end());
    }
    if (before) {
      EXPECT_EQ(before, &s[at - 1]);
    }
    s.push_back("pushed after");
    EXPECT_EQ(s.back(), "pushed after");
    EXPECT_EQ(s.size(), 20u);
  }
  // Erasing while walking, as a loader drops rows: every other one.
  StableSeq<std::string> s = numbered(25);
  int i = 0;
  for (auto it = s.begin(); it != s.end(); ++i)
    it = i % 2 ? s.erase(it) : std::next(it);
  ASSERT_EQ(s.size(), 13u);
  for (size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k], text_of(static_cast<int>(2 * k)));
  while (!s.empty()) s.erase(s.begin());
  EXPECT_TRUE(s.begin() == s.end());
  s.push_back("again");
  EXPECT_EQ(contents(s), std::vector<std::string>{"again"});
}

TEST(StableSeq, SwapExchangesWithoutMovingAndClearEmpties) {
  StableSeq<std::string> a = numbered(9);
  StableSeq<std::string> b = numbered(2);
  const std::string* in_a = &a[8];
  a.swap(b);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(&b[8], in_a);
  EXPECT_EQ(contents(b), contents(numbered(9)));
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(b.begin() == b.end());
  b.push_back(text_of(0));
  EXPECT_EQ(contents(b), contents(numbered(1)));
}

}  // namespace
}  // namespace txm::model::tests
