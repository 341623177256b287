#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_look.h"
#include "platform/log.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// A quiet log that keeps its lines for the checks.
struct QuietLog : Log {
  QuietLog() {
    SetStdout(false);
    KeepLines(true);
  }
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string WriteAndReturn(const std::string& p, const std::string& bytes) {
  WriteBytes(p, bytes);
  return p;
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
  return found;
}

// "f0", "f1", ...
std::string Numbered(char kind, size_t i) {
  std::string key(1, kind);
  key += std::to_string(i);
  return key;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// A folder of its own for every test, removed afterwards.
class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = (dir / "prefs.json").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  std::string path;
};

// --- In memory ----------------------------------------------------------------

TEST(Prefs, AbsentKeysReadAsZeroEmptyOrTheDefaultPassed) {
  Prefs p;
  EXPECT_EQ(p.GetInt("HighScore"), 0);
  EXPECT_EQ(p.GetFloat("SquirrelLevelFill"), 0.0f);
  EXPECT_EQ(p.GetString("PlayerNameText"), "");
  EXPECT_EQ(p.GetInt("DefaultPref", 10), 10);
  EXPECT_EQ(p.GetFloat("f", 2.5f), 2.5f);
  EXPECT_EQ(p.GetString("s", "fallback"), "fallback");
}

TEST(Prefs, AWrittenValueIsReadBackAndReplacesTheOldOne) {
  Prefs p;
  p.SetInt("HighScore", 12);
  p.SetFloat("BirdLevelFill", 0.4f);
  p.SetString("CurrentSelectedBG", "3");
  EXPECT_EQ(p.GetInt("HighScore", 99), 12);
  EXPECT_EQ(p.GetFloat("BirdLevelFill", 9), 0.4f);
  EXPECT_EQ(p.GetString("CurrentSelectedBG", "x"), "3");
  p.SetInt("HighScore", -7);
  p.SetString("CurrentSelectedBG", "");
  EXPECT_EQ(p.GetInt("HighScore"), -7);
  EXPECT_EQ(p.GetString("CurrentSelectedBG", "x"), "") << "an empty string is a value, not an absent key";
}

TEST(Prefs, AValueOfAnotherKindUnderTheSameKeyReadsAsAbsent) {
  Prefs p;
  p.SetInt("k", 5);
  EXPECT_EQ(p.GetFloat("k"), 0.0f);
  EXPECT_EQ(p.GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(p.GetString("k", "none"), "none");

  // Each kind keeps its own value under the key.
  p.SetFloat("k", 0.25f);
  p.SetString("k", "text");
  EXPECT_EQ(p.GetInt("k"), 5);
  EXPECT_EQ(p.GetFloat("k"), 0.25f);
  EXPECT_EQ(p.GetString("k"), "text");
}

TEST(Prefs, KeysAreCaseSensitive) {
  Prefs p;
  p.SetInt("SoundPref", 1);
  EXPECT_EQ(p.GetInt("soundpref", 7), 7);
  EXPECT_EQ(p.GetInt("SoundPref", 7), 1);
}

TEST(Prefs, AStoreThatWasNeverOpenedKeepsItsValuesAndFlushesNothing) {
  Prefs p;
  p.SetInt("a", 1);
  p.Flush();
  p.Tick(100.0);
  EXPECT_TRUE(p.Path().empty());
  EXPECT_TRUE(p.Dirty()) << "nothing was written, so the change is still unsaved";
  EXPECT_EQ(p.GetInt("a"), 1);
}

// --- One file -----------------------------------------------------------------

TEST_F(PrefsFile, AFreshInstallOpensEmptyQuietlyAndWritesNoFileUntilAValueIsSet) {
  QuietLog log;
  Prefs p;
  EXPECT_TRUE(p.Open(path, log));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(p.GetInt("HighScore"), 0);
  p.Flush();
  EXPECT_FALSE(fs::exists(path));
  p.SetInt("HighScore", 3);
  p.Flush();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsFile, EveryValueSurvivesExactlyIntoTheNextStoreOnTheSameFile) {
  const std::vector<float> floats = {0.2f, -0.0f, 1.0f, 1e-45f, std::numeric_limits<float>::max(),
                                     -123.456f, std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  const std::vector<std::string> strings = {"", "1", "quote \" backslash \\ slash /", "line\nbreak\ttab",
                                            "Ninja \xE5\xBF\x8D\xE8\x80\x85 \xF0\x9F\xA5\xB7", "true"};
  {
    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    p.SetInt("max", std::numeric_limits<int32_t>::max());
    p.SetInt("min", std::numeric_limits<int32_t>::min());
    p.SetInt("zero", 0);
    for (size_t i = 0; i < floats.size(); ++i) p.SetFloat(Numbered('f', i), floats[i]);
    p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < strings.size(); ++i) p.SetString(Numbered('s', i), strings[i]);
    p.Flush();
  }
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(p.GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(p.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.GetInt("zero", 5), 0) << "a stored zero is not an absent key";
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_TRUE(SameBits(p.GetFloat(Numbered('f', i), 7), floats[i])) << "float " << floats[i];
  EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
  for (size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(p.GetString(Numbered('s', i), "absent"), strings[i]);
}

TEST_F(PrefsFile, TheFileIsPlainJsonWithOneObjectPerKind) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("HighScore", 12);
  p.SetFloat("SpikeLevelFill", 0.2f);
  p.SetString("CurrentSelectedBG", "2");
  p.Flush();

  const std::string text = ReadBytes(path);
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << text;
  EXPECT_EQ(doc, nlohmann::json::parse(R"({"int":{"HighScore":12},"float":{"SpikeLevelFill":0.2},
                                            "string":{"CurrentSelectedBG":"2"}})"));
  EXPECT_EQ(text.find("0.2000"), std::string::npos) << "floats are written in their short form: " << text;
}

TEST_F(PrefsFile, ParentFoldersAreCreatedOnTheFirstWrite) {
  const std::string nested = (dir / "a" / "b" / "prefs.json").string();
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(nested, log));
  p.SetInt("x", 1);
  p.Flush();
  EXPECT_TRUE(log.Lines().empty());
  Prefs again;
  ASSERT_TRUE(again.OpenReadOnly(nested, log));
  EXPECT_EQ(again.GetInt("x"), 1);
}

TEST_F(PrefsFile, WritingTheValueAKeyAlreadyHoldsLeavesTheStoreClean) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("i", 4);
  p.SetFloat("f", 0.5f);
  p.SetString("s", "on");
  p.Flush();
  ASSERT_FALSE(p.Dirty());

  p.SetInt("i", 4);
  p.SetFloat("f", 0.5f);
  p.SetString("s", "on");
  EXPECT_FALSE(p.Dirty());

  struct Change {
    const char* what;
    void (*apply)(Prefs&);
  };
  const Change changes[] = {
      {"a new int", [](Prefs& q) { q.SetInt("i", 5); }},
      {"a new float", [](Prefs& q) { q.SetFloat("f", 0.75f); }},
      {"zero turned negative zero", [](Prefs& q) {
         q.SetFloat("f", 0.0f);
         q.Flush();
         q.SetFloat("f", -0.0f);
       }},
      {"a new string", [](Prefs& q) { q.SetString("s", "off"); }},
      {"a new key holding zero", [](Prefs& q) { q.SetInt("fresh", 0); }},
  };
  for (const auto& c : changes) {
    p.Flush();
    ASSERT_FALSE(p.Dirty());
    c.apply(p);
    EXPECT_TRUE(p.Dirty()) << c.what;
  }
}

TEST_F(PrefsFile, TickFlushesAChangeAtMostOnceAQuarterSecond) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  auto stored = [&] {
    QuietLog readLog;
    Prefs reader;
    reader.OpenReadOnly(path, readLog);
    return reader.GetInt("HighScore");
  };

