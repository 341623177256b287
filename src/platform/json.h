// JSON text from outside the game (the preferences file, the remote
// configuration, the sandbox file, the consent record): parsed, or one phrase
// saying where it is wrong, the same for every reader:
//   "not valid JSON (error at byte 7)"
//   "not valid JSON (a number out of range)"
//   "values nested deeper than 64 levels"
// Nesting is bounded because the readers walk values recursively afterwards.
//   nlohmann::json doc;
//   std::string why;
//   if (!ParseJson(text, doc, why)) return Fail(name + ": " + why);
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace tw {

// Deeper than anything the game writes or reads.
inline constexpr int kJsonMaxDepth = 64;

// `text`, all of it, as one JSON value into `doc`; false with `whatIsWrong`
// set (and `doc` unspecified) when it is not one.
bool ParseJson(std::string_view text, nlohmann::json& doc, std::string& whatIsWrong);

}  // namespace tw
