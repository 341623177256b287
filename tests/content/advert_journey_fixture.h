// Journeys through the executable with a configuration of the test's own (the
// bundled one with some keys changed) and a sandbox file: the player has
// started a run before, so Start opens the run at once.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/binary_fixture.h"
#include "content/RemoteConfigDocument.h"

namespace tw {

struct AdvertJourney : Binary {
  // Writes the configuration: the bundled document with `changes` laid over it.
  // No consent is asked and no app-open advert shows unless `changes` say so.
  std::string Config(const nlohmann::json& changes) {
    nlohmann::json doc = nlohmann::json::parse(BundledRemoteConfig());
    doc["GDPR_Status"] = false;
    doc["Provider_AppOpen"] = "None";
    doc["_Ask_For_Update"] = false;
    for (const auto& [k, v] : changes.items()) doc[k] = v;
    WriteAll(dir / "config.json", doc.dump());
    return File("config.json");
  }
  std::string Sandbox(const std::string& json) {
    WriteAll(dir / "sandbox.json", json);
    return File("sandbox.json");
  }
  // Runs `script` (lines; "DUMP name" stands for a dump into the test's folder)
  // on a device whose player has been through the first start.
  Outcome Journey(const std::string& config, const std::string& sandbox,
                  const std::vector<std::string>& script, const std::string& prefs = "",
                  std::vector<std::string> extra = {}) {
    std::string text;
    for (std::string line : script) {
      if (size_t at = line.find("DUMP "); at != std::string::npos)
        line = line.substr(0, at) + "dump " + File(line.substr(at + 5) + ".json");
      text += line + "\n";
    }
    WriteAll(dir / "script.txt", text);
    WriteAll(dir / "prefs.json",
             prefs.empty() ? R"({"int": {"FirstPreff11": 1, "DefaultPref": 100, "SoundPref": 1,
                                "MusicPref": 1, "HapticPref": 1},
                               "string": {"CurrentSelectedBG": "1", "1IsUnlocked": "true"}})"
                           : prefs);
    std::vector<std::string> args = {
        "--headless", "--prefs",  File("prefs.json"), "--sandbox", sandbox, "--remote-config",
        config,       "--script", File("script.txt"), "--seconds", "300"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  DumpFile Dump(const std::string& name) { return DumpFile(dir / (name + ".json")); }
};

}  // namespace tw
