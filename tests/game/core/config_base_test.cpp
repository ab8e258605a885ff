// Table rows on their own: cell parsers, header rules, and the typed reads on good and bad cells.
#include "game/core/config_base.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core/config_rows.h"
#include "tests/support/log_capture.h"

namespace {

using Common::Config_Player_Skill;
using Common::ConfigColumns;

// Blanks around the number and a single leading sign are accepted. Values outside 32 bits are
// refused and not clamped: 2147483647 passes, 2147483648 fails. Text left over after the digits,
// as in "12a" or "1 2", refuses the whole cell.
TEST(ConfigCellParse, IntsAcceptDecimalIntegersOnly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"42", true, 42},
      {"-7", true, -7},
      {"+3", true, 3},
      {" 12\t", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"", false, 0},
      {"  ", false, 0},
      {"abc", false, 0},
      {"1.5", false, 0},
      {"12a", false, 0},
      {"2147483648", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"0x10", false, 0},
      {"1 2", false, 0},
      {"+", false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a parser that returned true without storing a result would fail the
    // value check. After a refusal the value is not looked at, so callers can't rely on what it
    // holds then.
    int32_t value = -99;
    EXPECT_EQ(Common::ParseConfigInt(c.text, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// "1e40" is a well-formed number but beyond the range of a float, about 3.4e38, so it counts as an
// error and does not become infinity. The words "inf" and "nan" are refused as well. A comma is
// not taken as a decimal point.
TEST(ConfigCellParse, FloatsUseAPointAndMustBeFinite) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5f}, {"-0.25", true, -0.25f}, {"3", true, 3.0f},     {"1e3", true, 1000.0f},
      {".5", true, 0.5f},  {"+2.5", true, 2.5f},    {" 7.0 ", true, 7.0f}, {"", false, 0},
      {"1,5", false, 0},   {"abc", false, 0},       {"inf", false, 0},     {"nan", false, 0},
      {"1e40", false, 0},  {"1.5.2", false, 0},     {"+-2", false, 0},
  };
  for (const Case& c : cases) {
    float value = -99;
    EXPECT_EQ(Common::ParseConfigFloat(c.text, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ConfigColumnsParse, LaterCellsAreCutAtTheirParenthesis) {
  std::string error;
  auto columns = ConfigColumns::Parse("id,resName(string),nodeType(int),des(string(with more))", &error);
  ASSERT_TRUE(columns) << error;
  ASSERT_EQ(columns->size(), 4u);
  EXPECT_EQ(columns->name(0), "id");
  EXPECT_EQ(columns->name(1), "resName");
  EXPECT_EQ(columns->name(2), "nodeType");
  // The cut is at the first parenthesis, so the nested one in "des(string(with more))" does no
  // harm.
  EXPECT_EQ(columns->name(3), "des");
  EXPECT_EQ(columns->IndexOf("nodeType"), 2);
  // An unknown name gives -1, which must be checked before it is used as an index.
  EXPECT_EQ(columns->IndexOf("missing"), -1);
}

TEST(ConfigColumnsParse, TheFirstCellIsTakenWhole) {
  std::string error;
  auto columns = ConfigColumns::Parse("id(int),name(string)", &error);
  ASSERT_TRUE(columns);
  // The first cell is not cut, so this column can be found only as "id(int)" and not as "id". A
  // table whose first header cell carries a type therefore has no "id" column.
  EXPECT_EQ(columns->name(0), "id(int)");
}

TEST(ConfigColumnsParse, RefusesMissingParenthesisAndDuplicateNames) {
  std::string error;
  EXPECT_FALSE(ConfigColumns::Parse("id,resName,nodeType(int)", &error));
  // Cells are counted from 1 in the message: "id" is cell 1 and "resName" is cell 2, although its
  // index is 1.
  EXPECT_EQ(error, "header cell 2 \"resName\" has no \"(\" after its name");
  EXPECT_FALSE(ConfigColumns::Parse("id,a(int),a(string)", &error));
  EXPECT_EQ(error, "column \"a\" appears twice in the header");
  // Names are compared after the cut: the whole first cell "id" equals the "id" taken from
  // "id(int)".
  EXPECT_FALSE(ConfigColumns::Parse("id,id(int)", &error));
  EXPECT_EQ(error, "column \"id\" appears twice in the header");
}

TEST(ConfigRowInit, KeepsTheHeadersCellsAndIgnoresExtraOnes) {
  Config_Player_Skill row;
  std::string error;
  // The header has three cells and the line five; the last two have no column and are dropped.
  ASSERT_TRUE(row.InitData("id,effect(int[]),des(string)", "7,1|2,slash,extra,cells", &error)) << error;
  EXPECT_EQ(row.ID(), 7);
  EXPECT_EQ(row.GetConfigValue("id"), "7");
  EXPECT_EQ(row.GetConfigValue("effect"), "1|2");
  EXPECT_EQ(row.GetConfigValue("des"), "slash");
  EXPECT_EQ(row.GetConfigValue("extra"), "");
}

TEST(ConfigRowInit, EmptyCellsAndAnEmptyLastCellAreCells) {
  Config_Player_Skill row;
  // The text "3,," splits into "3", "" and "". The empty piece after the last comma counts, so the
  // line has the three cells the header asks for.
  ASSERT_TRUE(row.InitData("id,a(x),b(x)", "3,,"));
  EXPECT_EQ(row.GetConfigValue("a"), "");
  EXPECT_EQ(row.GetConfigValue("b"), "");
}

TEST(ConfigRowInit, RefusesShortLinesAndBadIds) {
  struct Case {
    const char* header;
    const char* line;
    const char* error;
  };
  // An empty line still splits into one empty cell, hence "1 cells" in the second message. A
  // missing id is reported as a bad integer when the column exists but its cell is empty, and as a
  // missing column when the header lacks it.
  const Case cases[] = {
      {"id,a(x),b(x)", "3,only", "the line has 2 cells, the header has 3"},
      {"id,a(x)", "", "the line has 1 cells, the header has 2"},
      {"id,a(x)", "x1,v", "id \"x1\" is not an integer"},
      {"id,a(x)", ",v", "id \"\" is not an integer"},
      {"key,a(x)", "1,v", "the header has no \"id\" column"},
  };
  for (const Case& c : cases) {
    Config_Player_Skill row;
    std::string error;
    EXPECT_FALSE(row.InitData(c.header, c.line, &error)) << c.line;
    EXPECT_EQ(error, c.error);
    // In the bad-id cases column "a" did have the cell "v", so this shows that a failed InitData
    // leaves nothing of the line behind.
    EXPECT_EQ(row.GetConfigValue("a"), "") << "a refused row stays empty";
  }
}

class ConfigGetters : public ::testing::Test {
 protected:
  // ASSERT_TRUE needs a function returning void and leaves only Load when it fails; the calling
  // test would go on with an unfilled row.
  void Load(const char* line) {
    ASSERT_TRUE(row.InitData(
        "id,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)",
        line));
  }
  Config_Player_Skill row;
  sftest::LogCapture log;
};

TEST_F(ConfigGetters, ReadGoodCells) {
  Load("7,3|5|7,0.5|1.25,-1,Attack1|Attack2,0.3,two hits");
  EXPECT_EQ(row.effect(), (std::vector<int32_t>{3, 5, 7}));
  EXPECT_EQ(row.cd(), (std::vector<float>{0.5f, 1.25f}));
  EXPECT_FLOAT_EQ(row.time(), -1.0f);
  EXPECT_EQ(row.animations(), (std::vector<std::string>{"Attack1", "Attack2"}));
  EXPECT_EQ(row.intervalTime(), (std::vector<float>{0.3f}));
  EXPECT_EQ(row.des(), "two hits");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ConfigGetters, ACellWithoutABarIsAOneElementArray) {
  // The cells fall on the columns as effect "3", cd "2", time "0", animations "Idle", intervalTime
  // "0.3" and an empty des.
  Load("7,3,2,0,Idle,0.3,");
  EXPECT_EQ(row.effect(), (std::vector<int32_t>{3}));
  EXPECT_EQ(row.animations(), (std::vector<std::string>{"Idle"}));
  EXPECT_EQ(row.des(), "");
}

TEST_F(ConfigGetters, BadNumbersLogAndReadAsZero) {
  // By column: effect "1|x|3", cd empty, time "abc", animations empty, intervalTime "0.3|y", des
  // empty. Loading succeeds all the same, because InitData checks just the id and the cell count;
  // the other cells are parsed when a getter is called.
  Load("7,1|x|3,,abc,,0.3|y,");
  EXPECT_FLOAT_EQ(row.time(), 0.0f);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Config_Player_Skill 7: column time holds \"abc\", not a float"));

  // A bad element keeps its slot so index-aligned columns stay aligned.
  EXPECT_EQ(row.effect(), (std::vector<int32_t>{1, 0, 3}));
  // The message quotes the whole cell, not the element that failed.
  EXPECT_TRUE(log.Contains("column effect holds \"1|x|3\", not an int array"));
  EXPECT_EQ(row.intervalTime(), (std::vector<float>{0.3f, 0.0f}));

  // An empty numeric cell is a parse error and reads as no elements.
  EXPECT_TRUE(row.cd().empty());
  // An empty float array is thus logged as an error, unlike an empty string array below.
  EXPECT_TRUE(log.Contains("column cd holds \"\", not a float array"));
  // A string array of an empty cell is one empty element, and nothing to report.
  log.Clear();
  EXPECT_EQ(row.animations(), (std::vector<std::string>{""}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ConfigGetters, AnAbsentColumnReadsAsTheEmptyString) {
  Load("7,1,1,1,a,1,d");
  // GetString has nothing to parse, so a misspelt column name goes unreported. GetInt gets the
  // same empty text, fails to parse it and therefore logs.
  EXPECT_EQ(row.GetString("nope"), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(row.GetInt("nope"), 0);
  EXPECT_TRUE(log.Contains("Config_Player_Skill 7: column nope holds \"\", not an int"));
}

// Rows keep their cells as text: a cell that changes between two reads reads as it now stands.
TEST_F(ConfigGetters, EveryReadParsesAnew) {
  const std::string header =
      "id,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)";
  auto table = std::make_shared<std::string>(header + "\n7,1|2,1,0.5,a,1,d\n");
  auto columns = Common::ConfigColumns::Parse(header, nullptr, table);
  ASSERT_TRUE(columns);
  const size_t line = table->find("7,");
  ASSERT_TRUE(row.InitData(columns, std::string_view(*table).substr(line, table->size() - line - 1)));
  EXPECT_EQ(row.effect(), (std::vector<int32_t>{1, 2}));
  EXPECT_FLOAT_EQ(row.time(), 0.5f);
  // The row views the table's text; the same cells, other digits.
  (*table)[table->find("1|2")] = '4';
  (*table)[table->find("0.5")] = '9';
  EXPECT_EQ(row.effect(), (std::vector<int32_t>{4, 2}));
  EXPECT_FLOAT_EQ(row.time(), 9.5f);
}

}  // namespace
