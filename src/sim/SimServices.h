// The stand-ins for the outside SDKs, as one set an app or a test installs in
// an engine: remote services and configuration, push, consent, the two ad
// networks and the store review. They behave as the real services do seen
// from the game: asynchronous, with latency, fill rates and failures, all set
// by a sandbox file. Their cards go on the engine's overlay layer.
//
//   Sandbox sb;  std::string err;
//   if (!LoadSandbox("sandbox.json", sb, err)) { print err; exit 2; }
//   SimServices sims(engine, {.remoteSource = url, .headless = true}, sb);
//   ... engine.Frame(...) ...      // sims tick at the start of every frame
//
// Time: latencies and advert lengths run on the engine's unscaled clock, so a
// headless run is the same however fast it goes. Network fetches run on a
// worker thread in real time and hold the headless clock while they work.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/remote_config.h"
#include "platform/sdk/remote_services.h"

namespace tw {

class Engine;

// How the stand-ins behave. Every field has the default a missing key gives.
struct Sandbox {
  DependencyStatus dependencies = DependencyStatus::Available;

  struct Network {
    bool initOk = true;
    double latency = 0.5;  // seconds before a load or an initialisation answers
    double fillBanner = 1, fillInterstitial = 1, fillRewarded = 1, fillAppOpen = 1;  // 0..1
    bool showFails = false;
    double length = 5;  // seconds a full-screen advert runs
  };
  Network admob, unity;

  struct Viewer {
    // Headless: press the close this long after a card opens; none: wait for AdClose.
    std::optional<double> closeAfter = 3;
    bool watchRewarded = true;  // a rewarded card is closed only once it has run its length
  } viewer;

  struct Consent {
    // A fresh store's status: "required" | "not_required" | "obtained".
    std::string status = "required";
    bool form = true;    // a form is available
    std::string error;   // "" | "update" | "load" | "show"
    std::string answer;  // headless: "" (wait) | "consent" | "refuse"
    double answerAfter = 2;
    std::string device = "twinwalls-desktop";  // this device's hashed id: the debug geography
                                               // applies only when the request lists it
  } consent;

  struct PushMessageAt {
    double at = 0;
    std::string from;
  };
  struct Push {
    double tokenAfter = 1;
    std::vector<PushMessageAt> messages{{6, "news"}};
  } push;

  struct Review {
    std::string error;  // "" | "request" | "launch"
  } review;
};

class SandboxReader;

// One key of the sandbox file: the parser reads the file through these rows
// alone, and docs/sandbox.json spells out each with its default.
struct SandboxKey {
  std::string_view path;  // dotted from the top; "*" is either network: "networks.*.latency"
  std::string_view help;  // what it sets
  // Reads `value` (at `path`, the network named) into `sb`, or tells `r` what is wrong.
  void (*read)(SandboxReader& r, const nlohmann::json& value, const std::string& path, Sandbox& sb);
};
std::span<const SandboxKey> SandboxKeys();

// Parses a sandbox document; false with `error` set to one line naming the
// key and what is wrong.
bool ParseSandbox(std::string_view json, Sandbox& out, std::string& error);
// Reads and parses a sandbox file; a missing file is an error too. `error`
// starts with "twinwalls: <file>: ".
bool LoadSandbox(const std::string& path, Sandbox& out, std::string& error);

// The {} initialisers keep designated initialisers that name only some
// fields free of -Wmissing-field-initializers.
struct SimConfig {
  std::string remoteSource{};     // http(s):// URL or file; empty: `bundledDocument`
  std::string bundledDocument{};  // the configuration the game ships with (JSON text)
  std::string consentStore{};     // the consent SDK's own file; empty: kept in memory
  bool headless = false;          // viewer keys apply; the date-and-time starts at a fixed moment
  double fetchTimeout = 5;        // seconds of real time a fetch waits for each step
  double fetchDeadline = 10;      // seconds of real time for the whole fetch
};

class SimServices {
 public:
  SimServices(Engine& engine, SimConfig config, Sandbox sandbox);
  ~SimServices();  // takes itself out of the engine
  SimServices(const SimServices&) = delete;
  SimServices& operator=(const SimServices&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