  p.Tick(10.0);
  EXPECT_FALSE(fs::exists(path)) << "a clean store does not write";
  p.SetInt("HighScore", 1);
  p.Tick(10.0);
  EXPECT_EQ(stored(), 1) << "the first change is written at once";
  p.SetInt("HighScore", 2);
  p.Tick(10.1);
  p.Tick(10.2);
  EXPECT_EQ(stored(), 1) << "less than a quarter second after the last write";
  p.Tick(10.3);
  EXPECT_EQ(stored(), 2);
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsFile, AnExplicitFlushCountsAsTheLastWriteForTick) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.Tick(5.0);
  p.SetInt("a", 1);
  p.Flush();  // a scene load
  p.SetInt("a", 2);
  p.Tick(5.1);
  EXPECT_TRUE(p.Dirty());
  p.Tick(5.3);
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsFile, AValueFlushedByAnotherProcessIsReadHere) {
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log log;
    log.SetStdout(false);
    Prefs p;
    p.Open(path, log);
    p.SetInt("HighScore", 321);
    p.SetFloat("BombLevelFill", 0.6f);
    p.SetString("PlayerNameText", "Kage");
    p.Flush();
    ::_exit(p.Dirty() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_EQ(p.GetInt("HighScore"), 321);
  EXPECT_EQ(p.GetFloat("BombLevelFill"), 0.6f);
  EXPECT_EQ(p.GetString("PlayerNameText"), "Kage");
}

TEST_F(PrefsFile, WhatTheGameDoesNotUseIsWrittenBackAsReadUntilTheGameSetsThatKey) {
  WriteBytes(path, R"({
    "int": {"HighScore": "999", "kept": 2, "fraction": 1.5, "tooBig": 2147483648,
            "max": 2147483647, "min": -2147483648, "list": [1, {"a": null}]},
    "float": {"text": "no", "half": 0.5, "whole": 3, "huge": 1e300, "nan": "nan"},
    "string": {"number": 5, "ok": "yes", "flag": true, "null": null},
    "extra": {"a": 1, "nested": {"deep": [true, false, "x", 1.25]}},
    "version": 3
  })");
  QuietLog log;
  Prefs p;
  EXPECT_TRUE(p.Open(path, log)) << "odd entries do not make a file damaged";
  EXPECT_EQ(log.ErrorCount(), 0);
  // Eleven things kept: a line for each of the first five, then one for the rest.
  ASSERT_EQ(log.Lines().size(), 6u);
  for (const std::string& l : log.Lines())
    EXPECT_TRUE(l.starts_with("[warning] preferences file \"" + path + "\": ")) << l;
  EXPECT_TRUE(log.Contains("[warning] preferences file \"" + path +
                           "\": section \"extra\" is not one this game uses; kept as it is"));
  EXPECT_TRUE(log.Contains(
      "[warning] preferences file \"" + path +
      "\": int \"HighScore\" holds a string, not an int; kept as it is and read as absent"));
  EXPECT_EQ(log.Lines().back(), "[warning] preferences file \"" + path +
                                    "\": 6 more entries this game does not use kept as they are");
  EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.damaged").empty());

  // Meanwhile they read as absent, and the rest as usual.
  EXPECT_EQ(p.GetInt("HighScore", 7), 7);
  for (const char* key : {"fraction", "tooBig", "list"}) EXPECT_EQ(p.GetInt(key, 9), 9) << key;
  EXPECT_EQ(p.GetInt("kept"), 2);
  EXPECT_EQ(p.GetInt("max"), 2147483647);
  EXPECT_EQ(p.GetInt("min"), -2147483647 - 1);
  EXPECT_EQ(p.GetFloat("text", 9), 9.0f);
  EXPECT_EQ(p.GetFloat("huge", 9), 9.0f);
  EXPECT_EQ(p.GetFloat("half"), 0.5f);
  EXPECT_EQ(p.GetFloat("whole"), 3.0f) << "a whole number is a float too";
  EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
  EXPECT_EQ(p.GetString("number", "absent"), "absent");
  EXPECT_EQ(p.GetString("ok"), "yes");

  // A write of something else keeps every one of them as it was.
  p.SetInt("kept", 3);
  p.SetString("new", "x");
  p.Flush();
  using nlohmann::json;
  json doc = json::parse(ReadBytes(path));
  EXPECT_EQ(doc["extra"], json::parse(R"({"a": 1, "nested": {"deep": [true, false, "x", 1.25]}})"));
  EXPECT_EQ(doc["version"], 3);
  EXPECT_EQ(doc["int"],
            json::parse(R"({"HighScore": "999", "kept": 3, "fraction": 1.5, "tooBig": 2147483648,
                                        "max": 2147483647, "min": -2147483648, "list": [1, {"a": null}]})"));
  EXPECT_EQ(
      doc["float"],
      json::parse(R"({"text": "no", "half": 0.5, "whole": 3.0, "huge": 1e300, "nan": "nan"})"));
  EXPECT_EQ(doc["string"],
            json::parse(R"({"number": 5, "ok": "yes", "flag": true, "null": null, "new": "x"})"));

  // Once the game sets such a key, its value is the one kept.
  p.SetInt("HighScore", 12);
  p.SetFloat("text", 0.25f);
  p.SetString("flag", "on");
  p.Flush();
  doc = json::parse(ReadBytes(path));
  EXPECT_EQ(doc["int"]["HighScore"], 12);
  EXPECT_EQ(doc["float"]["text"], 0.25);
  EXPECT_EQ(doc["string"]["flag"], "on");
  EXPECT_EQ(doc["int"]["list"], json::parse(R"([1, {"a": null}])")) << "the others stay";
  EXPECT_EQ(doc["extra"]["a"], 1);

  QuietLog again;
  Prefs reopened;
  ASSERT_TRUE(reopened.OpenReadOnly(path, again));
  EXPECT_EQ(reopened.GetInt("HighScore"), 12);
  EXPECT_EQ(again.Lines().size(), 6u) << "the ones set are no longer odd";
  EXPECT_EQ(again.Lines().back(), "[warning] preferences file \"" + path +
                                      "\": 3 more entries this game does not use kept as they are");
}

