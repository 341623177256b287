/*
 * Checks that the manual page and the --help text say the same things as the tables of options and
 * sections. Fixed cases pin down how RoffEscape treats single strings, and the other tests take
 * the finished page and help as strings and search them. The lookups in the page pass their
 * expected text through RoffEscape too, so they rely on the fixed cases for the escaping itself
 * being right.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "app/ManPage.h"
#include "app/Options.h"

namespace tw {
namespace {

// The name becomes the end of the test's name, so it may hold only letters, digits and underscores
// and must differ from case to case.
struct EscapeCase {
  const char* name;
  const char* text;
  const char* roff;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EscapeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class RoffEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RoffEscaping, KeepsTheTextAsWritten) {
  EXPECT_EQ(RoffEscape(GetParam().text), GetParam().roff);
}

// Roff reads a line that begins with a dot or a quote as a request, so the escape puts a
// zero-width \& in front, also after a line break inside the text. A dot further along the line
// needs nothing. A backslash becomes \e, since it would otherwise start an escape.
INSTANTIATE_TEST_SUITE_P(
    , RoffEscaping,
    ::testing::Values(EscapeCase{"Plain", "a tap", "a tap"},
                      EscapeCase{"HyphensAreMinusSigns", "--fps=30", "\\-\\-fps=30"},
                      EscapeCase{"Backslash", "C:\\x", "C:\\ex"},
                      EscapeCase{"LeadingDotIsNoRequest", ".SH x", "\\&.SH x"},
                      EscapeCase{"LeadingQuoteIsNoRequest", "a\n'b", "a\n\\&'b"},
                      EscapeCase{"InnerDotStays", "a.b\nc", "a.b\nc"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Every line of the page that starts with a '.' is one of the requests it uses.
TEST(ManPage, IsMadeOfKnownRequestsOnly) {
  const std::set<std::string> known = {".TH", ".nh", ".SH", ".B", ".TP", ".PP", ".nf", ".fi"};
  std::istringstream page(ManPage());
  std::string line;
  int n = 0;
  while (std::getline(page, line)) {
    ++n;
    if (line.empty() || line[0] != '.') continue;
    // A request without arguments, such as ".TP", has no space; find then gives npos and substr
    // returns the whole line.
    std::string request = line.substr(0, line.find(' '));
    EXPECT_TRUE(known.count(request)) << "line " << n << ": " << line;
  }
  EXPECT_EQ(ManPage().rfind(".TH TWINWALLS 6 ", 0), 0u);
}

// The page and --help come from the same tables: an option, its value and its
// description, and each section after the options, are in both.
TEST(ManPage, DescribesWhatTheHelpDoes) {
  const std::string page = ManPage(), help = HelpText();
  for (const OptionInfo& o : OptionTable()) {
    // For an option --fps with the value N this builds ".TP", then "\fB\-\-fps\fR \fIN\fR" on the
    // next line.
    std::string entry = ".TP\n\\fB" + RoffEscape(o.name) + "\\fR";
    if (!o.value.empty()) entry += " \\fI" + RoffEscape(o.value) + "\\fR";
    std::string description(o.help);
    // Line breaks in the table's description only serve the help's layout; the page holds the same
    // words on one line.
    for (char& c : description)
      if (c == '\n') c = ' ';
    EXPECT_NE(page.find(entry + "\n" + RoffEscape(description) + "\n"), std::string::npos)
        << o.name;

    // The line break and two spaces tie the match to the start of a row, and the space searched
    // for after it stops a name from matching a longer one.
    std::string row = "\n  ";
    row.append(o.name);
    if (!o.value.empty()) row.append(" ").append(o.value);
    EXPECT_NE(help.find(row + " "), std::string::npos) << o.name;
  }
  for (const HelpSection& s : HelpSections()) {
    if (!s.heading.empty()) {
      EXPECT_NE(page.find(".SH " + RoffEscape(s.heading) + "\n"), std::string::npos);
    }
    EXPECT_NE(help.find(s.text), std::string::npos) << s.heading;
    // The help holds a section's text unchanged, while the page may lay it out differently, so
    // only the first line is looked for there.
    std::string firstLine(s.text.substr(0, s.text.find('\n')));
    EXPECT_NE(page.find(RoffEscape(firstLine)), std::string::npos) << s.heading;
  }
}

TEST(Help, WrapsLongDescriptionsUnderTheirColumn) {
  const std::string help = HelpText();
  size_t row = help.find("\n  --renderer auto|gpu|software");
  ASSERT_NE(row, std::string::npos);
  // The match begins at the line break before the row, so 1 is taken off to get the description's
  // column.
  size_t column = help.find("what the window", row) - row - 1;
  size_t next = help.find('\n', row + 1) + 1;
  // The 6 is the length of "unless": the next line must be exactly that many spaces, then the
  // word.
  EXPECT_EQ(help.substr(next, column + 6), std::string(column, ' ') + "unless")
      << "the second line of --renderer starts under the first";
  EXPECT_EQ(help.find("\n  --headless                      no window"),
            help.find("\n  --headless"));
}

}  // namespace
}  // namespace tw
