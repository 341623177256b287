/*
 * Builds the manual page as one string of man(7) markup, from the title down to the list of files.
 * Option rows and help sections come from the tables in app/Options.h and pass through the
 * escaper, so that punctuation in them is not read as roff requests; the literal pieces written
 * here already carry their own escapes. An option added to the table therefore shows up here by
 * itself.
 */
#include "app/ManPage.h"

#include "app/Options.h"
#include "platform/app.h"

namespace tw {

// lineStart is true at the first character and after each newline, where roff would take a dot or
// quote for a request. "--fps" becomes "\-\-fps", and a line ".5" becomes "\&.5".
std::string RoffEscape(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

namespace {

// A section of --help: lines indented by two spaces are kept as they are
// (the tables of script commands), the others are filled into paragraphs.
void Prose(std::string& m, std::string_view text) {
  bool kept = false;
  // The bound is <= so that what follows a final newline still counts as a line: "a\n" gives "a"
  // and then ".PP".
  for (size_t at = 0; at <= text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(at, nl - at);
    bool indented = line.substr(0, 2) == "  ";
    // A request is written only where the indentation changes. An empty line counts as not
    // indented, so it also closes a kept table.
    if (indented != kept) m += indented ? ".nf\n" : ".fi\n";
    kept = indented;
    m += line.empty() ? std::string(".PP") : RoffEscape(line);
    m += '\n';
    at = nl + 1;
  }
  // A text ending inside a table would otherwise leave filling off for the sections after it.
  if (kept) m += ".fi\n";
}

// An option's help is broken to suit the columns of --help; with spaces instead, man wraps it to
// its own width.
std::string Joined(std::string_view lines) {
  std::string s(lines);
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

}  // namespace

std::string ManPage() {
  std::string m;
  m.append(".TH TWINWALLS 6 \"\" \"twinwalls ").append(RoffEscape(kAppVersion));
  m += "\" \"Games\"\n.nh\n";  // no hyphens breaking option names
  m.append(".SH NAME\ntwinwalls \\- ").append(RoffEscape(kTagline)).append("\n");
  m += ".SH SYNOPSIS\n.B twinwalls\n[\\fIoptions\\fR]\n";
  m += ".SH DESCRIPTION\n"
       "Twin Walls is a portrait one-tap arcade climber: a tap sends the ninja leaping\n"
       "from one wall of an endless shaft to the other.\n"
       "Started with no options, the game opens its window at the boot scene.\n"
       "With \\fB\\-\\-headless\\fR it runs without a window at a fixed simulated rate,\n"
       "and the same options give the same log.\n";
  m += ".SH OPTIONS\n";
  for (const OptionInfo& o : OptionTable()) {
    m.append(".TP\n\\fB").append(RoffEscape(o.name)).append("\\fR");
    if (!o.value.empty()) m.append(" \\fI").append(RoffEscape(o.value)).append("\\fR");
    m.append("\n").append(RoffEscape(Joined(o.help))).append("\n");
  }
  for (const HelpSection& s : HelpSections()) {
    if (s.heading.empty())
      m += ".PP\n";
    else
      m.append(".SH ").append(RoffEscape(s.heading)).append("\n");
    Prose(m, s.text);
  }
  m += ".SH FILES\n"
       ".TP\n\\fI$XDG_DATA_HOME/twinwalls/\\fR, else \\fI~/.local/share/twinwalls/\\fR\n"
       "The per\\-user data folder: \\fIprefs.json\\fR (best score, settings, unlocked\n"
       "backgrounds), \\fIprefs.json.lock\\fR while a game runs on it, and\n"
       "\\fIprefs.json.consent.json\\fR (the advertising consent).\n"
       "\\fB\\-\\-prefs\\fR \\fIFILE\\fR puts them beside \\fIFILE\\fR instead.\n"
       ".TP\n\\fI<prefix>/share/twinwalls/\\fR\n"
       "The game's own files, found from the folder of the \\fBtwinwalls\\fR program\n"
       "(\\fI<prefix>/bin/\\fR), wherever the tree was installed or moved.\n";
  return m;
}

}  // namespace tw
