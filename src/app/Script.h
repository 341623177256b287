// The timed input script (--script FILE): one command a line, "at SECONDS
// command" or "after SECONDS command" (counted from when the previous command
// ran), performed in file order in simulated real time as the run goes. A
// `wait` holds the commands after it until its object shows up; an `at` whose
// time passed meanwhile runs at once.
//   Script s; std::string err;
//   if (!LoadScript("play.txt", s, err)) { print err; exit 2 }
//   ScriptRunner run(engine, s, takeScreenshot);
//   each frame: run.Perform(secondsSinceStart); if (run.Finished()) stop with run.ExitCode();
// Positions are canvas pixels from the top-left, as in a screenshot (720 x 1280,
// taller on a taller screen).
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace tw {

class Engine;
class Button;
class GameObject;

struct ScriptCommand {
  enum class Op {
    Tap,      // the play area
    TapAt,    // x1 y1
    Press,    // arg: object name or '/'-separated path
    KeyDown,  // key
    Text,     // arg
    Drag,     // x1 y1 -> x2 y2 over `seconds`
    Background,
    Foreground,
    Offline,
    Online,
    Screenshot,  // arg: file
    Dump,        // arg: file (the scene as JSON)
    Wait,        // arg: object name or '/'-separated path; `seconds`: the limit
    Quit,
  };
  double at = 0;       // simulated seconds since the start, or since the previous command
  bool after = false;  // `at` counts from when the previous command ran
  Op op = Op::Tap;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // canvas pixels from the top-left
  double seconds = 0;
  Key key = Key::None;
  std::string arg;
  int line = 0;  // in the script file, from 1
};

struct Script {
  std::string file;                     // as named on the command line, for messages
  std::vector<ScriptCommand> commands;  // in file order; `at` times never decrease
};

// One script command, as the parser and --help read it. A name may have two
// rows (tap, tap X Y): a line with nothing after the name takes the row that
// takes nothing, any other line the last row of that name.
struct ScriptCommandInfo {
  std::string_view name;  // "drag"
  std::string_view args;  // what follows it, as --help names it ("X1 Y1 X2 Y2 SECONDS")
  ScriptCommand::Op op;   // what it does
  // Reads what follows the name into `c` (its op already set); false with
  // `error` set.
  bool (*read)(const ScriptCommandInfo& self, std::string_view rest, ScriptCommand& c,
               std::string& error);
  std::string_view help;  // lines as --help wraps them, '\n' between
};
// In the order --help lists them.
std::span<const ScriptCommandInfo> ScriptCommandTable();

// Parses script text: UTF-8, a byte-order mark allowed first. On a bad line
// (NUL bytes and bytes that are not UTF-8 included) returns false with `error`
// set to "twinwalls: <file>:<line>: <what is wrong>". Positions must lie on a
// canvas `canvasHeight` tall (1280 on a 9:16 screen, more on a taller one).
bool ParseScript(std::string_view text, const std::string& file, Script& out, std::string& error,
                 float canvasHeight = kCanvasHeight);
// Reads and parses a script file: a regular file of at most 16 MiB. Anything
// else, a missing file included, is an error "twinwalls: the script '<file>' ...".
bool LoadScript(const std::string& path, Script& out, std::string& error,
                float canvasHeight = kCanvasHeight);

// How long `wait NAME` holds the script when it names no limit.
inline constexpr double kDefaultWaitSeconds = 30;

// Performs a script's commands on an engine as their times come. Logs what it
// cannot do: a missing button or a wait past its limit fails the run, a button
// that is not interactable is a warning and nothing happens. `press` tries the
// buttons of the overlay cards first, as they cover the game.
class ScriptRunner {
 public:
  // Asked for a file to be written once the coming frame has run.
  using FileRequest = std::function<void(const std::string& file)>;

  // `screenshot`: asked to save a PNG of the screen.
  ScriptRunner(Engine& engine, Script script, FileRequest screenshot);

  // Call before each frame with the simulated real time at which the frame
  // starts: queues the input of every command due by then, and finishes the
  // pointer gestures (releases, drag moves) begun in earlier frames.
  void Perform(double now);

  void SetScreenshotRequest(FileRequest r) { screenshot_ = std::move(r); }
  // Asked to write the scene dump. Without one the runner writes it at once,
  // and a dump that cannot be written fails the run.
  void SetDumpRequest(FileRequest r) { dump_ = std::move(r); }
  // The script saves screenshots (the caller then needs a way to take them).
  bool WantsScreenshots() const;

  // A quit command ran, or a command failed.
  bool Finished() const { return quit_ || failed_; }
  // Finished, or every command has run and its gesture is over.
  bool Done() const { return Finished() || (next_ >= script_.commands.size() && !gesture_.active); }
  bool Failed() const { return failed_; }
  // The run ended at `end`: one error for each dump or screenshot of the
  // script that never ran (the run ended first, or the script quit before
  // it), and the run fails. True when there was one. Once.
  bool Missed(double end);
  int ExitCode() const { return failed_ ? 1 : 0; }

 private:
  void Run(const ScriptCommand& c, double now);
  // A `wait` that is due: true once its object is there.
  bool Waited(const ScriptCommand& c, double now);
  void Press(const ScriptCommand& c);
  void Dump(const ScriptCommand& c);
  std::string Where(const ScriptCommand& c, std::string_view what) const;
  Button* FindButton(std::string_view nameOrPath) const;
  bool ActiveObjectExists(std::string_view nameOrPath) const;
  void Pointer(InputEvent::Kind kind, float px, float py);

  Engine& engine_;
  Script script_;
  FileRequest screenshot_;
  FileRequest dump_;
  size_t next_ = 0;
  double lastRan_ = 0;  // when the previous command ran
  bool waiting_ = false;
  double waitSince_ = 0;

  // A gesture in progress: a tap's release in the next frame, or a drag.
  struct Gesture {
    bool active = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // canvas pixels
    double start = 0, seconds = 0;
    bool releaseNext = false;  // a tap or a press: release at (x1, y1) in the next frame
  };
  Gesture gesture_;
  bool quit_ = false, failed_ = false;
  mutable std::vector<Button*> buttons_;
  mutable std::vector<GameObject*> roots_;
};

}  // namespace tw
