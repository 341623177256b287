// What the README says, checked against the game: its command-line block is
// what --help prints, its script commands are the parser's, the command lines
// and script lines it quotes run, and the object paths it gives are there.
#include <map>
#include <regex>
#include <set>

#include "app/Options.h"
#include "app/Script.h"
#include "app/binary_fixture.h"

namespace tw {
namespace {

// The path is built from TW_SOURCE_DIR and not from the current folder, because one test below
// changes that folder before it calls this.
std::string Readme() { return ReadAll(fs::path(TW_SOURCE_DIR) / "README.md"); }

// The text between "## TITLE" and the next "## ".
std::string Section(const std::string& readme, const std::string& title) {
  // The line break in front ties the match to a line start, so the title is not found in running
  // text or under a deeper "###" heading. An unknown title gives an empty string, which the
  // callers see as no blocks or spans.
  const size_t start = readme.find("\n## " + title + "\n");
  if (start == std::string::npos) return {};
  // Searching from start + 1 keeps the section's own heading from being found as its end. A "###"
  // heading does not end it either, and the last section runs to the end of the text.
  const size_t end = readme.find("\n## ", start + 1);
  return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every `inline code` span of `text` (fenced blocks left out).
std::vector<std::string> Spans(const std::string& text) {
  std::vector<std::string> spans;
  for (size_t at = 0;;) {
    const size_t open = text.find('`', at);
    if (open == std::string::npos) break;
    // A fence is skipped as a whole, from its opening to its closing backticks. Read one by one,
    // its backticks would pair up wrongly and shift every span after it.
    if (text.compare(open, 3, "```") == 0) {
      at = text.find("```", open + 3);
      if (at == std::string::npos) break;
      at += 3;
      continue;
    }
    // The closing backtick may be on a later line, so a span can hold a line break; Words() treats
    // that like any other space.
    const size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(text.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return spans;
}

// The fenced blocks of `text`, without their fences.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> blocks;
  for (size_t at = 0;;) {
    const size_t open = text.find("```", at);
    if (open == std::string::npos) break;
    // Whatever follows the opening backticks on their line, such as a language name, is left out
    // of the block.
    const size_t body = text.find('\n', open) + 1;
    const size_t close = text.find("\n```", body);
    if (close == std::string::npos) break;
    // The + 1 keeps the line break that ends the last line, so the block consists of complete
    // lines.
    blocks.push_back(text.substr(body, close - body + 1));
    // The 4 steps over the line break and three backticks of the closing fence, so that it is not
    // taken for the next opening one.
    at = close + 4;
  }
  return blocks;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream s(line);
  for (std::string w; s >> w;) words.push_back(w);
  return words;
}

TEST(Readme, TheCommandLineBlockIsWhatHelpPrints) {
  const std::vector<std::string> blocks = Blocks(Section(Readme(), "Command line"));
  ASSERT_FALSE(blocks.empty());
  const std::string& options = blocks.front();
  // The block has to appear in the help in one piece, with the same spacing and line breaks. The
  // loop after it checks the other direction, that no option of the table is left out of the
  // block.
  EXPECT_NE(std::string(HelpText()).find(options), std::string::npos)
      << "the README's block, line for line, is in --help:\n"
      << options;
  for (const OptionInfo& o : OptionTable())
    EXPECT_NE(options.find("\n  " + std::string(o.name) + " "), std::string::npos) << o.name;
}

TEST(Readme, TheScriptCommandsAreTheParsersOwn) {
  const std::string section = Section(Readme(), "Command line");
  const std::vector<std::string> spans = Spans(section);
  const std::set<std::string> quoted(spans.begin(), spans.end());
  std::set<std::string> words;
  for (const ScriptCommandInfo& c : ScriptCommandTable()) {
    // The shape is the name followed by its arguments, as in "wait NAME [SECONDS]", and the README
    // must have a span with exactly that text.
    std::string shape(c.name);
    if (!c.args.empty()) shape.append(" ").append(c.args);
    EXPECT_TRUE(quoted.count(shape)) << "the README lists `" << shape << "`";
    words.insert(std::string(c.name));
  }
  // A quoted line that starts with a command is one the parser takes, once
  // its shape's placeholders are given values.
  const std::map<std::string, std::string> values = {
      {"X", "10"},       {"Y", "20"},       {"X1", "1"},       {"Y1", "2"},
      {"X2", "3"},       {"Y2", "4"},       {"SECONDS", "1"},  {"NAME", "Retry"},
      {"STRING", "Ada"}, {"FILE", "a.png"}, {"[SECONDS]", "5"}};
  for (const std::string& span : Spans(Readme())) {
    const std::vector<std::string> w = Words(span);
    // Only spans whose first word is a command are tried, and those with a colon are passed over.
    if (w.empty() || !words.count(w[0]) || span.find(':') != std::string::npos) continue;
    // A script line needs a time in front, so "tap X Y" is parsed as "at 0 tap 10 20".
    std::string line = "at 0";
    for (const std::string& word : w) {
      const bool placeholder = values.count(word) > 0;
      // NAME means a key after "key" but an object elsewhere, so it becomes "back" in the first
      // case and "Retry" in the others. A word that is no placeholder stays as quoted.
      line += " " + (w[0] == "key" && word == "NAME" ? "back"
                     : placeholder                   ? values.at(word)
                                                     : word);
    }
    Script s;
    std::string error;
    EXPECT_TRUE(ParseScript(line + "\n", "README.md", s, error)) << span << ": " << error;
  }
}

using ReadmeRuns = Binary;

// The command lines the README quotes, run as given from a folder of their own.
TEST_F(ReadmeRuns, TheQuotedCommandLinesRun) {
  // The current folder belongs to the whole process, so it is put back at the end. The loop uses
  // only EXPECT checks, because a failed ASSERT would return before that and leave later tests in
  // the wrong folder.
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  int ran = 0;
  for (const std::string& span : Spans(Readme())) {
    if (span.rfind("twinwalls --", 0) != 0) continue;
    std::vector<std::string> args = Words(span);
    // Run() takes the arguments alone, so the quoted program name is dropped.
    args.erase(args.begin());
    const Outcome run = Run(args);
    EXPECT_EQ(run.code, 0) << span << "\n" << run.out << run.err;
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--screenshot" || args[i] == "--dump" || args[i] == "--record-audio") {
        const std::string& v = args[i + 1];
        // For "2.5:shot.png" this leaves "shot.png". A --record-audio value without a colon gives
        // npos, and npos + 1 wraps to 0, so the whole value is used.
        EXPECT_TRUE(fs::exists(dir / v.substr(v.find(':') + 1))) << span;
      }
    ++ran;
  }
  fs::current_path(here);
  // Without a lower limit the test would pass when no span matched at all.
  EXPECT_GE(ran, 2) << "the README quotes command lines";
}

// The paths the "Screens" section gives are the scene's, and pressing the
// language buttons by name reaches the one it says.
TEST_F(ReadmeRuns, TheScreensPathsAndTheLanguageButtonAreAsSaid) {
  // The sandbox file gives the consent answer after half a second, so the tour needs no step for
  // the form.
  WriteAll(dir / "sandbox.json", R"({"consent": {"answer": "consent", "answer_after": 0.5},
                                     "viewer": {"close_after": 1}})");
  WriteAll(dir / "tour.txt",
           "at 0 wait HomePopUp 60\n"
           "after 6 press OnShopOpen\n"
           "after 1 dump " +
               File("shop.json") +
               "\n"
               "after 0 key back\n"
               "after 1 press OpenSetting\n"
               "after 1 press OpenLangPop\n"
               "after 1 press OnLanguageSelect\n"
               "after 1 quit\n");
  const Outcome run = Run({"--headless", "--prefs", File("prefs.json"), "--sandbox",
                           File("sandbox.json"), "--script", File("tour.txt"), "--seconds", "60"});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  DumpFile shop(dir / "shop.json");
  ASSERT_TRUE(shop.doc.is_object());

  const std::string screens = Section(Readme(), "Screens");
  std::vector<std::string> paths;
  for (const std::string& span : Spans(screens))
    if (span.rfind("Canvas/", 0) == 0) paths.push_back(span);
  // The item paths: Page1 for backgrounds 1 to 4, Page2 for 5 and 6.
  for (const std::string& block : Blocks(screens))
    for (const std::string& line : Lines(block)) {
      // The path is the first word of its line, and anything after it is left out.
      const std::string path = Words(line).empty() ? "" : Words(line)[0];
      if (path.rfind("Canvas/", 0) != 0) continue;
      const size_t n = path.find("/N/"), page = path.find("/Page1/");
      if (n == std::string::npos || page == std::string::npos) continue;
      for (char bg = '1'; bg <= '6'; ++bg) {
        // The path is a pattern: n + 1 is the letter N and page + 5 the digit of "Page1". For
        // background 5 they become '5' and '2', giving "/5/" and "/Page2/". Each change replaces
        // one character by one, so both positions stay valid.
        std::string p = path;
        p[n + 1] = bg;
        if (bg > '4') p[page + 5] = '2';
        paths.push_back(p);
      }
    }
  // This catches a README whose layout the two loops above no longer recognise, which would leave
  // few or no paths to check.
  ASSERT_GE(paths.size(), 18u);
  for (const std::string& p : paths) EXPECT_TRUE(shop.Object(p)) << p;

  int languages = 0;
  // The buttons share one path, so they are counted by going through all objects; each match adds
  // 1.
  for (const auto& o : shop.doc["objects"])
    languages += o["path"] == "Canvas/LanguagePopUp/Card/Languages/OnLanguageSelect";
  EXPECT_EQ(languages, 6) << "the six language buttons are children of Languages";
  for (const char* arrow : {"NextScreen", "PreviousScreen"}) {
    std::string path = "Canvas/ShopPanel/Card/Pages/";
    path += arrow;
    const nlohmann::json* o = shop.Object(path);
    // The pointer is dereferenced on the next line, so a missing arrow has to end the test here.
    ASSERT_TRUE(o) << arrow;
    EXPECT_EQ((*o)["button"], "") << arrow << " binds no operation";
  }
  // Since the buttons share one name, a press by name has to settle on one of them. The number the
  // run left in the preferences shows which.
  const nlohmann::json prefs = nlohmann::json::parse(ReadAll(dir / "prefs.json"));
  EXPECT_EQ(prefs["int"]["LanguageInt"], 5) << "press OnLanguageSelect reaches Русский";
}

// The error line the README quotes for a wait past its limit.
TEST_F(ReadmeRuns, AWaitPastItsLimitSaysWhatTheReadmeQuotes) {
  const std::string readme = Readme();
  // The group captures the text between the backticks, with FILE:LINE and NAME still standing as
  // placeholders.
  const std::regex quoted(R"(`(\[error\] script FILE:LINE: wait NAME:[^`]*)`)");
  std::smatch m;
  // The README may wrap the quoted line, so each line break and the indent after it become one
  // space. The result needs its own variable, because the match refers to its characters.
  std::string flat = std::regex_replace(readme, std::regex(R"(\n\s*)"), " ");
  ASSERT_TRUE(std::regex_search(flat, m, quoted));
  std::string expected = m[1];
  const std::string script = File("w.txt");
  WriteAll(script, "at 0 wait Nowhere\n");
  // The script has a single line, so the reported position is its path followed by ":1".
  expected = std::regex_replace(expected, std::regex("FILE:LINE"), script + ":1");
  expected = std::regex_replace(expected, std::regex("NAME"), "Nowhere");
  const Outcome run = Run({"--headless", "--prefs", File("prefs.json"), "--script", script});
  // No limit is given after the name, so the wait runs to its default one, and running past it
  // makes the exit code 1.
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(HasLine(run.out, expected)) << expected << "\n" << run.out;
}

}  // namespace
}  // namespace tw