TEST(PrefsText, WritingWhatWasReadAndReadingItAgainChangesNothing) {
  const char* texts[] = {
      R"({"int":{"a":1,"b":"x"},"float":{"f":0.1,"g":"inf","h":-0.0,"i":1e300},"string":{"s":"\u00e9"},"z":[{}]})",
      R"({"other":null,"int":{},"float":{"whole":7}})",
      R"({})",
  };
  for (const char* text : texts) {
    Prefs once, twice;
    std::string error;
    ASSERT_TRUE(once.Parse(text, error)) << error;
    const std::string written = once.ToText();
    ASSERT_TRUE(twice.Parse(written, error)) << error;
    EXPECT_EQ(twice.ToText(), written) << text;
  }
}

TEST_F(PrefsFile, DamagedFilesAreReportedOnceKeptAsideUntouchedAndReplacedByAFreshOne) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"text that is not JSON", "hello"},
      {"a file cut off mid-write", R"({"int":{"HighScore":12)"},
      {"an empty file", ""},
      {"binary garbage", std::string("\x00\xff\xfe\x01{", 5)},
      {"an array at the top level", "[1,2,3]"},
      {"a number at the top level", "42"},
      {"an int section that is a list", R"({"int":[1,2],"string":{"a":"b"}})"},
      {"a float section that is a number", R"({"float":3})"},
      {"a string section that is null", R"({"int":{"HighScore":5},"string":null})"},
      {"a string that is not UTF-8", "{\"string\":{\"a\":\"\xff\"}}"},
      {"values nested deeper than anything the game writes",
       "{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir / std::to_string(n++);
    fs::create_directory(folder);
    const std::string file = (folder / "prefs.json").string();
    WriteBytes(file, c.bytes);

    QuietLog log;
    Prefs p;
    EXPECT_FALSE(p.Open(file, log));
    ASSERT_EQ(log.Lines().size(), 1u) << "one line, and no warning beside it";
    EXPECT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find(file), std::string::npos) << line;

    const auto aside = FilesStartingWith(folder, "prefs.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << "the line says where the file went: " << line;
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    EXPECT_FALSE(fs::exists(file));

    EXPECT_EQ(p.GetInt("HighScore"), 0) << "nothing of a damaged file is used";
    EXPECT_EQ(p.GetString("a"), "");
    EXPECT_FALSE(p.Dirty());

    p.SetInt("HighScore", 40);
    p.Flush();
    QuietLog again;
    Prefs reopened;
    EXPECT_TRUE(reopened.OpenReadOnly(file, again));
    EXPECT_TRUE(again.Lines().empty());
    EXPECT_EQ(reopened.GetInt("HighScore"), 40);
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes) << "the damaged copy is never written over";
  }
}

