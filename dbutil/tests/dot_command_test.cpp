/*
 * Checks how a dot command line becomes an action. parse_dot_words first cuts the line into words,
 * and match_dot_command then picks a command from those words, so the table of commands runs both
 * steps together. boolean_value, which reads on/off arguments, is checked on its own.
 */
#include "dbutil/dot_commands.h"

#include <gtest/gtest.h>

namespace txm::dbutil::tests {
namespace {

TEST(DotWords, SplitsAtBlanksAndQuotes) {
  using W = std::vector<std::string>;
  EXPECT_EQ(parse_dot_words(".mode insert t"), (W{"mode", "insert", "t"}));
  EXPECT_EQ(parse_dot_words(".read  \"my script.sql\""), (W{"read", "my script.sql"}));
  EXPECT_EQ(parse_dot_words(".separator ' | '"), (W{"separator", " | "}));
  // A closing quote ends its word, so b starts a new one without a blank between them, and an
  // unclosed quote runs to the end of the line.
  EXPECT_EQ(parse_dot_words(".x\t'a'b \"unclosed"), (W{"x", "a", "b", "unclosed"}));
  EXPECT_EQ(parse_dot_words(".nullvalue ''"), (W{"nullvalue", ""}));
  EXPECT_EQ(parse_dot_words(".   "), W{});
  // The command and 80 arguments make 81 words, which must be cut to kMaxDotWords.
  std::string many = ".width";
  for (int i = 0; i < 80; ++i) many += " 1";
  EXPECT_EQ(parse_dot_words(many).size(), kMaxDotWords);
}

TEST(DotCommandMatch, PrefixTable) {
  struct Case {
    const char* line;
    DotCommand command;
  } cases[] = {
      {".d", DotCommand::dump},          {".da", DotCommand::databases},     {".databases", DotCommand::databases},
      {".du t", DotCommand::dump},       {".dump", DotCommand::dump},        {".e", DotCommand::exit},
      {".e on", DotCommand::echo},       {".echo", DotCommand::none},        {".echo off", DotCommand::echo},
      {".ex", DotCommand::exit},         {".exp", DotCommand::explain},      {".explain off", DotCommand::explain},
      {".h", DotCommand::help},          {".h on", DotCommand::header},      {".header on", DotCommand::header},
      {".headers 0", DotCommand::header}, {".help", DotCommand::help},       {".hel on", DotCommand::help},
      {".i t", DotCommand::indices},     {".i", DotCommand::none},           {".m list", DotCommand::mode},
      {".mode", DotCommand::none},       {".n x", DotCommand::nullvalue},    {".n x y", DotCommand::none},
      {".o f", DotCommand::output},      {".o", DotCommand::none},           {".p a", DotCommand::prompt},
      {".p a b", DotCommand::prompt},    {".p a b c", DotCommand::none},     {".q", DotCommand::quit},
      {".r f", DotCommand::read},        {".r f g", DotCommand::none},       {".s", DotCommand::schema},
      {".s x", DotCommand::schema},      {".se x", DotCommand::separator},   {".se", DotCommand::none},
      {".sh", DotCommand::show},         {".t", DotCommand::none},           {".ta", DotCommand::tables},
      {".ti 10", DotCommand::timeout},   {".ti", DotCommand::none},          {".w 1 2", DotCommand::width},
      {".width", DotCommand::width},     {".x", DotCommand::none},           {".DUMP", DotCommand::none},
      {".dumps", DotCommand::none},      {".", DotCommand::none},            {".''", DotCommand::none},
  };
  // The number of words decides between commands that share a prefix: .e alone is exit while .e on
  // is echo, and .h alone is help while .h on is header. Too few or too many arguments give none,
  // as in .i or .p a b c, and so do a wrong case and letters beyond the full name.
  for (const Case& c : cases) EXPECT_EQ(match_dot_command(parse_dot_words(c.line)), c.command) << c.line;
}

TEST(DotCommandMatch, BooleanWords) {
  EXPECT_EQ(boolean_value("on"), 1);
  EXPECT_EQ(boolean_value("YES"), 1);
  EXPECT_EQ(boolean_value("On"), 1);
  EXPECT_EQ(boolean_value("off"), 0);
  EXPECT_EQ(boolean_value("0"), 0);
  // A number keeps its value instead of becoming 1, and an unknown word such as true counts as 0.
  EXPECT_EQ(boolean_value("2"), 2);
  EXPECT_EQ(boolean_value("true"), 0);
}

}  // namespace
}  // namespace txm::dbutil::tests
