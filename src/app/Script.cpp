/*
 * Reads a timed input script into a list of commands, or refuses it with one message naming the
 * file and line. Each line is checked as text, split into a time and a command, matched against
 * the command table and handed to the reader its row names; pointer positions are then held
 * against the canvas height the caller gives. The helpers share a view of the rest of the line
 * that shrinks as words are taken from its front, so the order of their calls matters. The first
 * bad line ends the reading.
 */
#include "app/Script.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/files.h"
#include "platform/numbers.h"

namespace tw {

namespace {

// 16 MiB (16 x 1048576 bytes), the limit LoadScript gives for reading a script file.
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr size_t kMaxQuoted = 60;  // bytes of a line an error message shows

struct KeyName {
  std::string_view name;
  Key key;
};
// ReadKey matches these names exactly, capitals included, and lists them in this order when a key
// is unknown.
constexpr KeyName kKeys[] = {
    {"back", Key::Back},
    {"space", Key::Space},
    {"up", Key::Up},
    {"enter", Key::Enter},
    {"backspace", Key::Backspace},
    {"left", Key::Left},
    {"right", Key::Right},
    {"f11", Key::F11},
};

// Counting '\r' as space lets files with CRLF line ends read like the others, since lines are
// split at '\n' alone.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The next whitespace-separated word of `s`, removed from it.
std::string_view NextWord(std::string_view& s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  // Stays 0 when nothing is left, so the caller gets an empty word and must take that as
  // "missing".
  size_t n = 0;
  while (n < s.size() && !IsSpace(s[n])) ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

// Used for float and double alike. Infinities and NaN are refused here, because a NaN would slip
// through the callers' "less than 0" tests.
template <class T>
bool Number(std::string_view s, T& out) {
  return ParseWhole(s, out) && std::isfinite(static_cast<double>(out));
}

// 'text' for a message; a long text is cut (on a character boundary) and ends in "...".
std::string Quote(std::string_view s) {
  bool cut = s.size() > kMaxQuoted;
  if (cut) {
    // Leaves room for the dots, then steps back while the first byte dropped is a UTF-8
    // continuation byte. With a two-byte character at 56 and 57, n goes from 57 to 56 and the
    // whole character is left out.
    size_t n = kMaxQuoted - 3;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s = s.substr(0, n);
  }
  std::string q;
  // The 5 is two quotes and three dots.
  q.reserve(s.size() + 5);
  q += '\'';
  q += s;
  if (cut) q += "...";
  q += '\'';
  return q;
}

// What makes a line not text, or "" when it is text: a NUL byte, or bytes that
// are not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::string TextProblem(std::string_view line) {
  // Columns are counted in bytes from 1, not in characters.
  auto at = [](size_t i) { return " at column " + std::to_string(i + 1); };
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0) return "a NUL byte" + at(i) + ": this is not a text file";
    if (c < 0x80) {
      ++i;
      continue;
    }
    // How many bytes must follow this first one. Continuation bytes, 0xC0, 0xC1 and anything above
    // 0xF4 cannot start a character and give 0, which fails below.
    const int more = c >= 0xF0 && c <= 0xF4   ? 3
                     : c >= 0xE0 && c <= 0xEF ? 2
                     : c >= 0xC2 && c <= 0xDF ? 1
                                              : 0;
    // The mask keeps the first byte's payload: 5, 4 or 3 bits for 1, 2 or 3 more bytes. For 0xC3
    // 0xA9 it leaves 3, and the loop makes 3 x 64 + 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> more);
    // A character cut off by the end of the line fails here, before the loop could read past it.
    bool ok = more > 0 && i + more < line.size();
    for (int k = 1; ok && k <= more; ++k) {
      const auto d = static_cast<unsigned char>(line[i + k]);
      ok = (d & 0xC0) == 0x80;
      cp = cp << 6 | (d & 0x3F);
    }
    // The smallest value that needs each length, indexed by the number of further bytes. 0xE0 0x80
    // 0x80 decodes to 0, below 0x800, so it is refused as overlong.
    constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kLeast[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      return std::string("not UTF-8 text (byte ") + hex + at(i) + ")";
    }
    i += static_cast<size_t>(more) + 1;
  }
  return {};
}

