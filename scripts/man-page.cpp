// Writes the manual page twinwalls.6 to the file given (the build makes it so).
#include <cstdio>
#include <string>

#include "app/ManPage.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: man-page FILE\n", stderr);
    return 2;
  }
  const tw::WriteResult written = tw::WriteWholeFile(argv[1], tw::ManPage());
  if (!written) {
    std::fprintf(stderr, "man-page: %s\n",
                 tw::CannotWrite("the man page", argv[1], written.why).c_str());
    return 1;
  }
  return 0;
}