TEST_F(PrefsFile, AFileLargerThanTheLimitIsDamagedAndKeptAside) {
  fs::resize_file(fs::path(WriteAndReturn(path, "{}")),
                  Prefs::kMaxFileBytes + 1);  // sparse: costs no disk
  QuietLog log;
  Prefs p;
  EXPECT_FALSE(p.Open(path, log));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("is larger than 16 MiB; moved it to"), std::string::npos)
      << log.Lines()[0];
  const auto aside = FilesStartingWith(dir, "prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::file_size(aside[0]), Prefs::kMaxFileBytes + 1);
}

// --- Paths that are not a plain file --------------------------------------------

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A socket file at `p`, made by binding a Unix socket there.
void MakeSocket(const std::string& p) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(p.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  ::close(fd);
}

TEST_F(PrefsFile, WhatIsNotARegularFileIsNeverReadRenamedOrWrittenAndTheStoreLivesInMemory) {
  ::alarm(20);  // a FIFO opened for reading would wait for a writer for ever
  struct Case {
    const char* what;
    std::function<std::string()> make;  // makes it, returns the path to open
    const char* line;                   // the one line, after the file's name
  };
  const std::string inMemory = "; preferences are kept in memory only and not saved";
  const Case cases[] = {
      {"a folder",
       [&] {
         fs::create_directory(path);
         WriteBytes(fs::path(path) / "inside", "keep me");
         return path;
       },
       " is a folder, not a regular file"},
      {"a named pipe",
       [&] {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       " is a named pipe (FIFO), not a regular file"},
      {"a socket",
       [&] {
         MakeSocket(path);
         return path;
       },
       " is a socket, not a regular file"},
      {"a device", [] { return std::string("/dev/null"); },
       " is a character device, not a regular file"},
      {"a link to a folder",
       [&] {
         fs::create_directory(dir / "elsewhere");
         fs::create_symlink(dir / "elsewhere", path);
         return path;
       },
       " is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.make();
    const fs::path folder = fs::path(file).parent_path();
    const FileLook before(file);
    const std::vector<std::string> beside = Names(folder);

    QuietLog log;
    Prefs p;
    EXPECT_FALSE(p.Open(file, log));
    EXPECT_FALSE(p.InUse());
    ASSERT_EQ(log.Lines().size(), 1u);
    std::string expected = "[error] preferences file \"" + file;
    expected.append("\"").append(c.line).append(inMemory);
    EXPECT_EQ(log.Lines()[0], expected);
    p.SetInt("HighScore", 5);
    for (int i = 0; i < 4; ++i) p.Tick(i * 0.3);
    p.Flush();
    EXPECT_EQ(p.GetInt("HighScore"), 5) << "the game goes on in memory";
    EXPECT_FALSE(p.SaveFailed()) << "nothing was tried, so nothing failed";
    EXPECT_EQ(log.Lines().size(), 1u);

    EXPECT_TRUE(FileLook(file) == before) << "the path is left exactly as it was";
    EXPECT_EQ(Names(folder), beside) << "nothing renamed, locked or written beside it";
    std::error_code ec;
    fs::remove_all(dir / "elsewhere", ec);
    fs::remove_all(path, ec);
  }
  ::alarm(0);
}

TEST_F(PrefsFile, ASymbolicLinkIsFollowedItsTargetWrittenAndTheLinkKept) {
  fs::create_directory(dir / "real");
  const fs::path real = dir / "real" / "prefs.json";
  WriteBytes(real, R"({"int":{"HighScore":7}})");
  fs::create_symlink(fs::path("real") / "prefs.json", path);  // relative, as people make them
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(p.GetInt("HighScore"), 7);
  p.SetInt("HighScore", 8);
  p.Flush();
  ASSERT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), fs::path("real") / "prefs.json");
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(real))["int"]["HighScore"], 8);
  EXPECT_TRUE(fs::exists(dir / "real" / "prefs.json.lock"))
      << "the lock sits beside the file it guards";

  // A second store through the link or the file itself is the same store.
  QuietLog other;
  Prefs viaFile;
  EXPECT_FALSE(viaFile.Open(real.string(), other));
  EXPECT_TRUE(viaFile.InUse());

  // A link to a file not made yet: the first write makes the target.
  const fs::path later = dir / "real" / "later.json";
  const std::string link = (dir / "later-link.json").string();
  fs::create_symlink(later, link);
  Prefs fresh;
  ASSERT_TRUE(fresh.Open(link, log));
  fresh.SetInt("HighScore", 1);
  fresh.Flush();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(later))["int"]["HighScore"], 1);
}

