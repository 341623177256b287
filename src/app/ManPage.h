// The manual page twinwalls.6, in man(7) markup, made from the tables --help
// is made from (app/Options.h): the same options, notes and script format,
// with a few sections of its own (where the game keeps its files).
//   scripts/man-page.cpp prints it for make install.
#pragma once
#include <string>
#include <string_view>

namespace tw {

std::string ManPage();

// `text` for man(7): backslashes and hyphens escaped, a leading '.' or '\''
// kept from being read as a request.
std::string RoffEscape(std::string_view text);

}  // namespace tw
