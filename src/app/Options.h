// The command line of `twinwalls`, parsed into Options by a pure function so
// that every accepted and refused command line can be tested without running
// the game. Both "--fps 30" and "--fps=30" work; a refused command line comes
// back with one line of explanation for standard error.
//   ParseResult r = ParseOptions({"--headless", "--seconds", "2"});
//   if (r.action == ParseResult::Action::Fail) { print r.error and kUsageHint; exit 2 }
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Backend.h"
#include "backend/ScreenshotRequest.h"

namespace tw {

// A --dump SECONDS:FILE request.
struct DumpRequest {
  double at = 0;     // simulated seconds since the start
  std::string file;  // JSON to write
};

struct Options {
  bool headless = false;
  int fps = 60;                  // simulated (headless) or paced (window) frame rate, 1..1000
  double seconds = 0;            // stop after this much real time; 0: run until quit
  std::optional<uint64_t> seed;  // none: 1 headless, a fresh one in a window
  std::string prefs;             // empty: Prefs::DefaultPath()
  bool offline = false;          // the device reports no internet
  std::string remoteConfig;      // URL or file; empty: the bundled document
  std::string sandbox;           // how the stand-in services behave (JSON file)
  std::string scene;             // empty: the boot scene
  std::string script;            // timed input script file
  bool autoplay = false;         // a built-in player taps
  std::vector<ScreenshotRequest> screenshots;      // in command-line order
  std::vector<DumpRequest> dumps;                  // in command-line order
  std::string log;                                 // also write the log here
  std::string recordAudio;                         // headless only: WAV of the mixed sound
  RendererChoice renderer = RendererChoice::Auto;  // what a window draws with

  uint64_t Seed() const { return seed ? *seed : 1; }
};

struct ParseResult {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  Options options;
  std::string error;  // Fail: "twinwalls: ..." (one line, no newline)
};

// `args` are the arguments after the program name.
ParseResult ParseOptions(const std::vector<std::string>& args);

// Printed after every usage error.
inline constexpr const char* kUsageHint = "run 'twinwalls --help' for usage";

// What --help prints: every option and the script format, made from the two
// tables below and the script's command table (ScriptCommandTable); the man
// page (ManPage.cpp) is made from them too.
const char* HelpText();

inline constexpr const char* kTagline = "leap between two walls up an endless shaft";
inline constexpr const char* kBareStart = "open the window at the boot scene";  // no options

// One option, as the parser, --help and the man page all read it.
struct OptionInfo {
  std::string_view name;   // "--fps"
  std::string_view value;  // what it takes, as --help names it ("N"); empty: a switch
  std::string_view help;   // lines as --help wraps them, '\n' between
  // What it sets; false when `value` is not something it takes (a switch is
  // given an empty one).
  bool (*set)(ParseResult& r, std::string_view value) = nullptr;
  // What a refused value is told: "NAME needs <needs>, got 'VALUE'"; empty:
  // "NAME needs a value".
  std::string_view needs;
};
// In the order --help lists them.
std::span<const OptionInfo> OptionTable();

// What --help says after the options, a paragraph per section; the man page
// gives each its heading ("" for the notes that follow the options).
struct HelpSection {
  std::string_view heading;
  std::string_view text;
};
std::span<const HelpSection> HelpSections();

}  // namespace tw