TEST_F(PrefsFile, AReadOnlyFileIsReadWithAWarningAndNeverReplaced) {
  const std::string text = R"({"int":{"HighScore":70},"string":{"CurrentSelectedBG":"2"}})";
  WriteBytes(path, text);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  const FileLook before(path);
  QuietLog log;
  Prefs p;
  EXPECT_FALSE(p.Open(path, log)) << "it will not be saved";
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            "[warning] preferences file \"" + path +
                "\" is read-only: the game reads it, but progress will not be saved");
  EXPECT_EQ(p.GetInt("HighScore"), 70);
  EXPECT_EQ(p.GetString("CurrentSelectedBG"), "2");
  p.SetInt("HighScore", 71);
  p.Flush();
  EXPECT_TRUE(FileLook(path) == before) << "not replaced, even by root";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"prefs.json"}) << "no lock, no temporary file";

  // Damaged and read-only: said, and left as it is.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  WriteBytes(path, "not json");
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  QuietLog damaged;
  Prefs q;
  EXPECT_FALSE(q.Open(path, damaged));
  ASSERT_EQ(damaged.Lines().size(), 1u);
  EXPECT_NE(damaged.Lines()[0].find("; it is read-only, so it is left as it is"), std::string::npos)
      << damaged.Lines()[0];
  EXPECT_EQ(ReadBytes(path), "not json");
  EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.damaged").empty());
}

