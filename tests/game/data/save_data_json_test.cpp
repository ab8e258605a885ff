// The saved document's text: the exact writer (order, escapes, big numbers, null texts) and the tolerant
// reader (any member order, defaults for missing members, refusal of what is not a document).
#include "game/data/save_data_json.h"

#include "tests/game/data/data_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using datatest::kNewPlayer;

// Builds in code the document that kNewPlayer holds as text. Both texts are set, because an unset
// one is written as null and the exact comparison would fail. The refusal test also uses it as the
// known content that must survive a failed read.
SaveData NewPlayer() {
  SaveData doc;
  doc.dataBase.nickname = "Snake";
  doc.dataBase.avatarUrl = "";
  doc.dataBase.gold = 1000;
  doc.dataBase.money = 1000;
  doc.dataGoods.Insert("10002", {10002, 10});
  return doc;
}

// AppendJsonString adds to the end of the string it is given and writes the surrounding quotes
// itself, so the expected texts below include them.
std::string Escaped(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(SaveDataText, WritesTheNewPlayersDocumentExactly) {
  EXPECT_EQ(WriteSaveData(NewPlayer()), kNewPlayer);
}

TEST(SaveDataText, WritesNullTextsAsNullAndTaskRecordsUnderEscapedKeys) {
  // A document left at its defaults still writes all its sections: the currencies are 0, both
  // settings are 50, and the goods without entries come out as an empty object.
  SaveData doc;
  // The kind appears twice in the output: its name, escaped to ASCII, is the key, and its number
  // is the taskType member.
  doc.dataTasks.Insert(TaskTypeName(TaskType::在线时间), {TaskType::在线时间, 20250906, 1, 2, 0});
  doc.dataEquips.Insert("20001", {20001, 3});
  EXPECT_EQ(
      WriteSaveData(doc),
      R"({"dataBase":{"nickname":null,"avatarUrl":null,"unlockLevel":0,"gold":0,"money":0},)"
      R"("dataSetting":{"OperaValue":50,"SoundValue":50},"dataGoods":{},)"
      R"("dataEquips":{"20001":{"equipId":20001,"equipCount":3}},)"
      R"("dataTasks":{"\u5728\u7EBF\u65F6\u95F4":{"taskType":1,"time":20250906,"taskId":1,"progress":2,)"
      R"("taskState":0}}})");
}

TEST(SaveDataText, EscapesTextsToAscii) {
  // The input is a std::string because some cases hold a NUL byte or broken UTF-8, and the two
  // NUL-sensitive cases pass their length explicitly.
  struct Case {
    std::string text, written;
  };
  // A code point above U+FFFF becomes two escapes: U+1F40D less 0x10000 is 0xF40D, whose upper
  // bits 0x3D give D83D and whose lower ten bits 0x00D give DC0D. Bytes that are not UTF-8 are
  // replaced one by one, so the three bytes ED A0 80 give three FFFD. The literal with FF is split
  // in two because the following b would be read as another hex digit.
  const Case cases[] = {
      {"plain ~ text", R"("plain ~ text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001F\u007F")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"é蛇", R"("\u00E9\u86C7")"},
      {"\xF0\x9F\x90\x8D", R"("\uD83D\uDC0D")"},  // a snake emoji: a surrogate pair
      {"a\xFF"
       "b\xC3",
       R"("a\uFFFDb\uFFFD")"},                      // bytes that are not UTF-8
      {"\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},  // an encoded surrogate is not UTF-8 either
      {"\xC0\xAF", R"("\uFFFD\uFFFD")"},            // nor an overlong form
  };
  for (const Case& c : cases)
    EXPECT_EQ(Escaped(c.text), c.written) << c.text;
}

TEST(SaveDataText, RoundTripsEveryValueIncludingBigCurrenciesAndOrder) {
  SaveData doc = NewPlayer();
  doc.dataBase.nickname = "名字 \"quoted\"\n";
  doc.dataBase.avatarUrl.reset();
  doc.dataBase.unlockLevel = -7;
  // 2^31 + 5 is 2147483653, just beyond a signed 32-bit integer, so a reader that narrowed the
  // currency would be noticed.
  doc.dataBase.gold = (uint64_t(1) << 31) + 5;
  doc.dataBase.money = UINT64_MAX;
  doc.dataSetting = {0, 100};
  doc.dataGoods.Insert("10000", {10000, 0});  // after 10002: insertion order, not key order
  doc.dataEquips.Insert("30000", {30000, INT32_MAX});
  doc.dataTasks.Insert(TaskTypeName(TaskType::每日登录), {TaskType::每日登录, 20250905, 5, 1, 1});
  doc.dataTasks.Insert(TaskTypeName(TaskType::解锁等级), {TaskType::解锁等级, 20250906, 4, INT32_MIN, 0});

  std::string text = WriteSaveData(doc);
  EXPECT_NE(text.find(R"("gold":2147483653)"), std::string::npos);
  EXPECT_NE(text.find(R"("money":18446744073709551615)"), std::string::npos);
  SaveData back;
  std::string why;
  ASSERT_TRUE(ReadSaveData(text, &back, &why)) << why;
  EXPECT_EQ(back, doc);
  // 10002 was inserted first and must stay first, although 10000 sorts before it.
  EXPECT_EQ(back.dataGoods.begin()->first, "10002");
  // Writing the result again must give the same text, which covers the order of the entries as
  // well as their values.
  EXPECT_EQ(WriteSaveData(back), text);
}

TEST(SaveDataText, OnlyALeftHandedPlayersDocumentCarriesTheSidesSetting) {
  SaveData doc = NewPlayer();
  doc.dataSetting.LeftHanded = 1;
  std::string text = WriteSaveData(doc);
  EXPECT_NE(text.find(R"("dataSetting":{"OperaValue":50,"SoundValue":50,"LeftHanded":1})"),
            std::string::npos);
  SaveData back;
  ASSERT_TRUE(ReadSaveData(text, &back));
  EXPECT_EQ(back, doc);
  // Right-handed, the document is the one every earlier version wrote and reads.
  doc.dataSetting.LeftHanded = 0;
  EXPECT_EQ(WriteSaveData(doc), kNewPlayer);
}

TEST(SaveDataText, ReadsMembersInAnyOrderAndLeavesMissingOnesAtTheirDefaults) {
  const std::string text =
      R"({ "dataTasks": {"游戏局数": {"progress": 2, "taskType": 2}},)"
      "\n"
      R"( "dataGoods": {"10001": {"goodsCount": 4, "goodsID": 10001}, "10000": {"goodsID": 10000}},)"
      R"( "dataBase": {"money": 3000000000, "nickname": "\u86C7", "extra": [1, 2]},)"
      R"( "dataSetting": {"SoundValue": 20}, "unknown": {"x": 1} })";
  SaveData doc;
  std::string why;
  ASSERT_TRUE(ReadSaveData(text, &doc, &why)) << why;
  EXPECT_EQ(doc.dataBase.nickname, "蛇");
  EXPECT_EQ(doc.dataBase.avatarUrl, std::nullopt);
  EXPECT_EQ(doc.dataBase.gold, 0u);
  EXPECT_EQ(doc.dataBase.money, 3000000000u);
  // A missing setting falls back to the default of 50, not to zero, even when its section is
  // present.
  EXPECT_EQ(doc.dataSetting.OperaValue, 50);
  EXPECT_EQ(doc.dataSetting.SoundValue, 20);
  ASSERT_EQ(doc.dataGoods.size(), 2u);
  EXPECT_EQ(doc.dataGoods.begin()->first, "10001");  // the text's order
  // The entry itself exists, and only its missing count is filled with the default.
  EXPECT_EQ(doc.dataGoods.Find("10000")->goodsCount, 0);
  EXPECT_TRUE(doc.dataEquips.empty());
  const UDataTask* games = doc.dataTasks.Find("游戏局数");
  ASSERT_NE(games, nullptr);
  // The date, task and state are missing from the text and read as 0, while the two members given
  // out of order land in their own fields.
  EXPECT_EQ(*games, (UDataTask{TaskType::游戏局数, 0, 0, 2, 0}));

  SaveData empty;
  // The reason is an optional argument, and an empty object is a valid document.
  ASSERT_TRUE(ReadSaveData("{}", &empty));
  EXPECT_EQ(empty, SaveData{});
}

TEST(SaveDataText, RefusesTextsThatAreNotADocumentAndKeepsTheOutputUntouched) {
  const char* const cases[] = {
      "",
      "not json",
      R"({"dataBase":{"gold":1000})",  // cut off
      "[1,2]",
      "null",
      R"({"dataBase":[]})",
      R"({"dataBase":{"gold":-1}})",
      R"({"dataBase":{"gold":"1000"}})",
      R"({"dataBase":{"gold":1.5}})",
      R"({"dataBase":{"money":18446744073709551616}})",  // above 2^64 - 1
      R"({"dataBase":{"nickname":5}})",
      R"({"dataBase":{"unlockLevel":2147483648}})",
      R"({"dataSetting":{"OperaValue":null}})",
      R"({"dataGoods":{"10002":7}})",
      R"({"dataGoods":{"10002":{"goodsCount":true}}})",
      R"({"dataTasks":{"在线时间":{"time":"20250906"}}})",
      "{\"dataBase\":{\"nickname\":\"\xFF\"}}",  // not UTF-8
  };
  for (const char* text : cases) {
    // The output starts with real content rather than defaults, so a reader that filled in or
    // cleared part of it before failing would be caught.
    SaveData doc = NewPlayer();
    std::string why;
    EXPECT_FALSE(ReadSaveData(text, &doc, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
    EXPECT_EQ(doc, NewPlayer()) << text;
  }
  std::string why;
  SaveData doc;
  ReadSaveData(R"({"dataGoods":{"10002":{"goodsCount":"ten"}}})", &doc, &why);
  // The reason gives the path to the offending member, joined with dots and including the entry's
  // key, then the expected and the found type.
  EXPECT_EQ(why, "dataGoods.10002.goodsCount: expected a 32-bit integer, got string");
}

}  // namespace
