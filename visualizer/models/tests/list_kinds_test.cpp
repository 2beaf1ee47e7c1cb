// The list table: each list found by its letter, title and commands, and
// offered by the rule the frame's update handlers apply to its commands.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "visualizer/core/ui_flags.h"
#include "visualizer/models/list_kinds.h"

namespace txm::vismodels::tests {
namespace {

using viscore::UiFlags;

TEST(ListKinds, EachListIsFoundByItsKeys) {
  std::set<char> letters;
  std::set<std::string> titles;
  std::set<int> controls;
  for (const ListKind& k : list_kinds()) {
    SCOPED_TRACE(std::string(1, k.letter));
    EXPECT_TRUE(letters.insert(k.letter).second);
    EXPECT_TRUE(titles.insert(k.title).second);
    EXPECT_TRUE(controls.insert(k.control).second);
    EXPECT_EQ(list_kind(k.letter), &k);
    EXPECT_EQ(list_kind_of_title(k.title), &k);
    EXPECT_EQ(list_kind_of_command(k.view_command), &k);
    if (k.tree_command != 0) {
      EXPECT_EQ(list_kind_of_command(k.tree_command), &k);
    }
    EXPECT_EQ(k.tree_command != 0, k.take_tree_filter != nullptr);
    EXPECT_EQ(k.tool_tip != nullptr, k.tool_art != nullptr);
    EXPECT_NE(k.create, nullptr);
  }
  EXPECT_EQ(list_kind('U'), nullptr);
  EXPECT_EQ(list_kind_of_title("Comments"), nullptr);
  EXPECT_EQ(list_kind_of_command(viscore::ID_VIEW_CALLS), nullptr);
  ASSERT_NE(list_kind(output_list), nullptr);
  EXPECT_FALSE(list_kind(output_list)->records);
}

// The table's rule and the frame state's answer agree for every setting of
// the flags.
// A row's dialogs take a unit only from the sheet while it shows units;
// only a list whose rows have usages fills "&Usage variables".
TEST(ListKinds, WhatARowStandsFor) {
  for (const ListKind& k : list_kinds()) {
    SCOPED_TRACE(std::string(1, k.letter));
    EXPECT_EQ(row_is_unit(&k, 0), k.popup.sheet_rows);
    EXPECT_FALSE(row_is_unit(&k, 1));
    if (!k.popup.row_dialogs) {
      EXPECT_EQ(k.usages, RowUsages::none);
    }
  }
  EXPECT_FALSE(row_is_unit(nullptr, 0));
  EXPECT_TRUE(row_is_unit(list_kind('H'), 0));
  EXPECT_EQ(list_kind('H')->usages, RowUsages::program);
  EXPECT_EQ(list_kind('D')->usages, RowUsages::reasons);
  EXPECT_EQ(list_kind('S')->usages, RowUsages::none);
}

TEST(ListKinds, RulesAgreeWithTheUpdateHandlers) {
  int UiFlags::*const fields[] = {&UiFlags::canAnalyse,      &UiFlags::dbViews,         &UiFlags::puViews,
                                  &UiFlags::projectEditable, &UiFlags::projectShown,    &UiFlags::expertEnabled,
                                  &UiFlags::expertDone,      &UiFlags::commentsPending, &UiFlags::canOpenFile,
                                  &UiFlags::canGoToFile,     &UiFlags::canGoToCall,     &UiFlags::canGoToFromList};
  const int n = static_cast<int>(std::size(fields));
  for (int bits = 0; bits < (1 << n); ++bits) {
    UiFlags f;
    for (int i = 0; i < n; ++i) f.*fields[i] = (bits >> i) & 1;
    for (const ListKind& k : list_kinds()) {
      EXPECT_EQ(k.enabled(f), viscore::command_enabled(f, k.view_command, 0)) << k.letter << " " << bits;
      if (k.tree_command != 0) {
        EXPECT_EQ(k.enabled(f), viscore::command_enabled(f, k.tree_command, 0)) << k.letter << " " << bits;
      }
    }
  }
}

}  // namespace
}  // namespace txm::vismodels::tests