// The lines that will become commands (not blank, not comments), so that the
// list is made once at its size.
size_t CountCommands(std::string_view text) {
  // Must skip the same lines as ParseScript does. The count is used only to reserve room, so a bad
  // line counted here does no harm.
  size_t n = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    n += !line.empty() && line.front() != '#';
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
  return n;
}

// A stream writes 2.5 as "2.5", where std::to_string would give "2.500000".
std::string FormatNumber(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

// Reads "X Y" canvas pixels; false with `error` set when they are not numbers.
// Whether they are on the canvas is checked once the command is read
// (OnCanvas), as the canvas is taller on a taller screen.
bool Position(std::string_view& rest, float& x, float& y, std::string& error) {
  // Both words are taken before either is tested, so the message can show the pair; the Trim there
  // drops the joining space when one is missing.
  std::string_view wx = NextWord(rest), wy = NextWord(rest);
  if (!Number(wx, x) || !Number(wy, y)) {
    error =
        "expected X Y canvas pixels, got " + Quote(Trim(std::string(wx) + " " + std::string(wy)));
    return false;
  }
  return true;
}

// False with "position X Y is off the 720 x H canvas" when x, y is not on a
// canvas `height` tall.
bool OnCanvas(float x, float y, float height, std::string& error) {
  // The edges count as on the canvas, the right and bottom ones included.
  if (x >= 0 && x <= kCanvasWidth && y >= 0 && y <= height) return true;
  error = "position " + FormatNumber(x) + " " + FormatNumber(y) + " is off the 720 x " +
          std::to_string(static_cast<int>(height)) + " canvas";
  return false;
}

// An object's name or '/'-separated path from a root (a leading '/' allowed).
bool ObjectPath(std::string_view name, std::string_view what, std::string& out,
                std::string& error) {
  // The kind of object changes only the wording of the errors; the path rules are the same for
  // both.
  if (name.empty()) {
    error = (what == "button" ? "press needs a button name" : "wait needs an object name");
    return false;
  }
  // One leading '/' is dropped, so "/Canvas/Play" and "Canvas/Play" are stored alike. "Canvas/"
  // and "Canvas//Play" are refused for their empty parts.
  std::string_view path = name.front() == '/' ? name.substr(1) : name;
  if (path.empty() || path.back() == '/' || path.find("//") != std::string_view::npos) {
    error = Quote(name) + " is not " + (what == "button" ? "a button" : "an object") +
            " name or a '/'-separated path";
    return false;
  }
  out = std::string(path);
  return true;
}

// The readers of what follows a command's name, by its shape.

// "tap X Y takes no values, got '...'" when anything is left.
bool NoMore(const ScriptCommandInfo& self, std::string_view rest, std::string& error) {
  // Readers call this last, with what they left of the line, so that a stray word is an error and
  // not silently ignored.
  if (Trim(rest).empty()) return true;
  std::string what(self.name);
  if (!self.args.empty()) what.append(" ").append(self.args);
  error = what + " takes no values, got " + Quote(Trim(rest));
  return false;
}

bool ReadNothing(const ScriptCommandInfo& self, std::string_view rest, ScriptCommand&,
                 std::string& error) {
  return NoMore(self, rest, error);
}

bool ReadPosition(const ScriptCommandInfo& self, std::string_view rest, ScriptCommand& c,
                  std::string& error) {
  // Position must run first: it takes X and Y off the front of the rest, and NoMore looks at what
  // remains.
  return Position(rest, c.x1, c.y1, error) && NoMore(self, rest, error);
}

bool ReadButton(const ScriptCommandInfo&, std::string_view rest, ScriptCommand& c,
                std::string& error) {
  // The whole rest of the line is the name, so it may contain spaces.
  return ObjectPath(Trim(rest), "button", c.arg, error);
}

bool ReadWait(const ScriptCommandInfo&, std::string_view rest, ScriptCommand& c,
              std::string& error) {
  // Set first, and replaced only when the line ends in a limit of its own.
  c.seconds = kDefaultWaitSeconds;
  std::string_view name = Trim(rest);
  // A last word that reads as a number is the limit.
  if (size_t space = name.find_last_of(" \t"); space != std::string_view::npos) {
    std::string_view last = name.substr(space + 1);
    double limit = 0;
    // "Play 5" waits for Play for 5 seconds, while "Play Again" is all name. An object called
    // "Level 2" needs its limit written out, as in "Level 2 30", or the 2 is taken for the limit.
    // A lone "5" has no space before it and stays a name.
    if (Number(last, limit)) {
      if (limit <= 0) {
        error = "wait NAME SECONDS needs a limit above 0 seconds, got " + Quote(last);
        return false;
      }
      c.seconds = limit;
      name = Trim(name.substr(0, space));
    }
  }
  return ObjectPath(name, "object", c.arg, error);
}

bool ReadKey(const ScriptCommandInfo& self, std::string_view rest, ScriptCommand& c,
             std::string& error) {
  std::string_view name = NextWord(rest);
  // Gathered during the search, so an unknown key's message can list every accepted name.
  std::string names;
  for (const KeyName& k : kKeys) {
    if (k.name == name) c.key = k.key;
    names.append(names.empty() ? "" : ", ").append(k.name);
  }
  if (c.key == Key::None) {
    error = "unknown key " + Quote(name) + " (keys: " + names + ")";
    return false;
  }
  return NoMore(self, rest, error);
}

// Takes the rest as one string without splitting it into words, so spaces inside it are typed as
// written.
bool ReadText(const ScriptCommandInfo&, std::string_view rest, ScriptCommand& c,
              std::string& error) {
  while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  if (rest.empty()) {
    error = "text needs a string to type";
    return false;
  }
  c.arg = std::string(rest);
  return true;
}

bool ReadDrag(const ScriptCommandInfo& self, std::string_view rest, ScriptCommand& c,
              std::string& error) {
  // Kept because Position takes words off the rest, and the error should quote everything that was
  // given.
  const std::string_view saved = rest;
  const auto shape = [&] {
    error = "drag needs X1 Y1 X2 Y2 SECONDS, got " + Quote(Trim(saved));
    return false;
  };
  if (!Position(rest, c.x1, c.y1, error) || !Position(rest, c.x2, c.y2, error))
    return error.rfind("expected", 0) == 0 ? shape() : false;
  // A drag of 0 seconds is accepted; a missing time reads as an empty word and fails as a number.
  if (std::string_view ws = NextWord(rest); !Number(ws, c.seconds) || c.seconds < 0) return shape();
  return NoMore(self, rest, error);
}

bool ReadFile(const ScriptCommandInfo& self, std::string_view rest, ScriptCommand& c,
              std::string& error) {
  // Not split into words, so a file name may contain spaces. The name in the error comes from the
  // row, as more than one command uses this reader.
  std::string_view file = Trim(rest);
  if (file.empty()) {
    error = std::string(self.name) + " needs a file name";
    return false;
  }
  c.arg = std::string(file);
  return true;
}

using Op = ScriptCommand::Op;
// Each row ties a command's name to its operation, its reader and its help. A name may stand
// twice, as "tap" does; the form without values must come first for the choice in ParseCommand to
// work.
constexpr ScriptCommandInfo kCommands[] = {
    {"tap", "", Op::Tap, ReadNothing, "tap the play area"},
    {"tap", "X Y", Op::TapAt, ReadPosition, "press and release the pointer at X Y"},
    {"press", "NAME", Op::Press, ReadButton,
     "press the active button with that object name,\nor that '/'-separated path from a root "
     "object"},
    {"key", "NAME", Op::KeyDown, ReadKey, "back, space, up, enter, backspace, left, right, f11"},
    {"text", "STRING", Op::Text, ReadText,
     "type the rest of the line into the focused input field"},
    {"drag", "X1 Y1 X2 Y2 SECONDS", Op::Drag, ReadDrag,
     "press at X1 Y1, move to X2 Y2 over SECONDS, release"},
    {"background", "", Op::Background, ReadNothing,
     "the app goes to the background (no frames run there)"},
    {"foreground", "", Op::Foreground, ReadNothing, "the app comes back"},
    {"offline", "", Op::Offline, ReadNothing, "the device loses its internet"},
    {"online", "", Op::Online, ReadNothing, "the device is back on the local network"},
    {"screenshot", "FILE", Op::Screenshot, ReadFile, "save a PNG of the screen"},
    {"dump", "FILE", Op::Dump, ReadFile, "write the scene as JSON (as --dump does)"},
    {"wait", "NAME [SECONDS]", Op::Wait, ReadWait,
     "hold the script until an active object with that\nname or path is there (at most "
     "SECONDS, default 30)"},
    {"quit", "", Op::Quit, ReadNothing, "end the run (exit code 0)"},
};

// One line's command after "at SECONDS" or "after SECONDS"; false with `error` set.
bool ParseCommand(std::string_view rest, float height, ScriptCommand& c, std::string& error) {
  std::string_view word = NextWord(rest);
  if (word.empty()) {
    error = "a command is missing after the time";
    return false;
  }
  // Picks between rows of the same name. A bare "tap" keeps the first row, which takes no values;
  // "tap 10 20" moves on to the X Y row. "tap 10" does too, and fails there for want of a Y.
  const bool nothingMore = Trim(rest).empty();
  const ScriptCommandInfo* row = nullptr;
  for (const ScriptCommandInfo& info : kCommands)
    if (info.name == word && !(row && row->args.empty() && nothingMore)) row = &info;
  if (!row) {
    error = "unknown command " + Quote(word);
    return false;
  }
  c.op = row->op;
  if (!row->read(*row, rest, c, error)) return false;
  // Checked after the reader, so that words that are not numbers are reported as such before any
  // talk of the canvas.
  if (c.op == Op::TapAt) return OnCanvas(c.x1, c.y1, height, error);
  if (c.op == Op::Drag)
    return OnCanvas(c.x1, c.y1, height, error) && OnCanvas(c.x2, c.y2, height, error);
  return true;
}

// "twinwalls: FILE:LINE: what is wrong"
std::string LineError(const std::string& file, int line, std::string_view what) {
  std::string error = "twinwalls: " + file + ":" + std::to_string(line) + ": ";
  error += what;
  return error;
}

}  // namespace

