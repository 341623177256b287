/*
 * Builds the home scene in code: camera, controllers and one canvas holding the backdrop, the
 * menu, the info, settings, avatar and language panels, and the shop. BuildHome creates
 * HomeController and HomePanels first, and the builders then create objects, bind buttons to
 * handlers by name and store pointers to the parts in those two components. Control afterwards
 * lies with the components: the panels are built hidden, and the controllers hold the references
 * needed to show and update them. Captions come from the tables in the text namespace, one entry
 * per language, so the order of the entries matters as much as the words.
 */
#include "content/HomeScene.h"

#include <algorithm>
#include <string>

#include "content/Builders.h"
#include "content/Kits.h"
#include "content/Languages.h"
#include "content/SharedTexts.h"
#include "game/audio/VibrationController.h"
#include "game/hazards/BoostKinds.h"
#include "game/hazards/BoostLevels.h"
#include "game/run/PrefKeys.h"
#include "game/run/SelectedBackground.h"
#include "game/screens/AListener.h"
#include "game/screens/AndroidReviewer.h"
#include "game/screens/HomeController.h"
#include "game/screens/HomePanels.h"
#include "game/screens/LangButton.h"
#include "game/screens/LanguageController.h"
#include "game/screens/ScrollSnapRect.h"
#include "game/screens/ShopItem.h"
#include "game/screens/TypeWriter.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"
#include "platform/engine.h"

// Layout: a 720 x 1280 canvas, y up. The home menu keeps clear of the bottom
// 100 units, where the banner advert sits. The shop pages its six backgrounds
// two at a time in two rows: page 0 holds "1" to "4", page 1 holds "5" and
// "6", which is where the paged list opens for the background in use; the
// bar beside the list marks the row of three (1-2, 3-4, 5-6) the background
// in use sits in: top, middle, bottom.

