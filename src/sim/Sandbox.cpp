// The sandbox file: strict on types, ranges and key names, because a typo in
// a key would otherwise pass unnoticed and the run would test something else.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files.h"
#include "platform/json.h"
#include "sim/SimServices.h"

namespace tw {

namespace {

using nlohmann::json;

// A key as the file spells it, with control characters written as JSON
// escapes so that the error stays one line.
std::string Printable(const std::string& key) {
  // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would be
  // negative and count as control characters.
  bool plain = std::none_of(key.begin(), key.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (plain) return key;
  // dump() wraps the key in quotes, which the next line cuts off. A key holding a real line break
  // comes out with the two characters \n in its place.
  std::string quoted = json(key).dump();
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

// Checks JSON values one at a time and keeps the first error. Each read method writes its output
// only when the value is good, and does nothing once an error is recorded, so callers can chain
// reads and test Ok() at the end. The error string belongs to the caller and must outlive the
// reader.
class SandboxReader {
 public:
  explicit SandboxReader(std::string& error) : error_(error) {}

  // The first failure wins: later calls leave its message alone, and ok_ never returns to true. A
  // path is put in front, as in "consent.form: must be true or false"; an empty path, meaning the
  // document itself, gives the bare message.
  bool Fail(const std::string& path, const std::string& what) {
    if (ok_) error_ = path.empty() ? what : Printable(path) + ": " + what;
    ok_ = false;
    return false;
  }
  bool Ok() const { return ok_; }

  void Number(const json& j, const std::string& path, double& out, bool fraction = false) {
    if (!ok_) return;
    // The type test comes first because get<double>() throws on a value that is not a number.
    // Integers pass too, and `fraction` adds the upper bound of 1, both ends included.
    bool good = j.is_number() && j.get<double>() >= 0 && (!fraction || j.get<double>() <= 1);
    if (!good) {
      Fail(path,
           fraction ? "must be a number from 0 to 1" : "must be a number of seconds, 0 or more");
      return;
    }
    out = j.get<double>();
  }

  void Bool(const json& j, const std::string& path, bool& out) {
    if (!ok_) return;
    if (!j.is_boolean()) {
      Fail(path, "must be true or false");
      return;
    }
    out = j.get<bool>();
  }

  void String(const json& j, const std::string& path, std::string& out) {
    if (!ok_) return;
    if (!j.is_string()) {
      Fail(path, "must be a string");
      return;
    }
    out = j.get<std::string>();
  }

  // One of `choices`; null too when `nullable`, read as "".
  void Choice(const json& j, const std::string& path, std::string& out,
              std::initializer_list<const char*> choices, bool nullable) {
    if (!ok_) return;
    // Null has to be taken before the string test below, which would reject it. Callers see it as
    // an empty string.
    if (nullable && j.is_null()) {
      out.clear();
      return;
    }
    // is_string() guards the get inside the lambda, which throws on other types. The match is
    // exact, so "OK" does not pass for "ok".
    if (j.is_string() && std::any_of(choices.begin(), choices.end(),
                                     [&](const char* c) { return j.get<std::string>() == c; })) {
      out = j.get<std::string>();
      return;
    }
    // Spells out the permitted values: for ok and fail the message reads: must be "ok" | "fail".
    std::string list;
    for (const char* c : choices) list += std::string(list.empty() ? "" : " | ") + '"' + c + '"';
    Fail(path, "must be " + list + (nullable ? " or null" : ""));
  }

  // Top-level keys have an empty path and must not gain a leading dot, or they would match no row
  // of the table.
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

 private:
  std::string& error_;
  bool ok_ = true;
};

namespace {

// "available", "Available", "unavailable_disabled", "UnavailableDisabled", ...
bool ReadDependencies(const json& j, DependencyStatus& out) {
  if (!j.is_string()) return false;
  // Underscores and case are dropped from the file's spelling, so "unavailable_disabled" and
  // "UnavailableDisabled" both become "unavailabledisabled".
  std::string name;
  for (char c : j.get<std::string>())
    if (c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Tries the status values 0 to 7. The bound has to grow with the enum, or a new status could not
  // be named in the file.
  for (int i = 0; i < 8; ++i) {
    auto s = static_cast<DependencyStatus>(i);
    // Only lower-cased, not stripped of underscores, so a status name that contained one could
    // never match.
    std::string known = DependencyStatusName(s);
    std::transform(known.begin(), known.end(), known.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == known) {
      out = s;
      return true;
    }
  }
  return false;
}

// The network a "networks.NAME..." path is about.
Sandbox::Network& NetworkOf(Sandbox& sb, const std::string& path) {
  // Everything but Unity falls to AdMob. That holds because ReadObject rejects other network names
  // before a row's reader runs.
  return path.starts_with("networks.Unity") ? sb.unity : sb.admob;
}

using R = SandboxReader;

void ReadMessages(R& r, const json& list, const std::string& path, Sandbox& sb) {
  if (!list.is_array()) {
    r.Fail(path, "must be an array");
    return;
  }
  // The file's list replaces the messages already in the sandbox instead of adding to them.
  sb.push.messages.clear();
  for (size_t i = 0; i < list.size() && r.Ok(); ++i) {
    // The index becomes part of the path, so an error in the first message reads
    // "push.messages.0.at: ...".
    const std::string mp = path + "." + std::to_string(i);
    const json& m = list[i];
    if (!m.is_object()) {
      r.Fail(mp, "must be an object");
      return;
    }
    // ReadObject does not descend into a value that has its own row, so unknown keys inside a
    // message have to be caught here.
    for (auto it = m.begin(); it != m.end(); ++it)
      if (it.key() != "at" && it.key() != "from") {
        r.Fail(mp + "." + it.key(), "unknown key");
        return;
      }
    // Both keys are optional; one left out keeps the default of MessageAt's field.
    Sandbox::PushMessageAt msg;
    if (m.contains("at")) r.Number(m["at"], mp + ".at", msg.at);
    if (m.contains("from")) r.String(m["from"], mp + ".from", msg.from);
    sb.push.messages.push_back(std::move(msg));
  }
}

// Every key of the file, in the order docs/sandbox.json gives them; "*" is
// either network ("AdMob" or "Unity").
constexpr SandboxKey kKeys[] = {
    {"dependencies", "the remote services' check: \"available\" or an unavailable kind by name",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       // ReadDependencies only returns false and records nothing, so the error is raised here.
       if (!ReadDependencies(v, sb.dependencies))
         r.Fail(path,
                "must be \"available\" or an unavailable kind by name "
                "(\"UnavailableDisabled\", ...)");
     }},
    {"networks.*.init", "\"ok\" or \"fail\": how the network's initialisation ends",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       std::string init;
       r.Choice(v, path, init, {"ok", "fail"}, false);
       // After a bad value `init` is still empty and this sets true. That has no effect, as
       // ParseSandbox discards the whole sandbox on an error.
       NetworkOf(sb, path).initOk = init != "fail";
     }},
    {"networks.*.latency", "seconds before a load or an initialisation answers",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, NetworkOf(sb, path).latency);
     }},
    {"networks.*.fill.banner", "the share of banner loads that fill, 0 to 1",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, NetworkOf(sb, path).fillBanner, true);
     }},
    {"networks.*.fill.interstitial", "the share of interstitial loads that fill, 0 to 1",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, NetworkOf(sb, path).fillInterstitial, true);
     }},
    {"networks.*.fill.rewarded", "the share of rewarded loads that fill, 0 to 1",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, NetworkOf(sb, path).fillRewarded, true);
     }},
    {"networks.*.fill.app_open", "the share of app-open loads that fill, 0 to 1",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, NetworkOf(sb, path).fillAppOpen, true);
     }},
    {"networks.*.show_fails", "true: every full-screen advert fails to show",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Bool(v, path, NetworkOf(sb, path).showFails);
     }},
    {"networks.*.length", "seconds a full-screen advert runs",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, NetworkOf(sb, path).length);
     }},
    {"viewer.close_after",
     "headless: seconds before a card's close is pressed; null waits for press AdClose",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       // Null is a real setting here, distinct from 0: it empties the optional, while 0 is a close
       // after no wait. Number would reject null, so it is handled first.
       if (v.is_null()) {
         sb.viewer.closeAfter.reset();
         return;
       }
       // Number writes to a plain double, so the value passes through a local on its way into the
       // optional.
       double s = 0;
       r.Number(v, path, s);
       sb.viewer.closeAfter = s;
     }},
    {"viewer.rewarded", "\"watch\" (to the end) or \"skip\": what the headless viewer does",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       std::string how;
       r.Choice(v, path, how, {"watch", "skip"}, false);
       sb.viewer.watchRewarded = how != "skip";
     }},
    {"consent.status", "a fresh store's status: \"required\", \"not_required\" or \"obtained\"",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Choice(v, path, sb.consent.status, {"required", "not_required", "obtained"}, false);
     }},
    {"consent.form", "whether a consent form is available",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Bool(v, path, sb.consent.form);
     }},
    {"consent.error", "a forced error at \"update\", \"load\" or \"show\"; null for none",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       // Null is stored as "", which matches none of the forced error names.
       r.Choice(v, path, sb.consent.error, {"update", "load", "show"}, true);
     }},
    {"consent.answer", "headless: \"consent\" or \"refuse\"; null waits for a press",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Choice(v, path, sb.consent.answer, {"consent", "refuse"}, true);
     }},
    {"consent.answer_after", "headless: seconds before the answer is given",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, sb.consent.answerAfter);
     }},
    {"consent.device",
     "this device's hashed id: the debug geography of a request applies only when it lists it",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.String(v, path, sb.consent.device);
     }},
    {"push.token_after", "seconds from registering to the registration token",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Number(v, path, sb.push.tokenAfter);
     }},
    {"push.messages", "the messages that arrive: each {\"at\": seconds, \"from\": sender}",
     ReadMessages},
    {"review.error", "a forced error at \"request\" or \"launch\"; null for none",
     [](R& r, const json& v, const std::string& path, Sandbox& sb) {
       r.Choice(v, path, sb.review.error, {"request", "launch"}, true);
     }},
};

