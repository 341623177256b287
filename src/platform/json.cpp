/*
 * Runs nlohmann's parser over the whole text, watching the nesting through a callback, and turns
 * each kind of failure into a short phrase for the caller.
 */
#include "platform/json.h"

#include <nlohmann/json.hpp>

namespace tw {

bool ParseJson(std::string_view text, nlohmann::json& doc, std::string& whatIsWrong) {
  using json = nlohmann::json;
  bool tooDeep = false;
  const json::parser_callback_t depthCheck = [&](int depth, json::parse_event_t event, json&) {
    if (depth <= kJsonMaxDepth ||
        (event != json::parse_event_t::object_start && event != json::parse_event_t::array_start))
      return true;
    // Returning false only discards this value while the parser reads on, so the flag is what
    // fails the call; a syntax error further along is reported instead.
    tooDeep = true;
    return false;
  };
  try {
    doc = json::parse(text.begin(), text.end(), depthCheck);
  } catch (const json::parse_error& e) {
    whatIsWrong = "not valid JSON (error at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const json::exception&) {  // a number too large for a double
    whatIsWrong = "not valid JSON (a number out of range)";
    return false;
  }
  if (tooDeep) {
    whatIsWrong = "values nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    return false;
  }
  return true;
}

}  // namespace tw
