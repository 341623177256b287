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
  bool plain = std::none_of(key.begin(), key.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (plain) return key;
  std::string quoted = json(key).dump();
  return quoted.substr(1, quoted.size() - 2);
}

class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  bool Fail(const std::string& path, const std::string& what) {
    if (ok_) error_ = path.empty() ? what : Printable(path) + ": " + what;
    ok_ = false;
    return false;
  }
  bool Ok() const { return ok_; }

  // An object with only the keys named.
  bool Object(const json& j, const std::string& path, std::initializer_list<const char*> keys) {
    if (!j.is_object())
      return Fail(path, path.empty() ? "the sandbox must be a JSON object" : "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
        return Fail(Join(path, it.key()), "unknown key");
    return true;
  }

  void Number(const json& j, const std::string& path, double& out, bool fraction = false) {
    if (!ok_) return;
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
    if (nullable && j.is_null()) {
      out.clear();
      return;
    }
    if (j.is_string() && std::any_of(choices.begin(), choices.end(),
                                     [&](const char* c) { return j.get<std::string>() == c; })) {
      out = j.get<std::string>();
      return;
    }
    std::string list;
    for (const char* c : choices) list += std::string(list.empty() ? "" : " | ") + '"' + c + '"';
    Fail(path, "must be " + list + (nullable ? " or null" : ""));
  }

  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

 private:
  std::string& error_;
  bool ok_ = true;
};

