/*
 * Runs the home menu, with the preferences store as the state its handlers share: a switch or
 * panel writes its key, and the pictures, music volume and sounds are then derived from the stored
 * values. Start fills in the first-run defaults before anything reads them, then builds the audio
 * players. Most button handlers also go through OnButtonTap, which gives the click and the
 * vibration. Panels are swapped by showing one object and hiding another.
 */
#include "game/screens/HomeController.h"

#include "game/audio/VibrationController.h"
#include "game/run/FirstRunDefaults.h"
#include "game/run/PrefKeys.h"
#include "game/screens/AndroidReviewer.h"
#include "game/screens/LangButton.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"
#include "platform/numbers.h"

namespace tw {

namespace {
constexpr float kButtonVolume = 0.6f;
constexpr float kMusicVolume = 0.6f;

// An object the scene left unset is skipped, so handlers can call this without checking.
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The selection marker of an avatar button.
void ShowMarker(GameObject& button, bool on) {
  Transform& t = button.GetTransform();
  if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(on);
}

// 1 when the value is not 1, else 0: how every switch flips.
int Flipped(int value) { return value != 1 ? 1 : 0; }

bool IsHttpsLink(std::string_view link) {
  constexpr std::string_view kScheme = "https://";
  return link.size() > kScheme.size() && link.substr(0, kScheme.size()) == kScheme;
}
}  // namespace

// Each pass takes one lead byte and then its continuation bytes, those of the form 10xxxxxx. With
// maxChars 2, an "a" followed by a two-byte letter and more text is cut after 3 bytes. A maxChars
// of 0 or less gives an empty string.
std::string CutUtf8(std::string_view text, int maxChars) {
  size_t end = 0;
  for (int chars = 0; end < text.size() && chars < maxChars; ++chars) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(text.substr(0, end));
}

std::span<const Operation> HomeController::Operations() {
  // "OnPrivacyPolicy" is bound to OpenPrivacyPolicy, which takes no argument and passes on the
  // scene's stored link.
  static const Operation kOperations[] = {
      {"StartGame", &HomeController::StartGame},
      {"OnfoOpemHere", &HomeController::OnfoOpemHere},
      {"InfoCloseHere", &HomeController::InfoCloseHere},
      {"OpenSetting", &HomeController::OpenSetting},
      {"CloseSetting", &HomeController::CloseSetting},
      {"OnSoundTap", &HomeController::OnSoundTap},
      {"OnMusicTap", &HomeController::OnMusicTap},
      {"OnHapticTap", &HomeController::OnHapticTap},
      {"OpenProfilePop", &HomeController::OpenProfilePop},
      {"CloseProfilePop", &HomeController::CloseProfilePop},
      {"OnProfileSelect", &HomeController::OnProfileSelect},
      {"OpenLangPop", &HomeController::OpenLangPop},
      {"CloseLangPop", &HomeController::CloseLangPop},
      {"OnShopOpen", &HomeController::OnShopOpen},
      {"OnPrivacyPolicy", &HomeController::OpenPrivacyPolicy},
      {"OnButtonTap", &HomeController::OnButtonTap},
  };
  return kOperations;
}

void HomeController::Awake() { instance = this; }

void HomeController::OnEnable() {
  ReviewCheck();
  // Without a record the button shows, as the record's own initial value has it.
  const RemoteData* record = RemoteData::rC.Get();
  Show(ShopButton, record ? record->Show_ShopButton : true);
}

void HomeController::ReviewCheck() {
  const RemoteData* record = RemoteData::rC.Get();
  if (!record) return;
  // This static counter and the stored number under the key of the same name are separate values.
  // A second counted activation makes the counter 2, and the test below then fails for the rest of
  // the app run.
  if (record->AskForUpdate) ++ReviewInt;
  if (PlayerPrefs().GetInt(keys::ReviewInt) == record->ShowRatingAfter && ReviewInt == 1)
    if (AndroidReviewer* reviewer = AndroidReviewer::Instance.Get()) reviewer->ShowTheReview();
}

void HomeController::Start() {
  auto& self = GetGameObject().AddComponent<AudioSource>();
  self.loop = false;
  self.playOnAwake = false;
  selfAudioSource = &self;
  if (versionText) versionText->SetText(std::string("v  ") + App().Version());
  // The defaults go in first because CheckSettings and musicSetup read the keys they fill.
  SetDefaults();
  CheckSettings();
  musicSetup();
  // The flag is static, so it outlives this object and a return to the home scene does not ask
  // again.
  if (!isshowBanner) {
    isshowBanner = true;
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowBannerAd();
  }
}

void HomeController::SetDefaults() { ApplyFirstRunDefaults(PlayerPrefs()); }

// Redraws the three switch pictures from the store; only a stored 1 shows as on. The switch
// handlers call it after their write, so picture and setting agree.
void HomeController::CheckSettings() {
  Prefs& prefs = PlayerPrefs();
  auto set = [](const Ref<UiImage>& image, bool on, const SpriteRef& onPic,
                const SpriteRef& offPic) {
    if (image) image->sprite = on ? onPic : offPic;
  };
  set(SoundImage, prefs.GetInt(keys::SoundPref) == 1, OnSound, OffSound);
  set(MusicImage, prefs.GetInt(keys::MusicPref) == 1, OnMusic, OffMusic);
  set(HapticImage, prefs.GetInt(keys::HapticPref) == 1, OnHaptic, OffHaptic);
}

void HomeController::musicSetup() {
  GameObject& holder = GetEngine().Create("musicObj", &GetGameObject());
  musicObj = &holder;
  auto& player = holder.AddComponent<AudioSource>();
  player.loop = true;
  // At the level it is held at from the start: a start at full volume would
  // be heard for the moment it takes to fade, even with the music off.
  player.SetVolume(PlayerPrefs().GetInt(keys::MusicPref, 1) == 1 ? kMusicVolume : 0.0f);
  musicAudio = &player;
  // No tracks in the scene: a silent player rather than a bad index.
  if (!musicClip.empty())
    player.clip =
        musicClip[static_cast<size_t>(Rand().Range(0, static_cast<int>(musicClip.size())))];
  // Started even when the music is off: switching it on then only needs the volume raised, which
  // Update does on its next frame.
  player.Play();
  holder.SetName("musicAudio");
}

void HomeController::Update() {
  // Read every frame: adverts switch "MusicPref" off and on behind our back.
  if (musicAudio)
    musicAudio->SetVolume(PlayerPrefs().GetInt(keys::MusicPref, 1) == 1 ? kMusicVolume : 0.0f);
}

void HomeController::OnButtonTap() {
  Time().SetTimeScale(1);
  if (VibrationController* haptics = VibrationController::Instance.Get()) haptics->Frequency_A();
  PlayClip(ButtonClip, kButtonVolume);
}

// Plays on the object's own player when that is idle and on a temporary one when it is busy, so a
// second sound does not cut off the first. Nothing is created while sound is off.
void HomeController::PlayClip(const ClipRef& clip, float vol) {
  if (PlayerPrefs().GetInt(keys::SoundPref, 1) != 1) return;
  if (selfAudioSource && selfAudioSource->IsPlaying()) {
    // Overlapping sounds each get a short-lived player of their own.
    GameObject& extra = GetEngine().Create("OneShotAudio", &GetGameObject());
    auto& player = extra.AddComponent<AudioSource>();
    player.loop = false;
    player.SetVolume(vol);
    player.clip = clip;
    player.Play();
    // The temporary object lives as long as its clip; without a clip the delay is 0.
    Destroy(extra, clip ? clip->Length() : 0.0f);
    return;
  }
  if (!selfAudioSource) return;
  selfAudioSource->clip = clip;
  selfAudioSource->SetVolume(vol);
  selfAudioSource->Play();
}

void HomeController::OnSoundTap() {
  // A stored 1 becomes 0, and any other value becomes 1.
  PlayerPrefs().SetInt(keys::SoundPref, Flipped(PlayerPrefs().GetInt(keys::SoundPref)));
  PlayerPrefs().Save();
  CheckSettings();
  OnButtonTap();  // after the write: switching sound off makes no click
}

// Writes the choice twice, because adverts overwrite MusicPref while Temp_Music keeps what the
// player picked. The volume itself follows in Update, which rereads MusicPref.
void HomeController::OnMusicTap() {
  int value = Flipped(PlayerPrefs().GetInt(keys::MusicPref, 1));
  PlayerPrefs().SetInt(keys::MusicPref, value);
  PlayerPrefs().SetInt(keys::Temp_Music, value);  // the player's own choice, restored after adverts
  PlayerPrefs().Save();
  CheckSettings();
  OnButtonTap();
}

void HomeController::OnHapticTap() {
  PlayerPrefs().SetInt(keys::HapticPref, Flipped(PlayerPrefs().GetInt(keys::HapticPref)));
  PlayerPrefs().Save();
  CheckSettings();
  OnButtonTap();
}

void HomeController::StartGame() {
  OnButtonTap();
  Time().SetTimeScale(1);
  // The very first press stops short of the run: it shows the info panel, hides the home menu and
  // sets the key to 1, so the next press loads the scene.
  if (PlayerPrefs().GetInt(keys::FirstPreff11) != 0) {
    Scenes().LoadScene("3.GamePlay");
    return;
  }
  Show(InfoPanel, true);
  if (GameObject* home = Find("HomePopUp")) home->SetActive(false);
  PlayerPrefs().SetInt(keys::FirstPreff11, 1);
}

void HomeController::OnfoOpemHere() {
  Time().SetTimeScale(1);
  OnButtonTap();
  Show(InfoPanel1, true);
}

void HomeController::InfoCloseHere() {
  OnButtonTap();
  Show(HomePopUp, true);
  Show(InfoPanel1, false);
}

// Keeps a stored index within a list of `count` entries: with 6 entries, 9 or -1 gives 0. A count
// of 0 also gives 0, which is no valid index, so both callers test for an empty list first.
int HomeController::StoredAvatar(int count) const {
  int index = PlayerPrefs().GetInt(keys::PlayerSpriteInt);
  return index >= 0 && index < count ? index : 0;
}

void HomeController::ShowStoredAvatar() {
  if (!PlayerProfileImage || ProfilePics.empty()) return;
  PlayerProfileImage->sprite = ProfilePics[StoredAvatar(static_cast<int>(ProfilePics.size()))];
}

// The name and picture are filled in before the panel is shown, so it opens with the stored
// values.
void HomeController::OpenSetting() {
  if (PlayerName) PlayerName->SetText(PlayerPrefs().GetString(keys::PlayerNameText));
  ShowStoredAvatar();
  Time().SetTimeScale(1);
  OnButtonTap();
  Show(SettingPopUp, true);
}

// The typed name reaches the store here and nowhere else in this class, cut to 16 characters.
void HomeController::CloseSetting() {
  if (PlayerName)
    PlayerPrefs().SetString(keys::PlayerNameText, CutUtf8(PlayerName->Value(), kMaxNameLength));
  PlayerPrefs().Save();
  OnButtonTap();
  Show(SettingPopUp, false);
}

// Clears every marker before setting one, so no earlier choice stays marked. The index is checked
// against the number of buttons here and against the number of pictures in ShowStoredAvatar.
void HomeController::OpenProfilePop() {
  for (const Ref<GameObject>& button : AllProfiles)
    if (button) ShowMarker(*button, false);
  if (!AllProfiles.empty())
    if (const Ref<GameObject>& chosen =
            AllProfiles[StoredAvatar(static_cast<int>(AllProfiles.size()))])
      ShowMarker(*chosen, true);
  Show(SettingPopUp, false);
  Show(ProfilePopUp, true);
}

// The pressed button's object name is the avatar index: "3" stores 3. The index is not
// range-checked here; StoredAvatar does that on each read.
void HomeController::OnProfileSelect() {
  GameObject* pressed = UI().Selected();
  if (!pressed) return;
  const std::string& name = pressed->Name();
  int index = 0;
  if (!ParseWhole(name, index)) return;  // not an avatar button
  for (const Ref<GameObject>& button : AllProfiles)
    if (button) ShowMarker(*button, false);
  ShowMarker(*pressed, true);
  PlayerPrefs().SetInt(keys::PlayerSpriteInt, index);
  PlayerPrefs().Save();
  // Refreshes the picture in the settings panel, which CloseProfilePop brings back.
  ShowStoredAvatar();
}

void HomeController::CloseProfilePop() {
  Show(SettingPopUp, true);
  Show(ProfilePopUp, false);
}

void HomeController::OpenLangPop() {
  Show(LanguagePopUp, true);
  Show(SettingPopUp, false);
}

void HomeController::CloseLangPop() {
  Show(LanguagePopUp, false);
  Show(SettingPopUp, true);
}

// Gives the six items three scrollbar stops, two items to each: 1 for "1" and "2", 0.5 for "3" and
// "4", and 0 for any other text, "5" and "6" included.
void HomeController::OnShopOpen() {
  if (!sb) return;
  std::string bg = PlayerPrefs().GetString(keys::CurrentSelectedBG);
  if (bg == "1" || bg == "2")
    sb->SetValue(1);
  else if (bg == "3" || bg == "4")
    sb->SetValue(0.5f);
  else
    sb->SetValue(0);
}

// The click comes before the check, so a refused link still answers the press.
void HomeController::OnPrivacyPolicy(std::string_view linkString) {
  OnButtonTap();
  if (!IsHttpsLink(linkString)) {
    Logger().Warning("privacy policy link refused, not an https link: " + std::string(linkString));
    return;
  }
  App().OpenLink(std::string(linkString));
}

// Every button is unselected before the chosen one is selected; in the other order the loop would
// undo the choice when that button is in the list.
void HomeController::OnLanguageSelect(GameObject& SelectedObj) {
  for (const Ref<GameObject>& button : AllLanguageButtons)
    if (button)
      if (auto* lang = button->GetComponent<LangButton>()) lang->UnSelectMe();
  if (auto* lang = SelectedObj.GetComponent<LangButton>()) lang->SelectMe();
}

}  // namespace tw
