/*
 * Checks how a JSON document becomes a Sandbox, the settings that the simulated services run by.
 * ParseSandbox is given text and LoadSandbox a file; both fill a Sandbox passed in and, on
 * failure, return false with a single message. SandboxKeys lists the keys the parser knows, and
 * the sample document and the README are held against that table, so a new key has to be added in
 * all three places.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "sim/SimServices.h"
#include "web_support.h"

namespace tw::test {
namespace {

// An empty object is a valid document that leaves the defaults in place: 0.5 s of latency, a
// viewer that closes after 3 s, one push message.
TEST(SandboxTest, GoodDocuments) {
  Sandbox sb;
  std::string error;
  ASSERT_TRUE(ParseSandbox("{}", sb, error)) << error;
  EXPECT_EQ(sb.admob.latency, 0.5);
  EXPECT_EQ(sb.viewer.closeAfter, 3.0);
  ASSERT_EQ(sb.push.messages.size(), 1u);

  ASSERT_TRUE(ParseSandbox(R"({"dependencies": "unavailable_updating",
      "networks": {"Unity": {"init": "fail", "fill": {"rewarded": 0.25}, "show_fails": true}},
      "viewer": {"close_after": null, "rewarded": "skip"},
      "consent": {"status": "obtained", "error": "load", "answer": "refuse"},
      "push": {"messages": []}, "review": {"error": "launch"}})",
                           sb, error))
      << error;
  EXPECT_EQ(sb.dependencies, DependencyStatus::UnavailableUpdating);
  EXPECT_FALSE(sb.unity.initOk);
  // Only Unity was told to fail; AdMob, absent from the document, must not pick up its neighbour's
  // setting.
  EXPECT_TRUE(sb.admob.initOk);
  EXPECT_EQ(sb.unity.fillRewarded, 0.25);
  EXPECT_TRUE(sb.unity.showFails);
  // A null close_after is accepted and leaves closeAfter false, where the empty document gave 3.0.
  EXPECT_FALSE(sb.viewer.closeAfter);
  EXPECT_FALSE(sb.viewer.watchRewarded);
  EXPECT_EQ(sb.consent.error, "load");
  EXPECT_EQ(sb.consent.answer, "refuse");
  EXPECT_TRUE(sb.push.messages.empty());
  EXPECT_EQ(sb.review.error, "launch");
}

TEST(SandboxTest, TheSampleFileSpellsOutTheDefaults) {
  Sandbox sb;
  std::string error;
  ASSERT_TRUE(LoadSandbox(std::string(TW_SOURCE_DIR) + "/docs/sandbox.json", sb, error)) << error;
  EXPECT_EQ(sb.unity.length, Sandbox{}.unity.length);
  EXPECT_EQ(sb.consent.status, "required");
}

// docs/sandbox.json spells out every key of the parser's table and nothing
// else, and the README names each.
TEST(SandboxTest, TheSampleFileAndTheReadmeHaveEveryKeyOfTheTable) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/docs/sandbox.json");
  const nlohmann::json sample = nlohmann::json::parse(in);
  std::set<std::string> leaves;
  // Flattens the document to dotted paths, so {"consent": {"status": "required"}} gives
  // consent.status. Whatever is not an object is a leaf, arrays included, so push.messages counts
  // as one key. It is a std::function because the lambda calls itself by name.
  const std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& j, const std::string& path) {
        if (!j.is_object()) {
          leaves.insert(path);
          return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
          walk(*it, path.empty() ? it.key() : path + "." + it.key());
      };
  walk(sample, "");
  std::set<std::string> table;
  for (const SandboxKey& k : SandboxKeys()) {
    std::string path(k.path);
    // A star stands for either network: networks.*.latency becomes networks.AdMob.latency and
    // networks.Unity.latency, the form the sample's leaves have.
    if (size_t star = path.find('*'); star != std::string::npos) {
      for (const char* net : {"AdMob", "Unity"})
        table.insert(path.substr(0, star) + net + path.substr(star + 1));
    } else {
      table.insert(path);
    }
  }
  // Equal sets catch both mistakes: a key of the table that the sample lacks, and a key of the
  // sample that the table lacks.
  EXPECT_EQ(leaves, table);

  std::ifstream readme(std::string(TW_SOURCE_DIR) + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), {});
  for (const SandboxKey& k : SandboxKeys()) {
    // For a path without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    const std::string last(k.path.substr(k.path.rfind('.') + 1));
    // The backticks make sure that the key is named as a key; the bare word in a sentence does not
    // count. Only the last part is looked for, so keys that end alike share one mention.
    EXPECT_NE(text.find("`" + last + "`"), std::string::npos) << k.path;
  }
}

TEST(SandboxTest, BadDocumentsNameTheKey) {
  struct Case {
    const char* doc;
    const char* error;
  };
  // A message starts with the dotted path of the offending key. The first document is 13 bytes
  // long, so its error is at byte 14, just past the end. The star of the key table is no network
  // name, and a dotted key such as networks.AdMob does not reach into the nested objects.
  const Case cases[] = {
      {"{\"networks\": ", "not valid JSON (error at byte 14)"},
      {"[]", "the sandbox must be a JSON object"},
      {R"({"netwroks": {}})", "netwroks: unknown key"},
      {R"({"networks": {"AdMob": {"fill": {"banner": 1.5}}}})",
       "networks.AdMob.fill.banner: must be a number from 0 to 1"},
      {R"({"networks": {"Unity": {"latency": -1}}})",
       "networks.Unity.latency: must be a number of seconds, 0 or more"},
      {R"({"networks": {"AdMob": {"length": "5"}}})",
       "networks.AdMob.length: must be a number of seconds, 0 or more"},
      {R"({"networks": {"Facebook": {}}})", "networks.Facebook: unknown key"},
      {R"({"networks": {"*": {}}})", "networks.*: unknown key"},
      {R"({"networks.AdMob": {"latency": 1}})", "networks.AdMob: unknown key"},
      {R"({"consent": {"form": true, "device.x": "a"}})", "consent.device.x: unknown key"},
      {R"({"networks": {"AdMob": {"init": true}}})",
       R"(networks.AdMob.init: must be "ok" | "fail")"},
      {R"({"networks": {"AdMob": {"show_fails": 1}}})",
       "networks.AdMob.show_fails: must be true or false"},
      {R"({"viewer": {"rewarded": "maybe"}})", R"(viewer.rewarded: must be "watch" | "skip")"},
      {R"({"consent": {"device": 7}})", "consent.device: must be a string"},
      {"{\"conse\\nt\": 1}", "conse\\nt: unknown key"},  // a key with a line break stays one line
      {R"({"push": {"token_after": 1E999999}})", "not valid JSON (a number out of range)"},
      {R"({"consent": {"error": "form"}})",
       R"(consent.error: must be "update" | "load" | "show" or null)"},
      {R"({"consent": {"status": null}})",
       R"(consent.status: must be "required" | "not_required" | "obtained")"},
      {R"({"push": {"messages": [{"at": 1, "from": 2}]}})",
       "push.messages.0.from: must be a string"},
      {R"({"push": {"messages": {"at": 1}}})", "push.messages: must be an array"},
      {R"({"review": {"error": "store"}})",
       R"(review.error: must be "request" | "launch" or null)"},
      {R"({"dependencies": "gone"})",
       R"(dependencies: must be "available" or an unavailable kind by name ("UnavailableDisabled", ...))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    Sandbox sb;
    sb.admob.latency = 42;  // a failed parse leaves the target alone
    std::string error;
    EXPECT_FALSE(ParseSandbox(c.doc, sb, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(sb.admob.latency, 42);
  }
}

TEST(SandboxTest, LoadNamesTheFile) {
  TW_SKIP_IN_WEB_BUILD("makes a named pipe, which node's file system makes as a plain file");
  std::string path = ::testing::TempDir() + "/sb.json";
  std::ofstream(path) << R"({"networks": {"AdMob": {"fill": {"banner": 2}}}})";
  Sandbox sb;
  std::string error;
  EXPECT_FALSE(LoadSandbox(path, sb, error));
  // LoadSandbox puts the program's name and the file's path before the parser's own message.
  EXPECT_EQ(error,
            "twinwalls: " + path + ": networks.AdMob.fill.banner: must be a number from 0 to 1");
  // A missing file is an error of its own and does not fall back to the defaults.
  EXPECT_FALSE(LoadSandbox(path + ".none", sb, error));
  EXPECT_EQ(error, "twinwalls: the sandbox file '" + path + ".none' does not exist");
  // A FIFO is refused at once, never waited on.
  const std::string fifo = ::testing::TempDir() + "/sb.fifo." + std::to_string(::getpid());
  // mkfifo fails when the name exists, hence the process id in it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(LoadSandbox(fifo, sb, error));
  EXPECT_NE(error.find("is a named pipe (FIFO), not a regular file"), std::string::npos) << error;
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace tw::test