// "available", "Available", "unavailable_disabled", "UnavailableDisabled", ...
bool ReadDependencies(const json& j, DependencyStatus& out) {
  if (!j.is_string()) return false;
  std::string name;
  for (char c : j.get<std::string>())
    if (c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < 8; ++i) {
    auto s = static_cast<DependencyStatus>(i);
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

void ReadNetwork(Reader& r, const json& j, const std::string& path, Sandbox::Network& n) {
  if (!r.Object(j, path, {"init", "latency", "fill", "show_fails", "length"})) return;
  if (j.contains("init")) {
    std::string init;
    r.Choice(j["init"], path + ".init", init, {"ok", "fail"}, false);
    n.initOk = init != "fail";
  }
  if (j.contains("latency")) r.Number(j["latency"], path + ".latency", n.latency);
  if (j.contains("fill")) {
    const json& f = j["fill"];
    std::string fp = path + ".fill";
    if (r.Object(f, fp, {"banner", "interstitial", "rewarded", "app_open"})) {
      if (f.contains("banner")) r.Number(f["banner"], fp + ".banner", n.fillBanner, true);
      if (f.contains("interstitial"))
        r.Number(f["interstitial"], fp + ".interstitial", n.fillInterstitial, true);
      if (f.contains("rewarded")) r.Number(f["rewarded"], fp + ".rewarded", n.fillRewarded, true);
      if (f.contains("app_open")) r.Number(f["app_open"], fp + ".app_open", n.fillAppOpen, true);
    }
  }
  if (j.contains("show_fails")) r.Bool(j["show_fails"], path + ".show_fails", n.showFails);
  if (j.contains("length")) r.Number(j["length"], path + ".length", n.length);
}

}  // namespace

bool ParseSandbox(std::string_view text, Sandbox& out, std::string& error) {
  json doc;
  if (!ParseJson(text, doc, error)) return false;
  Sandbox sb;
  Reader r(error);
  if (!r.Object(doc, "", {"dependencies", "networks", "viewer", "consent", "push", "review"}))
    return false;

  if (doc.contains("dependencies") && !ReadDependencies(doc["dependencies"], sb.dependencies))
    r.Fail("dependencies",
           "must be \"available\" or an unavailable kind by name (\"UnavailableDisabled\", ...)");

  if (doc.contains("networks") && r.Ok()) {
    const json& n = doc["networks"];
    if (r.Object(n, "networks", {"AdMob", "Unity"})) {
      if (n.contains("AdMob")) ReadNetwork(r, n["AdMob"], "networks.AdMob", sb.admob);
      if (n.contains("Unity") && r.Ok()) ReadNetwork(r, n["Unity"], "networks.Unity", sb.unity);
    }
  }

  if (doc.contains("viewer") && r.Ok()) {
    const json& v = doc["viewer"];
    if (r.Object(v, "viewer", {"close_after", "rewarded"})) {
      if (v.contains("close_after")) {
        if (v["close_after"].is_null()) {
          sb.viewer.closeAfter.reset();
        } else {
          double s = 0;
          r.Number(v["close_after"], "viewer.close_after", s);
          sb.viewer.closeAfter = s;
        }
      }
      if (v.contains("rewarded")) {
        std::string how;
        r.Choice(v["rewarded"], "viewer.rewarded", how, {"watch", "skip"}, false);
        sb.viewer.watchRewarded = how != "skip";
      }
    }
  }

  if (doc.contains("consent") && r.Ok()) {
    const json& c = doc["consent"];
    if (r.Object(c, "consent", {"status", "form", "error", "answer", "answer_after", "device"})) {
      if (c.contains("device")) r.String(c["device"], "consent.device", sb.consent.device);
      if (c.contains("status"))
        r.Choice(c["status"], "consent.status", sb.consent.status,
                 {"required", "not_required", "obtained"}, false);
      if (c.contains("form")) r.Bool(c["form"], "consent.form", sb.consent.form);
      if (c.contains("error"))
        r.Choice(c["error"], "consent.error", sb.consent.error, {"update", "load", "show"}, true);
      if (c.contains("answer"))
        r.Choice(c["answer"], "consent.answer", sb.consent.answer, {"consent", "refuse"}, true);
      if (c.contains("answer_after"))
        r.Number(c["answer_after"], "consent.answer_after", sb.consent.answerAfter);
    }
  }

  if (doc.contains("push") && r.Ok()) {
    const json& p = doc["push"];
    if (r.Object(p, "push", {"token_after", "messages"})) {
      if (p.contains("token_after"))
        r.Number(p["token_after"], "push.token_after", sb.push.tokenAfter);
      if (p.contains("messages") && r.Ok()) {
        const json& list = p["messages"];
        if (!list.is_array()) {
          r.Fail("push.messages", "must be an array");
        } else {
          sb.push.messages.clear();
          for (size_t i = 0; i < list.size() && r.Ok(); ++i) {
            std::string mp = "push.messages." + std::to_string(i);
            const json& m = list[i];
            if (!r.Object(m, mp, {"at", "from"})) break;
            Sandbox::PushMessageAt msg;
            if (m.contains("at")) r.Number(m["at"], mp + ".at", msg.at);
            if (m.contains("from")) {
              if (m["from"].is_string())
                msg.from = m["from"].get<std::string>();
              else
                r.Fail(mp + ".from", "must be a string");
            }
            sb.push.messages.push_back(std::move(msg));
          }
        }
      }
    }
  }

  if (doc.contains("review") && r.Ok()) {
    const json& v = doc["review"];
    if (r.Object(v, "review", {"error"}) && v.contains("error"))
      r.Choice(v["error"], "review.error", sb.review.error, {"request", "launch"}, true);
  }

  if (!r.Ok()) return false;
  out = std::move(sb);
  return true;
}

bool LoadSandbox(const std::string& path, Sandbox& out, std::string& error) {
  // Only a regular file: a FIFO would wait for a writer, a device never end.
  constexpr size_t kMaxBytes = 1u << 20;
  std::string text, why;
  if (ReadRegularFile(path, kMaxBytes, text, why) != ReadResult::Read) {
    error = "twinwalls: the sandbox file '" + path + "' " + why;
    return false;
  }
  if (!ParseSandbox(text, out, error)) {
    error = "twinwalls: " + path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace tw