// `path` with a network's name as the table writes it ("networks.*...").
std::string Pattern(const std::string& path) {
  // "networks.Unity.fill.banner" becomes "networks.*.fill.banner", so one row serves both
  // networks. Requiring the dot after the name keeps a key such as "networks.UnityX" from passing
  // as Unity.
  for (const char* net : {"networks.AdMob", "networks.Unity"})
    if (path == net || path.starts_with(std::string(net) + "."))
      return "networks.*" + path.substr(std::string_view(net).size());
  return path;
}

// The object at `path` (the document itself when empty): every key must lead
// to a row of the table, else it is the error; then each value is read.
void ReadObject(R& r, const json& j, const std::string& path, Sandbox& sb) {
  if (!j.is_object()) {
    r.Fail(path, path.empty() ? "the sandbox must be a JSON object" : "must be an object");
    return;
  }
  // True when `key` lies deeper than `pattern`: "consent" leads to "consent.form", but "cons" does
  // not, because the next character must be a dot.
  auto below = [](const std::string& pattern, std::string_view key) {
    return key.starts_with(pattern) && key.size() > pattern.size() && key[pattern.size()] == '.';
  };
  // All keys of this object are checked before any of its values is read, so an unknown key is
  // reported ahead of a bad value beside it.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string pattern = Pattern(R::Join(path, it.key()));
    // A key is one name: no '.' to reach into a table path, no '*' to stand for a network.
    const bool oneName = it.key().find_first_of(".*") == std::string::npos;
    if (!oneName || std::none_of(std::begin(kKeys), std::end(kKeys), [&](const SandboxKey& k) {
          return k.path == pattern || below(pattern, k.path);
        })) {
      r.Fail(R::Join(path, it.key()), "unknown key");
      return;
    }
  }
  for (auto it = j.begin(); it != j.end() && r.Ok(); ++it) {
    const std::string child = R::Join(path, it.key());
    const std::string pattern = Pattern(child);
    // A row means the value is read here, by that row's own function. Without one, the pass above
    // has shown that the key leads to deeper rows, so it is read as an object: "networks", then
    // "networks.*", then "networks.*.fill", then the row for "banner". A row whose path was also
    // the start of another would hide the deeper one.
    const auto row = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [&](const SandboxKey& k) { return k.path == pattern; });
    if (row != std::end(kKeys))
      row->read(r, *it, child, sb);
    else
      ReadObject(r, *it, child, sb);
  }
}

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const SandboxKey> SandboxKeys() { return kKeys; }