namespace tw {

using namespace build;

namespace {

// Ink is for text on the cards, white for text on pills and over the shaded backdrop. kPlate tints
// a sprite into a translucent dark plate behind menu text.
constexpr Color kInk = Color::Hex(0x1A1530);
constexpr Color kSoftInk{0.1f, 0.08f, 0.19f, 0.7f};
constexpr Color kWhite = Color::White();
constexpr Color kPlate{0.1f, 0.08f, 0.2f, 0.55f};

// Rewarded adverts that unlock each background, "1" first (unlocked from the
// first launch).
constexpr int kAdsCounts[art::kBackgroundCount] = {0, 1, 2, 3, 4, 5};

// ---- the texts, one entry per language in the order of kLanguageNames

namespace text {
using txt::kTagline;
using txt::kTitle;
constexpr Localised kPlay = {"PLAY", "JUGAR", "JOUER", "SPIELEN", "JOGAR", "ИГРАТЬ"};
// Used twice at different sizes: on a menu pill at size 24, where the caption box is 218 - 24 =
// 194 units wide, and as the settings card's title at size 52. A new wording has to suit both.
constexpr Localised kSettings = {"SETTINGS", "AJUSTES", "RÉGLAGES",
                                 "OPTIONEN", "AJUSTES", "НАСТРОЙКИ"};
// "Laden" would read as "load" on a German button.
constexpr Localised kShop = {"SHOP", "TIENDA", "BOUTIQUE", "SHOP", "LOJA", "МАГАЗИН"};
constexpr Localised kYourName = {"Your name", "Tu nombre", "Ton nom",
                                 "Dein Name", "Seu nome",  "Твоё имя"};
constexpr Localised kHowToPlay = {"HOW TO PLAY", "CÓMO JUGAR", "COMMENT JOUER",
                                  "SO GEHT'S",   "COMO JOGAR", "КАК ИГРАТЬ"};
constexpr Localised kBoostLevels = {"BOOST LEVELS", "NIVELES DE IMPULSO", "NIVEAUX DE BOOST",
                                    "BOOST-STUFEN", "NÍVEIS DE IMPULSO",  "УРОВНИ УСКОРЕНИЙ"};
// Keep these very short: the label beside each boost bar is only 40 units wide, at size 18.
constexpr Localised kLv = {"LV", "NV", "NIV", "ST", "NV", "УР"};
// Both how-to cards show this text, in a 480 x 520 box at size 32. Entry 0 is also the label's
// starting text before any language is applied.
constexpr Localised kStory = {
    "Tap to leap to the other wall.\n\nHit squirrels, birds, spikes and bombs in mid-leap: "
    "touched from the wall, they end the run.\n\nBeat three of a kind in a row for a boost. "
    "Roofs and the running ninja must be dodged.",
    "Toca para saltar a la otra pared.\n\nGolpea ardillas, pájaros, púas y bombas en pleno "
    "salto: si te tocan en la pared, se acaba.\n\nVence tres iguales seguidos para un impulso. "
    "Esquiva los tejados y al ninja corredor.",
    "Touche pour sauter sur l'autre mur.\n\nFrappe écureuils, oiseaux, pointes et bombes en plein "
    "saut : touchés depuis le mur, c'est fini.\n\nTrois du même genre d'affilée donnent un boost. "
    "Évite les toits et le ninja coureur.",
    "Tippe, um zur anderen Wand zu springen.\n\nTriff Eichhörnchen, Vögel, Stacheln und Bomben "
    "im Sprung: an der Wand berührt, ist der Lauf vorbei.\n\nDrei Gleiche in Folge geben einen "
    "Boost. Dächern und dem rennenden Ninja ausweichen!",
    "Toque para saltar para a outra parede.\n\nAcerte esquilos, pássaros, espinhos e bombas no "
    "salto: se tocarem você na parede, acabou.\n\nVença três iguais seguidos para um impulso. "
    "Desvie dos telhados e do ninja corredor.",
    "Нажми, чтобы прыгнуть на другую стену.\n\nСбивай белок, птиц, шипы и бомбы в прыжке: "
    "коснёшься их на стене — забег окончен.\n\nТри одинаковых подряд дают ускорение. Уклоняйся "
    "от крыш и бегущего ниндзя."};
// The desktop's keys, under the story of the how-to card.
constexpr Localised kKeys = {
    "Keys: Space or Up leaps · Esc goes back and pauses · Enter presses the ringed button · "
    "F11 full screen · gamepad A leaps, B goes back",
    "Teclas: Espacio o Arriba salta · Esc vuelve y pausa · Intro pulsa el botón marcado · "
    "F11 pantalla completa · mando: A salta, B vuelve",
    "Touches : Espace ou Haut saute · Échap revient et met en pause · Entrée presse le bouton "
    "cerclé · F11 plein écran · manette : A saute, B revient",
    "Tasten: Leertaste oder Pfeil hoch springt · Esc zurück und Pause · Enter drückt den "
    "markierten Knopf · F11 Vollbild · Gamepad: A springt, B zurück",
    "Teclas: Espaço ou Cima salta · Esc volta e pausa · Enter aperta o botão marcado · "
    "F11 tela cheia · controle: A salta, B volta",
    "Клавиши: пробел или вверх — прыжок · Esc — назад и пауза · Enter — выделенная кнопка · "
    "F11 — весь экран · геймпад: A — прыжок, B — назад"};
constexpr Localised kSound = {"SOUND", "SONIDO", "SON", "TON", "SOM", "ЗВУК"};
constexpr Localised kMusic = {"MUSIC", "MÚSICA", "MUSIQUE", "MUSIK", "MÚSICA", "МУЗЫКА"};
constexpr Localised kHaptics = {"HAPTICS",   "VIBRACIÓN", "VIBRATIONS",
                                "VIBRATION", "VIBRAÇÃO",  "ВИБРАЦИЯ"};
constexpr Localised kName = {"NAME", "NOMBRE", "NOM", "NAME", "NOME", "ИМЯ"};
constexpr Localised kAvatar = {"AVATAR", "AVATAR", "AVATAR", "AVATAR", "AVATAR", "АВАТАР"};
constexpr Localised kLanguage = {"LANGUAGE", "IDIOMA", "LANGUE", "SPRACHE", "IDIOMA", "ЯЗЫК"};
constexpr Localised kPrivacy = {"Privacy policy", "Política de privacidad",  "Confidentialité",
                                "Datenschutz",    "Política de privacidade", "Конфиденциальность"};
constexpr Localised kYourNinja = {"YOUR NINJA", "TU NINJA",  "TON NINJA",
                                  "DEIN NINJA", "SEU NINJA", "ТВОЙ НИНДЗЯ"};
constexpr Localised kBackgrounds = {"BACKGROUNDS",  "FONDOS",   "DÉCORS",
                                    "HINTERGRÜNDE", "CENÁRIOS", "ФОНЫ"};
constexpr Localised kInUse = {"IN USE", "EN USO", "CHOISI", "AKTIV", "EM USO", "ВЫБРАН"};
constexpr Localised kUse = {"USE", "USAR", "CHOISIR", "WÄHLEN", "USAR", "ВЫБРАТЬ"};
// Sits on the small tag inside the shop's advert button, which is 62 units wide at size 20, so
// only a short abbreviation fits.
constexpr Localised kAd = {"AD", "AD", "PUB", "AD", "AD", "РЕК"};
}  // namespace text

// ---- pieces

// A pill button with its localised caption on top.
Button& PillButton(Engine& e, const char* op, GameObject& parent, Vec3 pos, const SpriteRef& pill,
                   Vec3 size, const Localised& caption, float fontSize, Behaviour& target) {
  // The handler is given as a string along with its target, so the compiler can't catch a
  // misspelling; op has to match the target's own name for it exactly, odd spellings included.
  Button& b = ActionButton(e, op, parent, pos, pill, size, target);
  // The caption is raised by a twentieth of the pill's height and kept 12 units from each side. On
  // a 218 x 82 pill that gives a box 194 wide and 49.2 high, lifted by 4.1.
  LocalLabel(e, "Text", b.GetGameObject(), {0, size.y * 0.05f}, caption, fontSize, kWhite,
             {size.x - 24, size.y * 0.6f});
  return b;
}

// A panel pops in over a fading shade whenever it is shown; hiding stays
// instant, as the menu's rules have it.
ClipPtr PanelOpen(float dim) {
  // Tracks find their objects by child name, so "Card" and "Dim" must stay the names Panel gives
  // its children. The card overshoots to 1.05 at 0.16 s and settles at 1 by 0.25 s, while the
  // shade reaches its final alpha at 0.2 s.
  auto c = Clip("Open", 0.25f, false);
  c->Track("Card", AnimProp::ScaleUniform, {{0, 0.7f}, {0.16f, 1.05f}, {0.25f, 1.0f}});
  c->Track("Dim", AnimProp::Alpha, {{0, 0}, {0.2f, dim}});
  return c;
}

// Used both for the shade's own colour and for the last key of the opening clip. If the two
// differed, the shade would end the animation at another darkness than the one it was built with.
constexpr float kDimAlpha = 0.62f;

// A panel: the full-screen shade that keeps the menu behind untouchable, and
// its card.
GameObject& Panel(Engine& e, const char* name, GameObject& canvas, const art::ArtKit& art,
                  Vec3 cardSize, GameObject*& card) {
  // The card comes back through the reference parameter, so callers may pass a null pointer in but
  // should use it only after this call. The returned object is the whole panel, shade included;
  // that is what the controllers keep, so switching it on or off takes the shade along with the
  // card.
  GameObject& panel = Obj(e, name, &canvas);
  AddImage(Obj(e, "Dim", &panel), art.white, {720, 1280}, Color{0.04f, 0.03f, 0.1f, kDimAlpha})
      .raycastTarget = true;
  card = &Obj(e, "Card", &panel);
  AddImage(*card, art.panel, cardSize);
  Animate(panel, {PanelOpen(kDimAlpha)});
  panel.SetActive(false);
  return panel;
}

// The target differs by panel: the shop's close button calls HomePanels, the others call
// HomeController.
void CloseButton(Engine& e, const char* op, GameObject& card, Vec3 pos, const art::ArtKit& art,
                 Behaviour& target) {
  ActionButton(e, op, card, pos, art.iconClose, {84, 87}, target);
}

// ---- the home menu

// The picture of the background in use behind the menus; the shop changes it.
void BuildBackdrop(Engine& e, GameObject& canvas, const art::ArtKit& art, Camera& camera,
                   HomePanels& panels) {
  // The first background is only a starting picture. ShowSelectedBackground comes last because the
  // image, the camera and both lists have to be in place before it can apply the choice.
  panels.Backdrop =
      &AddImage(Obj(e, "Backdrop", &canvas), art.backgrounds[0].backdrop, {720, 1280});
  panels.BackdropCamera = &camera;
  // Both lists are filled in the same pass, so one index means the same background in each. Adding
  // to one alone would pair a picture with the wrong sky.
  for (const art::Background& b : art.backgrounds) {
    panels.Backdrops.push_back(b.backdrop);
    panels.Skies.push_back(b.sky);
  }
  panels.ShowSelectedBackground();
  // Added after the picture so that it lies over it and darkens it evenly, which keeps the white
  // menu text readable on a bright background.
  AddImage(Obj(e, "Shade", &canvas), art.white, {720, 1280}, Color{0.05f, 0.03f, 0.12f, 0.3f});
}

void BuildBoostLevels(Engine& e, GameObject& menu, const art::ArtKit& art) {
  GameObject& card = Obj(e, "BoostLevels", &menu, {0, -420});
  AddImage(Obj(e, "Plate", &card), art.white, {660, 210}, kPlate);
  LocalLabel(e, "Title", card, {0, 72}, text::kBoostLevels, 28, Color{1, 1, 1, 0.85f}, {600, 36});
  for (int k = 0; k < art::kBoostKinds; ++k) {
    // Two columns by two rows: kinds 0 and 1 share the upper row, 2 and 3 the lower. The formula
    // holds four bars; a kind 4 would land at (-163, -58), exactly on top of kind 2.
    const float x = k % 2 == 0 ? -163.0f : 163.0f, y = k < 2 ? 10.0f : -58.0f;
    // The object's name is the kind's levelKey. Nothing else set here tells the BoostLevels
    // component which kind it stands for, so the name is not free to change.
    GameObject& bar = Obj(e, Slot(kBoostKinds[static_cast<size_t>(k)]).levelKey, &card, {x, y});
    auto& levels = bar.AddComponent<BoostLevels>();
    AddImage(Obj(e, "Icon", &bar, {-128, 0}), art.boostPip[static_cast<size_t>(k)], {52, 52});
    AddImage(Obj(e, "Frame", &bar, {-8, 0}), art.progressFrame, {170, 30});
    // The fill is 12 units smaller than the frame both ways, leaving a rim of 6 all round. It
    // starts empty, and BoostLevels receives the image and the level label to update.
    UiImage& fill = AddImage(Obj(e, "Fill", &bar, {-8, 0}), art.progressFill, {158, 18},
                             art.boostColors[static_cast<size_t>(k)]);
    fill.fill = UiImage::Fill::Horizontal;
    fill.SetFillAmount(0);
    levels.FillImg = &fill;
    LocalLabel(e, "LvTag", bar, {100, 0}, text::kLv, 18, kWhite, {40, 26});
    levels.lvText = &Label(Obj(e, "Lv", &bar, {132, 0}), "1", 30, kWhite, {40, 40});
  }
}

void BuildMenu(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home,
               HomePanels& panels) {
  GameObject& menu = Obj(e, "HomePopUp", &canvas);
  // An empty track name animates the menu object itself. The hero's last key, 190, must equal the
  // height Hero is built at below, or the ninja would come to rest away from its place in the
  // layout.
  auto intro = Clip("Show", 0.3f, false);
  intro->Track("", AnimProp::ScaleUniform, {{0, 0.94f}, {0.3f, 1}});
  intro->Track("Hero", AnimProp::PosY, {{0, 120}, {0.3f, 190}});
  Animate(menu, {intro});

  LocalLabel(e, "Title", menu, {0, 470}, text::kTitle, 104, kWhite, {680, 130});
  LocalLabel(e, "Tagline", menu, {0, 392}, text::kTagline, 30, Color{1, 1, 1, 0.85f}, {680, 44})
      .bold = false;

  // The best score, where the player decides on one more run.
  GameObject& best = Obj(e, "BestScore", &menu, {0, 336});
  AddImage(Obj(e, "Plate", &best), art.buttonAlt, {330, 56}, kPlate);
  // Caption and number meet in the middle: this box ends at -84 + 75 = -9 and is aligned right,
  // the number's starts at 76 - 75 = 1 and is aligned left. The gap stays 10 units however long
  // either text is, as long as it fits its box.
  LocalLabel(e, "BestText", best, {-84, 0}, txt::kBest, 26, Color{1, 1, 1, 0.85f}, {150, 36})
      .align = Text::Align::Right;
  // The score is read once, while the scene is being built, and shows 0 when none is saved. No
  // pointer to this label is kept, so a later change shows only when the scene is built again.
  Label(Obj(e, "BestValue", &best, {76, 0}),
        std::to_string(e.PlayerPrefs().GetInt(keys::HighScore, 0)), 34, kWhite, {150, 40})
      .align = Text::Align::Left;

  // The ninja clings to the title's wall, breathing.
  GameObject& hero = Obj(e, "Hero", &menu, {0, 190});
  // The picture is a child of Hero so that two clips can run together: the menu's intro moves Hero
  // up while the breathing clip stretches only the ninja.
  GameObject& ninja = Obj(e, "Ninja", &hero);
  AddImage(ninja, art.ninjaWall, {230, 230});
  auto breathe = Clip("Breathe", 1.6f, true);
  breathe->Track("", AnimProp::ScaleY, {{0, 1}, {0.8f, 1.04f}, {1.6f, 1}});
  Animate(ninja, {breathe});

  Button& start = ActionButton(e, "StartGame", menu, {0, -20}, art.iconPlay, {200, 206}, home);
  auto pulse = Clip("Pulse", 1.2f, true);
  pulse->Track("", AnimProp::ScaleUniform, {{0, 1}, {0.6f, 1.06f}, {1.2f, 1}});
  Animate(start.GetGameObject(), {pulse});
  LocalLabel(e, "PlayText", menu, {0, -142}, text::kPlay, 44, kWhite, {400, 56});

  // Three pills 218 wide stand 228 apart, which leaves gaps of 10 and puts the outer edges at 337
  // either side of the centre, inside the canvas's 360. There is little room to widen them.
  const Vec3 pill{218, 82, 0};
  PillButton(e, "OpenSetting", menu, {-228, -236}, art.buttonAlt, pill, text::kSettings, 24, home);
  Button& shop =
      PillButton(e, "OnShopOpen", menu, {0, -236}, art.button, pill, text::kShop, 26, home);
  shop.Bind(panels, "OpenShop");  // the shop panel itself is the scene's to open
  home.ShopButton = &shop.GetGameObject();
  PillButton(e, "OnfoOpemHere", menu, {228, -236}, art.buttonAlt, pill, text::kHowToPlay, 24, home);

  BuildBoostLevels(e, menu, art);

  // Built empty; HomeController is given the label to write the version into.
  Text& version =
      Label(Obj(e, "Version", &menu, {-200, 610}), "", 22, Color{1, 1, 1, 0.7f}, {300, 30});
  version.align = Text::Align::Left;
  version.bold = false;
  home.versionText = &version;
  home.HomePopUp = &menu;
}

// ---- the info panels

Text& StoryLabel(Engine& e, GameObject& card) {
  // Shared by both how-to cards so that they look alike. It leaves localising to the caller,
  // because the menu's card must hold that back until its story has been typed.
  Text& story = Label(Obj(e, "Story", &card, {0, 10}), text::kStory[0], 32, kInk, {480, 520});
  story.bold = false;
  story.align = Text::Align::Left;
  return story;
}

// The very first press of start shows how to play; its start button runs.
void BuildFirstInfo(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home) {
  // This card has no close button; the pill that starts the game is the only button on it. It
  // calls the same StartGame handler as the menu's round button, so HomeController has to tell the
  // first press from the second.
  GameObject* card = nullptr;
  GameObject& panel = Panel(e, "InfoPanel", canvas, art, {580, 860}, card);
  LocalLabel(e, "Title", *card, {0, 340}, text::kHowToPlay, 46, kInk, {460, 64});
  Localise(StoryLabel(e, *card), text::kStory);
  PillButton(e, "StartGame", *card, {0, -320}, art.button, {300, 113}, text::kPlay, 40, home);
  home.InfoPanel = &panel;
}

// The menu's info panel types its story out the first time it opens.
void BuildMenuInfo(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home,
                   HomePanels& panels, bool keyboard) {
  GameObject* card = nullptr;
  GameObject& panel = Panel(e, "InfoPanel1", canvas, art, {580, 860}, card);
  LocalLabel(e, "Title", *card, {0, 340}, text::kHowToPlay, 46, kInk, {460, 64});
  Text& story = StoryLabel(e, *card);
  // The language component and the typewriter both work on this one label. Left enabled, the
  // language component could put the full story in place while it is still being typed.
  LanguageController& language = Localise(story, text::kStory);
  language.SetEnabled(false);  // HomePanels hands the label over once the story is typed
  story.GetGameObject().AddComponent<TypeWriter>();
  panels.Story = &story;
  panels.StoryLanguage = &language;
  CloseButton(e, "InfoCloseHere", *card, {240, 380}, art, home);
  // The extra text fits under the story: the story's box ends at 10 - 260 = -250 and this one
  // starts at -335 + 60 = -275. Without a keyboard the card simply leaves that space empty.
  if (keyboard) {
    Text& keys = LocalLabel(e, "Keys", *card, {0, -335}, text::kKeys, 22, kSoftInk, {480, 120});
    keys.bold = false;
    keys.align = Text::Align::Left;
  }
  home.InfoPanel1 = &panel;
}

// ---- settings, avatar and language

void BuildSettings(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home) {
  GameObject* card = nullptr;
  GameObject& panel = Panel(e, "SettingPopUp", canvas, art, {600, 860}, card);
  LocalLabel(e, "Title", *card, {0, 340}, text::kSettings, 52, kInk, {480, 70});
  CloseButton(e, "CloseSetting", *card, {250, 380}, art, home);

  // The avatar is its own button into the avatar choice.
  Button& avatar =
      ActionButton(e, "OpenProfilePop", *card, {-150, 190}, art.avatars[0], {160, 160}, home);
  // Relies on ActionButton putting the image on the same object as the button, as the toggles and
  // the privacy link below also do. The first avatar is just the starting picture.
  home.PlayerProfileImage = avatar.GetGameObject().GetComponent<UiImage>();
  LocalLabel(e, "AvatarText", *card, {-150, 88}, text::kAvatar, 22, kSoftInk, {200, 30});
  LocalLabel(e, "NameText", *card, {90, 250}, text::kName, 24, kSoftInk, {280, 32}).align =
      Text::Align::Left;
  AddImage(Obj(e, "NamePlate", card, {90, 196}), art.white, {280, 72}, Color{1, 1, 1, 0.9f});
  GameObject& nameGo = Obj(e, "PlayerName", card, {90, 196});
  auto& name = nameGo.AddComponent<InputField>();
  name.size = {280, 72};
  name.placeholder = text::kYourName[0];
  auto& placeholder = nameGo.AddComponent<LanguageController>();
  // The field has no separate label to pass to Localise, so the strings are copied in by hand.
  // std::copy checks no bounds: MyStrings must have room for every entry of kYourName.
  std::copy(text::kYourName.begin(), text::kYourName.end(), placeholder.MyStrings.begin());
  // UTF-8 needs at most four bytes for a character, so this limit never stops a name of the
  // permitted length. A limit of one byte per character would stop a Cyrillic name halfway, since
  // each of its letters takes two.
  name.characterLimit = 4 * HomeController::kMaxNameLength;  // bytes; cut to characters on close
  home.PlayerName = &name;

  struct Toggle {
    const char* op;
    const SpriteRef& on;
    const Localised& caption;
  };
  const Toggle toggles[] = {{"OnSoundTap", art.iconSound, text::kSound},
                            {"OnMusicTap", art.iconMusic, text::kMusic},
                            {"OnHapticTap", art.iconHaptics, text::kHaptics}};
  // Runs parallel to toggles: the image of toggle i is stored through pointer i. Reordering one
  // list without the other would leave HomeController changing the wrong icon.
  Ref<UiImage>* images[] = {&home.SoundImage, &home.MusicImage, &home.HapticImage};
  for (int i = 0; i < 3; ++i) {
    const float x = -170.0f + 170.0f * static_cast<float>(i);
    Button& b = ActionButton(e, toggles[i].op, *card, {x, 0}, toggles[i].on, {120, 124}, home);
    *images[i] = b.GetGameObject().GetComponent<UiImage>();
    LocalLabel(e, "Text", b.GetGameObject(), {0, -86}, toggles[i].caption, 24, kSoftInk, {170, 30});
  }
  // The buttons are built with their "on" pictures whatever the saved settings are; the controller
  // gets both pictures of each pair so that it can show the real state.
  home.OnSound = art.iconSound;
  home.OffSound = art.iconSoundOff;
  home.OnMusic = art.iconMusic;
  home.OffMusic = art.iconMusicOff;
  home.OnHaptic = art.iconHaptics;
  home.OffHaptic = art.iconHapticsOff;

  PillButton(e, "OpenLangPop", *card, {0, -190}, art.buttonAlt, {320, 113}, text::kLanguage, 36,
             home);
  Button& privacy =
      ActionButton(e, "OnPrivacyPolicy", *card, {0, -320}, art.white, {360, 50}, home);
  // A fully transparent image: the link looks like plain text yet keeps a press area of 360 x 50.
  privacy.GetGameObject().GetComponent<UiImage>()->color = Color{1, 1, 1, 0};
  LocalLabel(e, "Text", privacy.GetGameObject(), {0, 0}, text::kPrivacy, 26, Color::Hex(0x2F6FD6),
             {360, 40})
      .bold = false;
  home.PrivacyPolicyLink = kPrivacyPolicyLink;
  home.SettingPopUp = &panel;
}

void BuildProfile(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home) {
  GameObject* card = nullptr;
  GameObject& panel = Panel(e, "ProfilePopUp", canvas, art, {600, 640}, card);
  LocalLabel(e, "Title", *card, {0, 230}, text::kYourNinja, 52, kInk, {480, 70});
  CloseButton(e, "CloseProfilePop", *card, {250, 270}, art, home);
  GameObject& grid = Obj(e, "Avatars", card, {0, -40});
  for (int i = 0; i < art::kAvatarCount; ++i) {
    // Four to a row: avatar 5 falls in column 1 of the second row, at (-66, -90). There are only
    // two rows, so a ninth avatar would cover the fifth.
    const float x = -198.0f + 132.0f * static_cast<float>(i % 4), y = i < 4 ? 80.0f : -90.0f;
    // All avatars call the same handler, so what tells them apart is this name, the zero-based
    // index, and their order. AllProfiles and ProfilePics are filled in that same order and have
    // to stay in step.
    GameObject& b = Obj(e, std::to_string(i), &grid, {x, y});
    AddImage(b, art.avatars[static_cast<size_t>(i)], {120, 120});
    auto& button = b.AddComponent<Button>();
    button.size = {120, 120};
    button.Bind(home, "OnProfileSelect");
    GameObject& marker = Obj(e, "Marker", &b);  // child 0: the choice
    // Larger than the avatar by 18 units, so a rim of 9 shows around the chosen one. It starts
    // hidden on every avatar, and no choice is marked here.
    AddImage(marker, art.avatarMarker, {138, 138});
    marker.SetActive(false);
    home.AllProfiles.push_back(&b);
    home.ProfilePics.push_back(art.avatars[static_cast<size_t>(i)]);
  }
  home.ProfilePopUp = &panel;
}

void BuildLanguages(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home) {
  GameObject* card = nullptr;
  GameObject& panel = Panel(e, "LanguagePopUp", canvas, art, {600, 860}, card);
  LocalLabel(e, "Title", *card, {0, 340}, text::kLanguage, 52, kInk, {480, 70});
  CloseButton(e, "CloseLangPop", *card, {250, 380}, art, home);
  // Siblings in the order of kLanguageNames: a button's position is its index.
  GameObject& list = Obj(e, "Languages", card, {0, -30});
  // Six buttons run from y 250 down to -250 in steps of 100, their exact height, so they touch
  // without overlapping. Put nothing else under the list, as an extra child would shift the
  // positions that serve as indices.
  for (int i = 0; i < kLanguageCount; ++i) {
    const Vec3 size{340, 100, 0};
    GameObject& b = Obj(e, "OnLanguageSelect", &list, {0, 250 - 100.0f * static_cast<float>(i)});
    AddImage(b, art.buttonAlt, size);
    auto& lang = b.AddComponent<LangButton>();
    lang.SelectedBtn = art.button;
    lang.UnSelectedBtn = art.buttonAlt;
    auto& button = b.AddComponent<Button>();
    button.size = size;
    // The press goes to the LangButton on the same object, not to HomeController, which only gets
    // the list of buttons.
    button.Bind(lang, "OnLanguageSelect");
    // Each name in its own language, whatever the language chosen.
    const char* n = kLanguageNames[static_cast<size_t>(i)];
    Localise(Label(Obj(e, "Text", &b, {0, 5}), n, 36, kWhite, {300, 56}), {n, n, n, n, n, n});
    home.AllLanguageButtons.push_back(&b);
  }
  home.LanguagePopUp = &panel;
}

// ---- the shop

void BuildShopItem(Engine& e, GameObject& page, int index, Vec3 pos, const art::ArtKit& art) {
  // The index counts from 0 but the object's name counts from 1: index 2 becomes "3". The names
  // are the background numbers the shop uses.
  GameObject& item = Obj(e, std::to_string(index + 1), &page, pos);
  auto& shop = item.AddComponent<ShopItem>();
  shop.AdsCounts = kAdsCounts[index];
  // White and 12 units larger than the thumbnail both ways, so it shows as a border 6 units wide.
  AddImage(Obj(e, "Frame", &item, {0, 44}), art.white, {162, 278}, Color{1, 1, 1, 0.95f});
  AddImage(Obj(e, "Thumbnail", &item, {0, 44}),
           art.backgrounds[static_cast<size_t>(index)].thumbnail, {150, 266});

  const Vec3 size{220, 80, 0};
  const Vec3 at{0, -138, 0};
  // All three buttons stand on the same spot, so only one should be active at a time. None is
  // hidden here; ShopItem receives all three, and op serves as both the object's name and the
  // handler's name on it.
  auto itemButton = [&](const char* op, const SpriteRef& pill) -> GameObject& {
    GameObject& go = Obj(e, op, &item, at);
    AddImage(go, pill, size);
    auto& b = go.AddComponent<Button>();
    b.size = size;
    b.Bind(shop, op);
    return go;
  };
  GameObject& selected = itemButton("SelectHere", art.buttonAlt);
  LocalLabel(e, "Text", selected, {0, 4}, text::kInUse, 30, kWhite, {200, 44});
  GameObject& use = itemButton("UsHere", art.button);
  LocalLabel(e, "Text", use, {0, 4}, text::kUse, 32, kWhite, {200, 44});
  GameObject& ad = itemButton("ShowAdToUnlock", art.button);
  GameObject& tag = Obj(e, "AdTag", &ad, {-56, 4});
  AddImage(tag, art.white, {62, 34}, Color::Hex(0x2E7DDB));
  LocalLabel(e, "Text", tag, {0, 0}, text::kAd, 20, kWhite, {62, 30});
  shop.AdStatusText = &Label(Obj(e, "AdStatus", &ad, {30, 4}), "", 30, kWhite, {120, 44});
  shop.SelectedButton = &selected;
  shop.UseButton = &use;
  shop.AdButton = &ad;
}

void BuildShop(Engine& e, GameObject& canvas, const art::ArtKit& art, HomeController& home,
               HomePanels& panels) {
  GameObject* card = nullptr;
  GameObject& panel = Panel(e, "ShopPanel", canvas, art, {660, 1060}, card);
  LocalLabel(e, "Title", *card, {0, 450}, text::kBackgrounds, 52, kInk, {520, 70});
  CloseButton(e, "CloseShop", *card, {280, 480}, art, panels);

  GameObject& view = Obj(e, "ScrollView", card, {0, 20});
  auto& snap = view.AddComponent<ScrollSnapRect>();  // before the scroll view: it takes the drags
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.size = {560, 760, 0};
  scroll.horizontal = true;
  scroll.vertical = false;
  GameObject& content = Obj(e, "Content", &view);
  // Content spans the pages but must not catch the pointer itself, so its widget is excluded from
  // hit tests.
  content.AddComponent<Widget>().raycastTarget = false;
  scroll.content = &content;

  // Page 0: "1" to "4" in two rows; page 1: "5" and "6".
  const Vec3 slots[] = {{-140, 190}, {140, 190}, {-140, -190}, {140, -190}};
  // Page 1, slot 1 gives index 5, the background "6"; the next index, 6, ends the loop before it
  // can read past kAdsCounts or the art. Page 1 is flattened to one centred row, which works for
  // two items only: a third would take slot 2 and land on the first.
  for (int p = 0; p < 2; ++p) {
    GameObject& page = Obj(e, "Page" + std::to_string(p + 1), &content);
    for (int k = 0; k < 4; ++k) {
      const int index = p * 4 + k;
      if (index >= art::kBackgroundCount) break;
      Vec3 at = slots[k];
      if (p == 1) at.y = 0;
      BuildShopItem(e, page, index, at, art);
    }
  }

  GameObject& nav = Obj(e, "Pages", card, {0, -432});
  const Vec3 step{110, 70, 0};
  // No handler is bound here, unlike the other buttons; they are handed to ScrollSnapRect as its
  // previous and next buttons.
  auto navButton = [&](const char* name, float x, const char* arrow) -> GameObject& {
    GameObject& go = Obj(e, name, &nav, {x, 0});
    AddImage(go, art.buttonAlt, step);
    go.AddComponent<Button>().size = step;
    Label(Obj(e, "Text", &go, {0, 4}), arrow, 40, kWhite, {80, 50});
    return go;
  };
  snap.prevButton = &navButton("PreviousScreen", -200, "<");
  snap.nextButton = &navButton("NextScreen", 200, ">");
  GameObject& icons = Obj(e, "PageIcons", &nav);
  // One dot per page, in page order, at x -24 and 24. The count has to follow the number of pages
  // built above.
  for (int p = 0; p < 2; ++p)
    AddImage(
        Obj(e, "Icon" + std::to_string(p), &icons, {-24.0f + 48.0f * static_cast<float>(p), 0}),
        art.pageDot, {28, 28});
  snap.pageSelectionIcons = &icons;
  snap.selectedPage = art.pageDotOn;
  snap.unselectedPage = art.pageDot;

  GameObject& bar = Obj(e, "Scrollbar", card, {304, 20});
  AddImage(bar, art.white, {12, 560}, Color{kInk.r, kInk.g, kInk.b, 0.18f});
  auto& sb = bar.AddComponent<Scrollbar>();
  sb.size = {12, 560, 0};
  sb.vertical = true;
  // A third of the bar, one part for each row of backgrounds: about 187 of its 560 units. A
  // seventh background would need a fourth row and a smaller handle.
  sb.handleSize = 1.0f / 3;
  sb.raycastTarget = false;  // a marker of the row in use, not a handle to drag
  home.sb = &sb;
  panels.ShopPanel = &panel;
}

}  // namespace

// Both controllers must exist before any builder runs, since the builders bind buttons to them and
// fill their fields. The order of the calls also sets the layers on the canvas: backdrop first,
// then the menu, then the panels that open over it.
void BuildHome(Engine& e, const Content& content) {
  const art::ArtKit& art = ArtOf(content);
  const sound::SoundKit& sound = SoundOf(content);
  GameObject& cam = Obj(e, "Main Camera", nullptr, {0, 0, -10});
  cam.SetTag("MainCamera");
  Camera& camera = cam.AddComponent<Camera>();
  cam.AddComponent<AudioListener>();
  cam.AddComponent<AListener>();  // the home music stops under an advert

  EnsureVibrationController(e);

  GameObject& root = Obj(e, "HomeController");
  auto& home = root.AddComponent<HomeController>();
  auto& panels = root.AddComponent<HomePanels>();
  // A missing track leaves the list empty rather than holding a null clip.
  if (sound.homeMusic) home.musicClip.push_back(sound.homeMusic);
  home.ButtonClip = sound.button;

  GameObject& canvas = Obj(e, "Canvas");
  canvas.AddComponent<Canvas>(0);
  BuildBackdrop(e, canvas, art, camera, panels);
  BuildMenu(e, canvas, art, home, panels);
  BuildFirstInfo(e, canvas, art, home);
  BuildMenuInfo(e, canvas, art, home, panels, content.keyboard);
  BuildSettings(e, canvas, art, home);
  BuildProfile(e, canvas, art, home);
  BuildLanguages(e, canvas, art, home);
  BuildShop(e, canvas, art, home, panels);
  // Added last so that the ring lies over the menu and every panel; without a keyboard it isn't
  // created at all.
  if (content.keyboard) AddFocusRing(e, canvas, art.white, Color::Hex(0xFFD54A));
}

}  // namespace tw