TEST_F(PrefsFile, ARewriteKeepsTheFilesPermissionsAndANewFileIsPrivate) {
  QuietLog log;
  {
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    p.SetInt("a", 1);
    p.Flush();
  }
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read;
  fs::permissions(path, shared);
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("a", 2);
  p.Flush();
  EXPECT_EQ(fs::status(path).permissions(), shared);
  EXPECT_TRUE(log.Lines().empty());
}

// --- One process per store ------------------------------------------------------

TEST_F(PrefsFile, ASecondStoreOnAFileInUseReadsAndWritesNothing) {
  WriteBytes(path, R"({"int":{"HighScore":50}})");
  QuietLog log;
  {
    Prefs first;
    ASSERT_TRUE(first.Open(path, log));
    // The first one's write in progress, as a second start-up would find it.
    WriteBytes(dir / "prefs.json.tmp-Ab12Cd", "half written");
    const std::string before = ReadBytes(path);

    QuietLog secondLog;
    Prefs second;
    EXPECT_FALSE(second.Open(path, secondLog));
    EXPECT_TRUE(second.InUse());
    EXPECT_EQ(second.Holder(), ::getpid());
    EXPECT_TRUE(secondLog.Lines().empty()) << "the app says it, in one line of its own";
    EXPECT_EQ(second.GetInt("HighScore"), 0) << "nothing read";
    second.SetInt("HighScore", 3);
    second.Flush();
    EXPECT_EQ(ReadBytes(path), before) << "nothing written";
    EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp-Ab12Cd")) << "only the holder clears temporaries";

    first.SetInt("HighScore", 60);
    first.Flush();
    EXPECT_FALSE(first.SaveFailed());
  }
  // The first one is gone: the store is free again, its lock file reused.
  Prefs third;
  ASSERT_TRUE(third.Open(path, log));
  EXPECT_EQ(third.GetInt("HighScore"), 60);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-Ab12Cd"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFile, AStoreHeldByAnotherProcessIsRefusedUntilThatProcessEnds) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    Log log;
    log.SetStdout(false);
    Prefs p;
    if (!p.Open(path, log)) ::_exit(2);
    p.SetInt("HighScore", 99);
    char c = 'x';
    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
    if (::read(go[0], &c, 1) < 0) ::_exit(4);  // until the parent closes its end
    p.Flush();
    ::_exit(p.SaveFailed() ? 1 : 0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  QuietLog log;
  Prefs p;
  EXPECT_FALSE(p.Open(path, log));
  EXPECT_TRUE(p.InUse());
  EXPECT_EQ(p.Holder(), child);
  p.SetInt("HighScore", 1);
  p.Flush();

  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(ready[0]);
  Prefs after;
  ASSERT_TRUE(after.Open(path, log));
  EXPECT_EQ(after.GetInt("HighScore"), 99) << "the holder's value, not the refused one's";
}

TEST_F(PrefsFile, AStoreWhoseFolderWasRemovedTakesItsLockAgainBeforeWriting) {
  const fs::path data = dir / "data";
  const std::string file = (data / "prefs.json").string();
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(file, log));
  p.SetInt("HighScore", 1);
  p.Flush();

  // Removed under a running game: the folder, the file and the lock come back.
  fs::remove_all(data);
  p.SetInt("HighScore", 2);
  p.Flush();
  EXPECT_FALSE(p.SaveFailed());
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(file))["int"]["HighScore"], 2);
  QuietLog otherLog;
  Prefs other;
  EXPECT_FALSE(other.Open(file, otherLog));
  EXPECT_TRUE(other.InUse()) << "the new lock holds";

  // Removed, and another instance started on it meanwhile: that one has it now.
  fs::remove_all(data);
  Prefs newcomer;
  ASSERT_TRUE(newcomer.Open(file, otherLog));
  p.SetInt("HighScore", 3);
  p.Flush();
  EXPECT_TRUE(p.SaveFailed());
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("[error] preferences file \"" + file +
                           "\" was taken by another instance of the game (process " +
                           std::to_string(::getpid()) +
                           "); this one no longer saves its progress"));
  EXPECT_FALSE(fs::exists(file))
      << "the newcomer has written nothing yet, and neither has this one";
}

