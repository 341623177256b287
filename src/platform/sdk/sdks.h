// The outside SDKs the game's services talk to, as the engine hands them out
// (engine.Sdk()). The app fills the set with the stand-ins of src/sim/; a
// test fills what it needs. An empty slot means the SDK is not there: the
// behaviour that needs it logs one warning and takes its plain path.
#pragma once

namespace tw {

class AdMobSdk;
class ConsentSdk;
class PushClient;
class RemoteConfig;
class RemoteServices;
class ReviewService;
class UnityAdsSdk;

struct Sdks {
  RemoteServices* services = nullptr;  // dependency check, default app
  RemoteConfig* remoteConfig = nullptr;
  PushClient* push = nullptr;
  ConsentSdk* consent = nullptr;
  AdMobSdk* admob = nullptr;
  UnityAdsSdk* unity = nullptr;
  ReviewService* review = nullptr;
};

}  // namespace tw
