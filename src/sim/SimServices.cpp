#include "sim/SimServices.h"

#include "platform/engine.h"
#include "sim/SimAdMob.h"
#include "sim/SimConsent.h"
#include "sim/SimPush.h"
#include "sim/SimRemoteConfig.h"
#include "sim/SimReview.h"
#include "sim/SimUnityAds.h"

namespace tw {

struct SimServices::Impl {
  Impl(Engine& e, const SimConfig& config, const Sandbox& sb)
      : engine(e),
        remoteConfig(e, config),
        push(e, sb.dependencies, sb.push),
        consent(e, sb.consent, config.consentStore, config.headless),
        admob(std::make_shared<SimAdMob>(e, sb.admob, sb.viewer, config.headless)),
        unity(e, sb.unity, sb.viewer, config.headless,
              [this](const std::string& placement) { return UnityFormat(placement); }),
        review(std::make_shared<SimReview>(e, sb.review, sb.viewer.closeAfter, config.headless)) {}

  // The remote configuration says which Unity placement is the rewarded one.
  std::string UnityFormat(const std::string& placement) const {
    // Without this, an empty placement would match a key whose value reads as empty.
    if (placement.empty()) return "";
    // The rewarded key is tested first, so it wins if both keys name the same placement.
    if (remoteConfig.GetValue("Unity_Reward_ID").StringValue == placement) return "rewarded";
    if (remoteConfig.GetValue("Unity_Inter_ID").StringValue == placement) return "interstitial";
    return "";
  }

  void Tick() {
    push.Tick();
    consent.Tick();
    admob->Tick();
    unity.Tick();
    review->Tick();
  }

  Engine& engine;
  // Declared before unity, whose format callback reads it, so it is built earlier and destroyed
  // later.
  SimRemoteConfig remoteConfig;
  SimPush push;
  SimConsent consent;
  std::shared_ptr<SimAdMob> admob;
  SimUnityAds unity;
  std::shared_ptr<SimReview> review;
  int hook = 0;
};

SimServices::SimServices(Engine& engine, SimConfig config, Sandbox sandbox)
    : impl_(std::make_unique<Impl>(engine, config, sandbox)) {
  Sdks& s = engine.Sdk();
  s.services = &impl_->push;
  s.remoteConfig = &impl_->remoteConfig;
  s.push = &impl_->push;
  s.consent = &impl_->consent;
  s.admob = impl_->admob.get();
  s.unity = &impl_->unity;
  s.review = impl_->review.get();
  impl_->hook = engine.AddFrameHook([impl = impl_.get()] { impl->Tick(); });
}

SimServices::~SimServices() {
  Engine& engine = impl_->engine;
  // The hook holds a raw pointer to the Impl, so it has to go before the Impl does.
  engine.RemoveFrameHook(impl_->hook);
  engine.Sdk() = Sdks{};
  // Each stand-in joins its threads and takes its own cards down.
  impl_.reset();
}

}  // namespace tw