bool ParseSandbox(std::string_view text, Sandbox& out, std::string& error) {
  json doc;
  if (!ParseJson(text, doc, error)) return false;
  // Reading goes into a fresh sandbox, so keys the file leaves out keep their defaults, whatever
  // `out` held before. An empty object therefore gives the defaults, and on failure `out` is
  // untouched.
  Sandbox sb;
  SandboxReader r(error);
  ReadObject(r, doc, "", sb);
  if (!r.Ok()) return false;
  out = std::move(sb);
  return true;
}

bool LoadSandbox(const std::string& path, Sandbox& out, std::string& error) {
  // Only a regular file: a FIFO would wait for a writer, a device never end.
  constexpr size_t kMaxBytes = 1u << 20;
  std::string text, why;
  // A file that is missing, too large or not regular ends here, with `why` completing the sentence
  // that starts with the path.
  if (ReadRegularFile(path, kMaxBytes, text, why) != ReadResult::Read) {
    error = "twinwalls: the sandbox file '" + path + "' " + why;
    return false;
  }
  if (!ParseSandbox(text, out, error)) {
    // The right side is built from ParseSandbox's message before `error` is overwritten, giving
    // for example "twinwalls: a.json: consent.form: must be true or false".
    error = "twinwalls: " + path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace tw
