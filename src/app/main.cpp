// twinwalls: parses the command line and runs the game; the exit code is the run's.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "platform/app.h"
#include "platform/memory.h"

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
  auto app = std::make_unique<tw::App>(std::move(r.options));
  const int code = app->Run();
  // In the web build the page's frames go on after main has returned.
  if (app->Running()) app.release();  // NOLINT(bugprone-unused-return-value): the page owns it now
  return code;
}

}  // namespace

// Nothing is meant to throw this far; whatever does ends the run with one line
// (the preferences were saved at their last flush).
int main(int argc, char** argv) {
  tw::MapLargeBlocksApart();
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