bool ParseScript(std::string_view text, const std::string& file, Script& out, std::string& error,
                 float canvasHeight) {
  out.file = file;
  // Clears what an earlier script left. On failure the commands read before the bad line remain,
  // so the list is to be used only when this returns true.
  out.commands.clear();
  // The byte-order mark some editors put first is not part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  out.commands.reserve(CountCommands(text));
  // The latest "at" time. "after" lines neither check nor change it, since their times count from
  // the previous command.
  double last = 0;
  int lineNo = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counts blank and comment lines too, so the number matches what an editor shows.
    ++lineNo;
    // Comes before comments are skipped, so a stray byte inside a comment also refuses the script.
    if (std::string bad = TextProblem(line); !bad.empty()) {
      error = LineError(file, lineNo, bad);
      return false;
    }

    std::string_view rest = Trim(line);
    if (rest.empty() || rest.front() == '#') continue;
    auto fail = [&](const std::string& what) {
      error = LineError(file, lineNo, what);
      return false;
    };
    std::string_view at = NextWord(rest);
    if (at != "at" && at != "after")
      return fail("expected 'at SECONDS command' or 'after SECONDS command', got " +
                  Quote(Trim(line)));
    std::string_view when = NextWord(rest);
    // Made anew for each line, so no value carries over from the command before.
    ScriptCommand c;
    c.line = lineNo;
    c.after = at == "after";
    if (!Number(when, c.at) || c.at < 0)
      return fail(when.empty() ? "a time in seconds is missing after '" + std::string(at) + "'"
                               : Quote(when) + " is not a time in seconds");
    if (!c.after) {
      // Equal times pass: two commands may both stand "at 2" and keep their file order.
      if (c.at < last)
        return fail("times must not go backwards: " + FormatNumber(c.at) + " comes after " +
                    FormatNumber(last));
      last = c.at;
    }
    std::string what;
    if (!ParseCommand(rest, canvasHeight, c, what)) return fail(what);
    out.commands.push_back(std::move(c));
  }
  return true;
}

// The parser's own table, which --help and the man page turn into their list of commands.
std::span<const ScriptCommandInfo> ScriptCommandTable() { return kCommands; }

bool LoadScript(const std::string& path, Script& out, std::string& error, float canvasHeight) {
  // Only a regular file is read: a FIFO would wait for a writer, a device
  // (/dev/zero) would never end.
  std::string text, why;
  if (ReadRegularFile(path, kMaxScriptBytes, text, why) == ReadResult::Read)
    return ParseScript(text, path, out, error, canvasHeight);
  // The reason ends the sentence begun here, and there is no line number, as no line was read.
  error = "twinwalls: the script '" + path + "' " + why;
  return false;
}

}  // namespace tw
