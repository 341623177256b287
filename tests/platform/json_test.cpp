/*
 * Feeds ParseJson a table of texts, each paired with the exact phrase it should report, then reads
 * a value back out of one parsed document. Success and message are checked together, so a text
 * that parses must also leave the message empty.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tw {
namespace {

// The top-level value and `depth` levels inside it.
std::string Nested(int depth) { return std::string(depth + 1, '[') + std::string(depth + 1, ']'); }

// Every reader of outside JSON says what is wrong with these same phrases.
TEST(ParseJson, ReadsAWholeDocumentOrSaysWhereItIsWrong) {
  struct Case {
    const char* what;
    std::string text;
    const char* whatIsWrong;  // "" when it parses
  };
  const Case cases[] = {
      {"an object", R"({"a": [1, 2.5, "x"]})", ""},
      {"a bare value", "42", ""},
      {"cut off", R"({"a": )", "not valid JSON (error at byte 7)"},
      {"empty", "", "not valid JSON (error at byte 1)"},
      {"something after the value", "{} x", "not valid JSON (error at byte 4)"},
      {"not UTF-8", "\"\xff\"", "not valid JSON (error at byte 2)"},
      {"a number too large", R"({"a": 1E999999})", "not valid JSON (a number out of range)"},
      {"as deep as allowed", Nested(kJsonMaxDepth), ""},
      {"one level deeper", Nested(kJsonMaxDepth + 1), "values nested deeper than 64 levels"},
      {"far too deep", Nested(100000), "values nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc;
    std::string why;
    EXPECT_EQ(ParseJson(c.text, doc, why), *c.whatIsWrong == '\0') << c.what;
    EXPECT_EQ(why, c.whatIsWrong) << c.what;
  }
  nlohmann::json doc;
  std::string why;
  ASSERT_TRUE(ParseJson(R"({"a": [1, 2]})", doc, why));
  EXPECT_EQ(doc["a"][1], 2);
}

}  // namespace
}  // namespace tw
