// The home scene's menu: first-run defaults, the home music and button sound,
// the start button (a one-time info panel on the very first press), the
// settings panel with its sound, music and haptics switches, the profile
// (name and avatar), the language panel, the shop list's position and the
// privacy-policy link. Asks for the banner once per app run and, on each
// activation, may ask for a store review.
//
// The remote record, the review request and the banner are reached through
// the hooks below, which the scene builder connects to the boot scene's
// services; unset hooks mean "no record", "no review" and "no banner".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace tw {

class HomeController : public Behaviour {
 public:
  // Longest player name kept, in characters (UTF-8 code points).
  static constexpr int kMaxNameLength = 16;

  static inline Ref<HomeController> instance;

  Ref<Text> versionText;
  Ref<GameObject> HomePopUp;   // found by its name "HomePopUp" when the run is first started
  Ref<GameObject> InfoPanel;   // shown on the very first start
  Ref<GameObject> InfoPanel1;  // opened from the home menu
  Ref<Scrollbar> sb;           // the shop list's scrollbar
  Ref<GameObject> ShopButton;
  static inline int ReviewInt = 0;          // activations while the record asks for updates
  static inline bool isshowBanner = false;  // the banner was asked for in this app run
  std::vector<Ref<GameObject>> AllLanguageButtons;
  Ref<UiImage> SoundImage, MusicImage, HapticImage;
  SpriteRef OnSound, OffSound, OnMusic, OffMusic, OnHaptic, OffHaptic;
  Ref<GameObject> SettingPopUp;
  Ref<InputField> PlayerName;
  Ref<UiImage> PlayerProfileImage;
  std::vector<SpriteRef> ProfilePics;  // by avatar index
  Ref<GameObject> ProfilePopUp;
  Ref<GameObject> LanguagePopUp;
  std::vector<Ref<GameObject>>
      AllProfiles;                   // avatar buttons named "0", "1", ...; child 0 marks the choice
  Ref<GameObject> musicObj;          // made before the first frame
  Ref<AudioSource> musicAudio;       // made before the first frame
  Ref<AudioSource> selfAudioSource;  // made before the first frame
  std::vector<ClipRef> musicClip;
  ClipRef ButtonClip;
  // What the scene's privacy-policy button passes to OnPrivacyPolicy.
  std::string PrivacyPolicyLink;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Button actions.
  void StartGame();
  void OnfoOpemHere();
  void InfoCloseHere();
  void OpenSetting();
  void CloseSetting();
  void OnSoundTap();
  void OnMusicTap();
  void OnHapticTap();
  void OpenProfilePop();
  void CloseProfilePop();
  void OnProfileSelect();
  void OpenLangPop();
  void CloseLangPop();
  void OnShopOpen();
  // Opens https links only; anything else is refused with a warning.
  void OnPrivacyPolicy(std::string_view linkString);

  // Used by the language buttons and the shop items.
  void OnButtonTap();
  void OnLanguageSelect(GameObject& SelectedObj);
  void PlayClip(const ClipRef& clip, float vol);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void SetDefaults();
  void CheckSettings();
  void musicSetup();
  void ReviewCheck();
  // The picture of the stored avatar; avatar 0 when the stored index has none.
  void ShowStoredAvatar();
  int StoredAvatar(int count) const;
  void OpenPrivacyPolicy() { OnPrivacyPolicy(PrivacyPolicyLink); }
};

// `text` cut to at most `maxChars` UTF-8 characters, never inside one.
std::string CutUtf8(std::string_view text, int maxChars);

}  // namespace tw
