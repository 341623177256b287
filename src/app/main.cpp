// twinwalls: parses the command line and runs the game; the exit code is the run's.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "platform/app.h"

namespace {

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tw::ParseResult r = tw::ParseOptions(args);
  switch (r.action) {
    case tw::ParseResult::Action::Help:
      std::fputs(tw::HelpText(), stdout);
      return 0;
    case tw::ParseResult::Action::Version:
      std::printf("twinwalls %s\n", tw::kAppVersion);
      return 0;
    case tw::ParseResult::Action::Fail:
      std::fprintf(stderr, "%s\n%s\n", r.error.c_str(), tw::kUsageHint);
      return 2;
    case tw::ParseResult::Action::Run:
      break;
  }
  return tw::App(std::move(r.options)).Run();
}

}  // namespace

// Nothing is meant to throw this far; whatever does ends the run with one line
// (the preferences were saved at their last flush).
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("twinwalls: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "twinwalls: unexpected error: %s\n", e.what());
  } catch (...) {
    std::fputs("twinwalls: unexpected error\n", stderr);
  }
  return 1;
}