TEST_F(PrefsFile, DamageFoundTwiceInOneSecondKeepsBothCopies) {
  for (const char* bytes : {"first damage", "second damage", "third damage"}) {
    WriteBytes(path, bytes);
    QuietLog log;
    Prefs p;
    EXPECT_FALSE(p.Open(path, log));
  }
  std::vector<std::string> kept;
  for (const auto& f : FilesStartingWith(dir, "prefs.json.damaged-")) kept.push_back(ReadBytes(f));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
}

TEST_F(PrefsFile, AFailedWriteIsLoggedOnceKeepsTheValuesAndIsRetriedUntilItWorks) {
  // A plain file where the folder should be makes every write fail, even as root.
  const fs::path blocker = dir / "blocked";
  WriteBytes(blocker, "not a folder");
  const std::string file = (blocker / "prefs.json").string();
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(file, log)) << "no file there yet is a fresh install";
  ASSERT_TRUE(log.Lines().empty());

  p.SetInt("HighScore", 8);
  for (int i = 0; i < 20; ++i) p.Tick(1.0 + i * 0.3);
  p.Flush();
  EXPECT_EQ(log.ErrorCount(), 1) << "one line, not one per try";
  EXPECT_TRUE(p.Dirty());
  EXPECT_TRUE(p.SaveFailed()) << "what the quit checks";
  EXPECT_NE(p.SaveError().find("blocked"), std::string::npos) << p.SaveError();
  EXPECT_EQ(p.GetInt("HighScore"), 8);

  fs::remove(blocker);
  p.Tick(20.0);
  EXPECT_FALSE(p.Dirty());
  EXPECT_FALSE(p.SaveFailed());
  QuietLog readLog;
  Prefs reader;
  ASSERT_TRUE(reader.OpenReadOnly(file, readLog));
  EXPECT_EQ(reader.GetInt("HighScore"), 8);

  // Once a write has worked, the next failure is news again.
  fs::remove_all(blocker);
  WriteBytes(blocker, "not a folder");
  p.SetInt("HighScore", 9);
  p.Flush();
  p.Flush();
  EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(PrefsFile, TemporaryFilesBesideTheStoreAreNeverReadAndAreClearedOnOpen) {
  WriteBytes(path, R"({"int":{"HighScore":5}})");
  WriteBytes(dir / "prefs.json.tmp-Ab12Cd", R"({"int":{"HighScore":999}})");
  WriteBytes(dir / "prefs.json.tmp-AB", "not ours: wrong length");
  WriteBytes(dir / "other.json.tmp-Ab12Cd", "not ours: another file");
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_EQ(p.GetInt("HighScore"), 5);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp-AB"));
  EXPECT_TRUE(fs::exists(dir / "other.json.tmp-Ab12Cd"));
}

