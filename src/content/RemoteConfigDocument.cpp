/*
 * Builds the game's default configuration as one flat JSON object and returns it as text. The live
 * version and the store link are put together from the app's own constants, so they follow the
 * build; the other values are literals. Nothing is kept between calls: each one builds the object
 * anew.
 */
#include "content/RemoteConfigDocument.h"

#include <nlohmann/json.hpp>

#include "platform/app.h"

namespace tw {

std::string BundledRemoteConfig() {
  // The ordered variant keeps the keys as written here, where plain json would sort them by name.
  // Types count for whoever reads the values: the flags are JSON booleans, but Show_Rating_After
  // is the string "400".
  nlohmann::ordered_json d = {
      {"Update_TitleText", "A new version is out"},
      {"Update_DescriptionText", "Fresh walls to climb and a smoother leap. Update now?"},
      {"Update_ButtonText", "UPDATE"},
      {"GDPR_Status", true},
      {"GDPR_TestID", ""},
      {"_Ask_For_Update", true},
      {"_Can_ShowAds", true},
      {"_Is_Alternate_Ads", false},
      {"_TestMode", true},
      {"Show_ShopButton", true},
      {"Provider_AppOpen", "AdMob"},
      {"Provider_Banner", "AdMob,Unity,None"},
      {"Provider_InterAd", "AdMob,Unity,None"},
      {"Provider_RewardedAd", "AdMob,Unity,None"},
      // The installed version, so no update prompt shows; a served document
      // with another value brings it up.
      {"Live_Version", kAppVersion},
      {"Show_Rating_After", "400"},
      {"MyPlayStoreLink",
       std::string("https://play.google.com/store/apps/details?id=") + kAppIdentifier},
      {"Unity_Game_ID", "5512345"},
      {"Unity_Banner_ID", "Banner_Android"},
      {"Unity_Inter_ID", "Interstitial_Android"},
      {"Unity_Reward_ID", "Rewarded_Android"},
      {"AdMob_Test_Android_AppID", "ca-app-pub-test~app"},
      {"AdMob_Test_Android_AppOpenID", "ca-app-pub-test/app-open"},
      {"AdMob_Test_Android_BannerID", "ca-app-pub-test/banner"},
      {"AdMob_Test_Android_InterID", "ca-app-pub-test/interstitial"},
      {"AdMob_Test_Android_RVInterID", "ca-app-pub-test/rewarded-interstitial"},
      {"AdMob_App_ID", "ca-app-pub-live~app"},
      {"AdMob_AppOpenId", "ca-app-pub-live/app-open"},
      {"AdMob_BannerId", "ca-app-pub-live/banner"},
      {"AdMob_InterId", "ca-app-pub-live/interstitial"},
      {"AdMob_RewardedInterId", "ca-app-pub-live/rewarded-interstitial"},
  };
  // dump throws on strings that are not valid UTF-8, so texts added above must be UTF-8.
  return d.dump(2);
}

}  // namespace tw
