// The resource map's text: entries, what is skipped, and the text the packer writes.
#include "game/content/res_map.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

using Common::ResMap;

// The returned count is compared with the size of the expected map, so an empty piece between
// commas adds neither an entry nor an error. Spaces belong to the name or file they touch: " ui|x
// " must give the key " ui" and the value "x ".
TEST(ResMap, ReadsEntriesSkipsEmptyOnesAndTrimsNothing) {
  struct Case {
    const char* text;
    ResMap map;
  } cases[] = {
      {"config|a1.bundle,ui|B2.Bundle,", {{"config", "a1.bundle"}, {"ui", "B2.Bundle"}}},
      {",,ui|x,,", {{"ui", "x"}}},
      {"", {}},
      {" ui|x ", {{" ui", "x "}}},
  };
  for (const Case& c : cases) {
    sftest::LogCapture log;
    ResMap map;
    EXPECT_EQ(Common::ParseResMap(c.text, map), int(c.map.size())) << c.text;
    EXPECT_EQ(map, c.map) << c.text;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.text;
  }
}

TEST(ResMap, BadEntriesAreLoggedAndSkippedWhileTheRestStays) {
  const char* bad[] = {"nobar",    "a|b|c", "|file",   "ui|",         "ui|../../etc/passwd",
                       "ui|sub/x", "ui|..", "ui|a\\b", "ui|line\nend"};
  for (const char* entry : bad) {
    sftest::LogCapture log;
    ResMap map;
    // The bad entry stands between two good ones, so a result of 2 with both neighbours present
    // shows that parsing picks up again at the next comma. Exactly one error per bad entry is
    // expected.
    EXPECT_EQ(Common::ParseResMap(std::string("config|c.bundle,") + entry + ",audio|a.bundle", map), 2)
        << entry;
    EXPECT_EQ(map, (ResMap{{"config", "c.bundle"}, {"audio", "a.bundle"}})) << entry;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << entry;
  }
}

TEST(ResMap, ABundleNamedTwiceKeepsItsFirstFile) {
  sftest::LogCapture log;
  ResMap map;
  EXPECT_EQ(Common::ParseResMap("ui|first,ui|second", map), 1);
  EXPECT_EQ(map.at("ui"), "first");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"ui\""));
}

TEST(ResMap, WrittenTextReadsBackToTheSameMap) {
  ResMap map = {{"ui", "5b1c.bundle"}, {"config", "0f3a.bundle"}, {"audio", "77.bundle"}};
  std::string text = Common::FormatResMap(map);
  // The map is filled as ui, config, audio but the expected text is in name order, with no comma
  // at the end.
  EXPECT_EQ(text, "audio|77.bundle,config|0f3a.bundle,ui|5b1c.bundle");
  ResMap back;
  Common::ParseResMap(text, back);
  EXPECT_EQ(back, map);
  EXPECT_EQ(Common::FormatResMap({}), "");
}

}  // namespace