// --- Crashes ------------------------------------------------------------------

// What the writer stores with counter n, large enough that a torn write would
// show: every value must agree with the counter.
std::string Echo(int n) { return std::string(3000, static_cast<char>('a' + n % 26)) + std::to_string(n); }

TEST_F(PrefsFile, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFileNeverGarbage) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int lastSeen = 0;
  int killsDuringAWrite = 0;
  for (int round = 0; round < 50; ++round) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log log;
      log.SetStdout(false);
      Prefs p;
      p.Open(path, log);
      for (int n = p.GetInt("counter");;) {
        ++n;
        p.SetInt("counter", n);
        p.SetFloat("half", n * 0.5f);
        p.SetString("echo", Echo(n));
        p.SetString("echo2", Echo(n + 1));
        p.Flush();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SCOPED_TRACE("round " + std::to_string(round));

    if (!FilesStartingWith(dir, "prefs.json.tmp-").empty()) ++killsDuringAWrite;
    if (!fs::exists(path)) {
      ASSERT_EQ(lastSeen, 0) << "once written, the file is never missing";
      continue;
    }
    const std::string text = ReadBytes(path);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "the file must always parse";

    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0];
    const int n = p.GetInt("counter");
    ASSERT_GE(n, lastSeen) << "an old or a new value, never an older one";
    ASSERT_EQ(p.GetFloat("half"), n * 0.5f);
    ASSERT_EQ(p.GetString("echo"), Echo(n));
    ASSERT_EQ(p.GetString("echo2"), Echo(n + 1));
    EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.tmp-").empty()) << "left-over temporaries are cleared";
    lastSeen = n;
  }
  EXPECT_GT(lastSeen, 0) << "the writer never got a single write done";
  RecordProperty("kills_during_a_write", killsDuringAWrite);
  RecordProperty("last_counter", lastSeen);
}

// --- Where the file lives -----------------------------------------------------

// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvOverride() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefsDefaultPath, FollowsXdgDataHomeThenTheHomeFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/twinwalls/prefs.json"},
      {"/data/me/", "/home/me", "/data/me/twinwalls/prefs.json"},
      {nullptr, "/home/me", "/home/me/.local/share/twinwalls/prefs.json"},
      {"", "/home/me", "/home/me/.local/share/twinwalls/prefs.json"},
      {"relative/dir", "/home/me", "/home/me/.local/share/twinwalls/prefs.json"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(Prefs::DefaultPath(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace tw
