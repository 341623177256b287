// The store's file as read: the game's own shape read straight from its text
// gives what the full parser gives for the same text, and a store of a
// million entries reads back, is rewritten in order and loses nothing.
#include "platform/detail/prefs_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "prefs_fixture.h"

namespace tw {
namespace {

using test::PrefsFile;
using test::QuietLog;
using test::ReadBytes;
using test::WriteBytes;

// A section this game does not use, first in the file and last once written
// ('~' sorts after the store's own): a store with it is always read by the
// full parser.
constexpr std::string_view kForeign = R"("~x":0)";

// `text` with kForeign as its first section; `text` must start with '{'
// (after a byte order mark, say) and not hold "~x" already.
std::string WithForeign(const std::string& text) {
  const size_t open = text.find('{');
  size_t next = open + 1;
  while (next < text.size() && std::string_view(" \t\r\n").find(text[next]) != std::string::npos)
    ++next;
  const bool empty = next < text.size() && text[next] == '}';
  return text.substr(0, open + 1) + std::string(kForeign) + (empty ? "" : ",") +
         text.substr(open + 1);
}

struct ShapeCase {
  const char* name;
  std::string text;
  bool plain;  // read straight from the text
  bool valid;
  friend std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << c.name; }
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, ReadStraightOrByTheFullParserAStoreWritesTheSameBytes) {
  const ShapeCase& c = GetParam();
  std::string text = c.text;
  detail::StoreBase base;
  EXPECT_EQ(detail::ReadPlainStore(text, base), c.plain);
  if (!c.plain) {
    EXPECT_EQ(text, c.text) << "the text is left for the full parser";
  }

  Prefs straight, full;
  std::string why;
  ASSERT_EQ(straight.Parse(c.text, why), c.valid) << why;
  ASSERT_EQ(full.Parse(WithForeign(c.text), why), c.valid) << why;
  if (!c.valid) return;
  std::string expected = straight.ToText();
  ASSERT_TRUE(expected.ends_with("}\n"));
  expected.insert(expected.size() - 2, "," + std::string(kForeign));
  EXPECT_EQ(full.ToText(), expected);
  // What was written reads back as written; the game's own values, straight
  // from the text.
  std::string written = straight.ToText();
  Prefs again;
  ASSERT_TRUE(again.Parse(written, why)) << why;
  EXPECT_EQ(again.ToText(), written);
  if (c.plain) {
    ASSERT_TRUE(detail::ReadPlainStore(written, base));
    EXPECT_EQ(detail::WholeText(base, {}), straight.ToText());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, Shapes,
    ::testing::Values(
        ShapeCase{"Empty", "{}", true, true},
        ShapeCase{"EmptySections", R"({"int":{},"float":{},"string":{}})", true, true},
        ShapeCase{"IntsOutOfOrder", R"({"int":{"b":2,"a":-1,"c":2147483647,"d":-2147483648}})",
                  true, true},
        ShapeCase{"SpacesBetweenEntries", "{ \"int\" : {\n  \"b\":1 ,\n  \"a\":2\n} }\n", true,
                  true},
        ShapeCase{"SpaceInsideAnEntry", R"({"int":{"a" :1}})", false, true},
        ShapeCase{"SpaceAfterTheColon", R"({"int":{"a": 1}})", false, true},
        ShapeCase{"FloatsAsWritten", R"({"float":{"a":0.5,"b":"nan","c":"-inf","d":-0.0}})", true,
                  true},
        ShapeCase{"FloatWrittenAsAWholeNumber", R"({"float":{"a":5}})", false, true},
        ShapeCase{"FloatMinusZeroAsAWholeNumber", R"({"float":{"a":-0}})", false, true},
        ShapeCase{"FloatWithMoreDigitsThanNeeded", R"({"float":{"a":0.1000000001}})", false, true},
        ShapeCase{"FloatBeyondRange", R"({"float":{"a":1e39}})", false, true},
        ShapeCase{"IntMinusZero", R"({"int":{"a":-0}})", false, true},
        ShapeCase{"IntWithAFraction", R"({"int":{"a":1.0}})", false, true},
        ShapeCase{"IntBeyond32Bits", R"({"int":{"a":2147483648}})", false, true},
        ShapeCase{"IntWithLeadingZero", R"({"int":{"a":01}})", false, false},
        ShapeCase{"AKeyTwice", R"({"int":{"a":1,"b":3,"a":2}})", false, true},
        ShapeCase{"ASectionTwice", R"({"int":{"a":1},"int":{"b":2}})", false, true},
        ShapeCase{"EscapedKey", R"({"string":{"a\"b":"x","a":"y"}})", false, true},
        ShapeCase{"EscapedText", R"({"string":{"a":"\u00e9\n"}})", false, true},
        ShapeCase{"Utf8KeysInByteOrder", "{\"int\":{\"\xc3\xa9\":1,\"z\":2,\"A\":3,\"\x7f\":4}}",
                  true, true},
        ShapeCase{"BadUtf8", "{\"string\":{\"a\":\"\xc3\x28\"}}", false, false},
        ShapeCase{"OverlongUtf8", "{\"string\":{\"a\":\"\xc0\xaf\"}}", false, false},
        ShapeCase{"SurrogateInUtf8", "{\"string\":{\"a\":\"\xed\xa0\x80\"}}", false, false},
        ShapeCase{"ByteOrderMark", "\xef\xbb\xbf{\"int\":{\"a\":1}}", false, true},
        ShapeCase{"TextOfAnotherKind", R"({"int":{"a":"x"},"string":{"b":1}})", false, true},
        ShapeCase{"LongKeysSharingTheirFirstBytes",
                  R"({"int":{"prefix_long_b":1,"prefix_long_a":2,"prefix_lo":3,"prefix_long":4}})",
                  true, true},
        ShapeCase{"TrailingBytes", R"({"int":{}} x)", false, false},
        ShapeCase{"Unfinished", R"({"int":{"a":1)", false, false},
        ShapeCase{"NotAnObject", "[1]", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The text in slices --------------------------------------------------------

// The web build makes the text a few thousand entries a frame, and all the
// rest at once on quit: any slicing gives the whole text.
TEST(StoreText, MadeInSlicesOfAnySizeItIsTheWholeText) {
  std::string text = R"({"float":{"f":0.5},"int":{)";
  for (int i = 0; i < 40; ++i)
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += R"(},"string":{"s":"t"}})";
  detail::StoreBase base;
  ASSERT_TRUE(detail::ReadPlainStore(text, base));
  detail::Overlay overlays[3];
  for (const char* key : {"a", "k10", "k25", "k4", "zz"})
    overlays[0][key] = detail::IntMember(key, -7);
  overlays[2]["s"] = detail::StringMember("s", "u");
  const std::string whole = detail::WholeText(base, overlays);
  ASSERT_NE(whole.find(R"("k10":-7,"k11":11)"), std::string::npos) << whole;
  for (const size_t budget : {1, 2, 3, 7, 40, 100}) {
    SCOPED_TRACE("slices of " + std::to_string(budget));
    detail::StoreText slices;
    slices.Start(base, overlays);
    int calls = 0;
    while (!slices.Continue(budget)) ASSERT_LT(++calls, 1000);
    EXPECT_EQ(slices.Text(), whole);
    // One slice, then the rest at once.
    detail::StoreText rest;
    rest.Start(base, overlays);
    if (!rest.Continue(budget)) {
      EXPECT_TRUE(rest.Continue(SIZE_MAX));
    }
    EXPECT_EQ(rest.Text(), whole);
  }
}

// --- A million entries ------------------------------------------------------------

TEST_F(PrefsFile, AMillionEntryStoreReadsBackIsRewrittenInOrderAndLosesNothing) {
  constexpr int kEntries = 1000001;
  // As another program might write it: out of order, one line.
  std::vector<std::string> members = {R"("HighScore":0)"};
  std::string text =
      R"({"float":{"f":0.25},"string":{"CurrentSelectedBG":"1"},"int":{"HighScore":0)";
  for (int i = 1; i < kEntries; ++i) {
    members.push_back("\"k" + std::to_string(i) + "\":" + std::to_string(i % 100));
    text += "," + members.back();
  }
  text += "}}\n";
  WriteBytes(path, text);

  QuietLog log;
  {
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    EXPECT_EQ(p.GetInt("k1"), 1);
    EXPECT_EQ(p.GetInt("k999999"), 99);
    EXPECT_EQ(p.GetInt("k1000000", -1), 0);
    EXPECT_EQ(p.GetInt("k1000001", -1), -1);
    EXPECT_EQ(p.GetFloat("f"), 0.25f);
    EXPECT_EQ(p.GetString("CurrentSelectedBG"), "1");
    EXPECT_EQ(p.GetString("k1", "none"), "none") << "each kind has its own keys";
    p.SetInt("k7", 7);  // what it holds already
    EXPECT_FALSE(p.Dirty());
    p.SetInt("HighScore", 4321);
    p.SetInt("k500000", -5);
    p.SetInt("SquirrelLevel", 1);  // new
    p.SetString("k2", "two");      // a new key of another kind
    EXPECT_EQ(p.GetInt("k500000"), -5);
    p.Flush();
    ASSERT_FALSE(p.SaveFailed()) << p.SaveError();
  }
  ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0];

  members[0] = R"("HighScore":4321)";
  members[500000] = R"("k500000":-5)";
  members.push_back(R"("SquirrelLevel":1)");
  std::sort(members.begin(), members.end());
  std::string expected = R"({"float":{"f":0.25},"int":{)";
  for (size_t i = 0; i < members.size(); ++i) expected += (i ? "," : "") + members[i];
  expected += R"(},"string":{"CurrentSelectedBG":"1","k2":"two"}})";
  expected += "\n";
  const std::string written = ReadBytes(path);
  EXPECT_TRUE(written == expected) << "the file is not what the store holds, in order";

  Prefs again;
  ASSERT_TRUE(again.Open(path, log));
  EXPECT_EQ(again.GetInt("HighScore"), 4321);
  EXPECT_EQ(again.GetInt("k500000"), -5);
  EXPECT_EQ(again.GetInt("k123456"), 56);
  EXPECT_EQ(again.GetString("k2"), "two");
  again.SetInt("k3", 4);
  again.Flush();
  EXPECT_EQ(again.ToText().size(), written.size());
  EXPECT_EQ(again.GetState(), Prefs::State::Saving);
}

}  // namespace
}  // namespace tw
