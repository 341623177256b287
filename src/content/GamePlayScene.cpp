#include "content/GamePlayScene.h"

#include <array>
#include <span>
#include <string>

#include "content/Builders.h"
#include "content/GamePlayTemplates.h"
#include "content/Kits.h"
#include "content/Languages.h"
#include "content/Particles.h"
#include "content/SharedTexts.h"
#include "game/audio/GamePlaySoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/hazards/BoostController.h"
#include "game/hazards/BoostKinds.h"
#include "game/hazards/BoostLevels.h"
#include "game/hazards/FirstRewardOption.h"
#include "game/hazards/HighScoreManage.h"
#include "game/run/AutoPlayer.h"
#include "game/run/CameraFollower.h"
#include "game/run/CountDownAnim.h"
#include "game/run/GameManager.h"
#include "game/run/MyFollower.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/ParallaxBG.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/run/PrefKeys.h"
#include "game/run/SelectedBackground.h"
#include "game/screens/AListener.h"
#include "game/screens/PauseKey.h"
#include "game/screens/UIManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/overlay.h"

// How the run is tuned, and why.
//
// Physics step: the engine's 0.02 s. Every rule of the climb is per step, so
// this sets the pace: the ramp adds 0.000335 per step, 0.01675 units/s every
// second of play.
//
// Climb 4.0 units/s and leap 12.5 units/s at the start. A leap across the 3.8
// between the wall positions takes 0.3 s and climbs 1.2 units, long enough to
// be sure of being in the air as a squirrel comes by, short enough to dodge a
// roof seen 2 s ahead (hazards are placed 10 above the player). With the ramp
// the first 600 points (squirrels and roofs only) take about 15 s at 4-4.25
// units/s; 6000 points, where all six hazards are in play, come after about
// two minutes at 6 units/s, 8500 (the third spike) after 2.7 minutes at 6.7,
// and above 7.65 (3.6 minutes) birds attack faster, squirrels sprint and the
// leap snaps to 17.25.
//
// First hazard: IncreasingInt -40 against TargetInt 100 puts the first turn
// 142 steps (2.8 s) after play opens, so a new player gets a few calm leaps
// before the first squirrel reaches it another 2.5 s later; afterwards turns
// come every 1 to 3 s.
//
// Countdown: one beat every 0.8 s, the start label 1 s, 3.4 s in all, which
// every revive repeats, so it is kept brisk.

namespace tw {

using namespace build;

namespace {

// The art kit lists its boost pictures and colours in the order of BoostKind.
static_assert(art::kBoostKinds == kBoostKindCount);

constexpr Color kInk = Color::Hex(0x1A1530);
// Dark glass behind labels over the sky; it tints the pill-shaped button picture.
constexpr Color kPlate{0.1f, 0.08f, 0.2f, 0.5f};
constexpr Color kWhite = Color::White();
constexpr const Localised& kBestWords = txt::kBest;

// The beat of the countdown label: "3" pops in, then three beats each call
// "SwitchText" (to "2", "1" and the start label) and pop the new text. The
// animator restarts whenever the countdown panel is shown again; the labels'
// visibility is keyed to the same beats, so a countdown shown again after a
// revive starts from "3" whatever the last one left switched off.
ClipPtr CountdownClip() {
  const float b = tuning::kCountdownBeat;
  auto c = Clip("Beat", 3 * b + 1.0f, false);
  std::vector<AnimKey> pop;
  for (int i = 0; i < 3; ++i) {
    float t = static_cast<float>(i) * b;
    pop.insert(pop.end(),
               {{t, 1.7f}, {t + 0.16f, 0.95f}, {t + 0.26f, 1.0f}, {t + b - 0.02f, 1.0f}});
  }
  c->Track("", AnimProp::ScaleUniform, std::move(pop));
  c->Track("", AnimProp::GraphicEnabled, {{0, 1}, {3 * b, 0}}, true);
  c->Track("StartText", AnimProp::GraphicEnabled, {{0, 0}, {3 * b, 1}}, true);
  c->Track("StartText", AnimProp::ScaleUniform,
           {{3 * b, 0.4f}, {3 * b + 0.18f, 1.2f}, {3 * b + 0.3f, 1.0f}});
  for (int i = 1; i <= 3; ++i) c->Event(static_cast<float>(i) * b, "SwitchText");
  return c;
}

// The overlay's bar slides down from above the screen when play opens.
ClipPtr TopperClip() {
  auto c = Clip("SlideIn", 0.4f, false);
  c->Track("Bar", AnimProp::PosY, {{0, 760}, {0.28f, 548}, {0.4f, 560}});
  return c;
}

ClipPtr Loop(const char* name, AnimProp prop, std::vector<AnimKey> keys) {
  auto c = Clip(name, keys.back().time, true);
  c->Track("", prop, std::move(keys));
  return c;
}

ClipPtr Flash(float from, float to, float seconds, float alpha) {
  auto c = Clip("Flash", seconds, false);
  c->Track("", AnimProp::ScaleUniform, {{0, from}, {seconds, to}});
  c->Track("", AnimProp::Alpha, {{0, alpha}, {seconds, 0}});
  return c;
}

// A card popping in whenever its panel is shown (deactivation resets it).
ClipPtr PopIn() {
  auto c = Clip("PopIn", 0.25f, false);
  c->Track("", AnimProp::ScaleUniform, {{0, 0.6f}, {0.16f, 1.06f}, {0.25f, 1.0f}});
  return c;
}

// The first-reward offer runs in slow motion, so its card pops in and out
// within the 0.7 s of game time it lasts: a quarter of a second of real time
// each way.
ClipPtr OfferInOut() {
  const float slow = FirstRewardOption::kSlowMotionTimeScale;
  const float show = FirstRewardOption::kShowSeconds;
  auto c = Clip("InOut", show, false);
  c->Track("Card", AnimProp::ScaleUniform,
           {{0, 0.6f},
            {0.16f * slow, 1.06f},
            {0.25f * slow, 1.0f},
            {show - 0.25f * slow, 1.0f},
            {show, 0.2f}});
  return c;
}

constexpr float kShade = 0.62f;  // of the shade under a panel's card

ClipPtr FadeIn() {
  auto fade = Clip("FadeIn", 0.2f, false);
  fade->Track("", AnimProp::Alpha, {{0, 0}, {0.2f, kShade}});
  return fade;
}

}  // namespace

// The scene's own animation clips, shared by every load (a clip is never
// changed once made).
struct GamePlayParts::Clips {
  ClipPtr climb =
      Loop("Climb", AnimProp::ScaleY, {{0, 1}, {0.1f, 0.93f}, {0.2f, 1}, {0.3f, 0.96f}, {0.4f, 1}});
  ClipPtr spin = Loop("Spin", AnimProp::RotZ, {{0, 0}, {0.3f, -360}});
  ClipPtr tumble = Loop("Tumble", AnimProp::RotZ, {{0, -10}, {0.35f, 25}, {0.7f, -10}});
  ClipPtr shieldGain = Flash(0.4f, 1.4f, 0.45f, 0.9f);
  ClipPtr shieldLoss = Flash(1.0f, 2.0f, 0.4f, 0.8f);
  ClipPtr breathe = Loop("Breathe", AnimProp::ScaleUniform, {{0, 1}, {0.6f, 1.07f}, {1.2f, 1}});
  ClipPtr countdown = CountdownClip();
  ClipPtr topper = TopperClip();
  ClipPtr popIn = PopIn();
  ClipPtr fadeIn = FadeIn();
  ClipPtr ring = Flash(0.3f, 2.4f, 0.5f, 0.9f);
  ClipPtr bigRing = Flash(0.3f, 3.6f, 0.5f, 0.9f);
  ClipPtr shine = Loop("Shine", AnimProp::ScaleY, {{0, 1}, {0.5f, 1.25f}, {1.0f, 1}});
  ClipPtr pulse = Loop("Pulse", AnimProp::ScaleX, {{0, 1}, {0.15f, 1.12f}, {0.3f, 1}});
  ClipPtr offerInOut = OfferInOut();
};

namespace {

using SceneClips = GamePlayParts::Clips;

// The little tag on a button that costs an advert.
void AdTag(Engine& e, GameObject& parent, Vec3 pos, Color color, const art::ArtKit& art) {
  GameObject& tag = Obj(e, "AdTag", &parent, pos);
  AddImage(tag, art.white, {72, 26}, color);
  LocalLabel(Obj(e, "AdText", &tag), {"AD", "AD", "PUB", "AD", "AD", "РЕКЛ."}, 20, kWhite,
             {72, 26});
}

// ---- the world

GameObject& BuildCamera(Engine& e) {
  GameObject& cam = Obj(e, "Main Camera", nullptr, {0, tuning::kPlayerStartY + 1.2f, -10});
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = tuning::kCameraHalfHeight;  // the clear colour is the background's sky
  cam.AddComponent<AudioListener>();
  cam.AddComponent<AListener>();  // the run is silent while an advert plays
  return cam;
}

// Six layers, far to near, as siblings: ParallaxBG takes each one's position
// among its siblings as its lag.
void BuildBackdrop(Engine& e, GameManager& gm, const art::ArtKit& art) {
  GameObject& backdrop = Obj(e, "Backdrop");
  Ref<SpriteRenderer>* layers[] = {&gm.Sprite1, &gm.Sprite2, &gm.Sprite3,
                                   &gm.Sprite4, &gm.Sprite5, &gm.Sprite6};
  GameManager::PerBackground<SpriteRef>* pictures[] = {&gm.Bg1, &gm.Bg2, &gm.Bg3,
                                                       &gm.Bg4, &gm.Bg5, &gm.Bg6};
  for (int k = 0; k < art::kLayerCount; ++k) {
    GameObject& layer =
        Obj(e, "Layer" + std::to_string(k + 1), &backdrop, {0, tuning::kPlayerStartY + 1.2f});
    *layers[k] = &AddSprite(layer, nullptr, order::kBackdrop + k);
    layer.AddComponent<ParallaxBG>();
    for (const art::Background& bg : art.backgrounds)
      pictures[k]->push_back(bg.layers[static_cast<size_t>(k)]);
  }
  for (const art::Background& bg : art.backgrounds) {
    gm.SkyColor.push_back(bg.sky);
    gm.FootColor.push_back(bg.ground);
  }
}

// Below the ground strip, down to the bottom of the first view: plain earth
// in the colour of the strip's lower edge under the chosen background's tint
// (the run controller tints only the strip itself).
void BuildDeepGround(Engine& e, GameObject& ground, const art::ArtKit& art, Prefs& prefs) {
  Color tint = art.backgrounds[static_cast<size_t>(SelectedBackground(prefs) - 1)].ground;
  if (art.ground) {
    const Color base = art.groundBase;
    tint = {tint.r * base.r, tint.g * base.g, tint.b * base.b, 1};
  }
  const float below = art.ground ? art.ground->HeightUnits() * art.ground->pivotY : 0;
  const float depth = 8;
  Rect(Obj(e, "Deep", &ground, {0, -below - depth / 2 + 0.02f}), art.white, {12, depth},
       order::kGround, tint);
}

// The player: the controller's object climbs (and carries the "Player" tag:
// the score, the camera and every hazard measure its height, and it stays in
// the middle of the shaft); its first child, the ninja, leaps between the walls.
struct PlayerParts {
  GameObject* root = nullptr;
  GameObject* ninja = nullptr;
};

PlayerParts BuildPlayer(Engine& e, const art::ArtKit& art, const SceneClips& clips) {
  GameObject& root = Obj(e, "Player", nullptr, {0, tuning::kPlayerStartY});
  root.SetTag("Player");
  auto& pc = root.AddComponent<PlayerController>();
  pc.UpwardSpeed = tuning::kStartClimbSpeed;
  pc.SwitchSpeed = tuning::kStartLeapSpeed;

  GameObject& ninja = Obj(e, "PlayerObj", &root, {-PlayerController::kWallX, 0});
  AddSprite(ninja, art.ninjaWall, order::kPlayer);
  // A climbing pulse, switched on when play opens and off when the ninja falls.
  Animate(ninja, {clips.climb}, false);
  // The figure's body lies 0.2 towards its wall from the sprite's centre.
  Box(ninja, {0.6f, 0.95f}, {-0.2f, 0});

  // Children by position: 0 in the air, 1 falling, 2 to 4 further poses that
  // a fall and a revive hide, then the shield's children. The shield must stay
  // out of 2 to 4: a fall hiding the bubble itself would skip the loss effect
  // and leave the shield button off for the rest of the run.
  GameObject& air = Obj(e, "InAir", &ninja);
  AddSprite(air, art.ninjaLeap, order::kPlayer);
  Animate(air, {clips.spin});
  air.SetActive(false);
  GameObject& falling = Obj(e, "Falling", &ninja);
  AddSprite(falling, art.ninjaFall, order::kPlayer);
  Animate(falling, {clips.tumble});
  falling.SetActive(false);
  // No further poses yet: empty slots, hidden.
  for (int k = 2; k <= 4; ++k) Obj(e, "Pose" + std::to_string(k), &ninja).SetActive(false);
  GameObject& gain = Obj(e, "ShildStart", &ninja, {-0.2f, 0});
  AddSprite(gain, art.shieldBubble, order::kBubble, art.shieldColor);
  Animate(gain, {clips.shieldGain});
  gain.SetActive(false);
  GameObject& loss = Obj(e, "ShildEnd", &ninja, {-0.2f, 0});
  AddSprite(loss, art.shieldBubble, order::kBubble, Color{1, 1, 1, 1});
  Animate(loss, {clips.shieldLoss});
  loss.SetActive(false);
  GameObject& bubble = Obj(e, "ShildObj", &ninja, {-0.2f, 0});
  Animate(bubble, {clips.breathe});
  AddSprite(Obj(e, "Bubble", &bubble), art.shieldBubble,
            order::kBubble);  // grows to 2 during a boost
  bubble.SetActive(false);

  // The controller's second child, put out by the first fall: a soft light
  // around the climb.
  GameObject& light = Obj(e, "Glow", &root);
  Rect(light, art.footDust, {5.5f, 5.5f}, order::kBackdrop + art::kLayerCount,
       Color{1, 0.96f, 0.85f, 0.16f});
  return {&root, &ninja};
}

// The foot effect: dust in the colour of the last hazard beaten, with a second
// effect of sparks on its first child.
GameObject& BuildFootEffect(Engine& e, const art::ArtKit& art) {
  GameObject& foot = Obj(e, "FootParti");
  Emitter(foot, particles::kFootDust, art.footDust);
  Emitter(Obj(e, "Sparks", &foot), particles::kFootSparks, art.footDust);
  return foot;
}

// ---- the interface

struct Hud {
  Text* countdown = nullptr;
  Text* score = nullptr;
  GameObject* pips[art::kBoostKinds] = {};
  GameObject* pausePanel = nullptr;
  Button* pause = nullptr;
  Button* resume = nullptr;
  Button* shield = nullptr;
};

// The full-screen shade under a panel's card, fading in as the card pops.
void Dim(Engine& e, GameObject& panel, const art::ArtKit& art, const SceneClips& clips) {
  GameObject& dim = Obj(e, "Dim", &panel);
  AddImage(dim, art.white, {720, 1280}, Color{0.04f, 0.03f, 0.1f, kShade}).raycastTarget = true;
  Animate(dim, {clips.fadeIn});
}

// A pill button with its caption on top.
void PillButton(Engine& e, const char* op, GameObject& card, Vec3 pos, const SpriteRef& pill,
                const Localised& caption, Behaviour& target) {
  GameObject& b = ActionButton(e, op, card, pos, pill, {300, 113}, target).GetGameObject();
  LocalLabel(Obj(e, "Text", &b, {0, 5}), caption, 40, kWhite, {280, 60});
}

void BuildCountdown(Engine& e, GameObject& canvas, const art::ArtKit& art, Hud& hud,
                    const SceneClips& clips) {
  GameObject& panel = Obj(e, "CountDownPanel", &canvas);
  GameObject& label = Obj(e, "CountDownText", &panel, {0, 270});
  hud.countdown = &Label(label, "3", 240, kWhite, {400, 260});
  Animate(label, {clips.countdown});
  label.AddComponent<CountDownAnim>();
  GameObject& start = Obj(e, "StartText", &label);
  LocalLabel(start, {"CLIMB!", "¡SUBE!", "GRIMPE !", "KLETTERN!", "SUBA!", "ВВЕРХ!"}, 112,
             Color::Hex(0xFFD54A), {640, 140})
      .SetEnabled(false);

  // Above the ninja, who waits at the foot of the left wall.
  AddImage(Obj(e, "HintPlate", &panel, {0, 55}), art.buttonAlt, {640, 150}, kPlate);
  LocalLabel(Obj(e, "Hint", &panel, {0, 80}),
             {"Tap to leap to the other wall", "Toca para saltar a la otra pared",
              "Touchez pour sauter sur l'autre mur", "Tippe, um zur anderen Wand zu springen",
              "Toque para saltar para a outra parede", "Коснись, чтобы прыгнуть к другой стене"},
             34, kWhite, {620, 50});
  LocalLabel(Obj(e, "Hint2", &panel, {0, 28}),
             {"Hit critters and spikes in mid-leap", "Golpea bichos y púas en pleno salto",
              "Frappez bestioles et pointes en plein saut", "Triff Tiere und Stacheln im Sprung",
              "Acerte bichos e espinhos em pleno salto", "Сбивай зверьков и шипы в прыжке"},
             28, Color{1, 1, 1, 0.8f}, {620, 40});
}

void BuildScore(Engine& e, GameObject& canvas, const art::ArtKit& art, Prefs& prefs, Hud& hud) {
  AddImage(Obj(e, "ScorePlate", &canvas, {0, 548}), art.buttonAlt, {290, 140}, kPlate);
  hud.score = &Label(Obj(e, "ScoreText", &canvas, {0, 560}), "0", 92, kWhite, {250, 100});
  const Color soft{1, 1, 1, 0.8f};
  LocalLabel(Obj(e, "BestText", &canvas, {-131, 500}), kBestWords, 26, soft, {250, 30}).align =
      Text::Align::Right;
  Label(Obj(e, "BestValue", &canvas, {131, 500}), std::to_string(prefs.GetInt(keys::HighScore, 0)),
        26, soft, {250, 30})
      .align = Text::Align::Left;
}

// The in-run overlay: pause on the left, the shield-by-advert button on the
// right, sliding in when play opens.
void BuildTopper(Engine& e, GameObject& canvas, const art::ArtKit& art, UIManager& ui, Hud& hud,
                 const SceneClips& clips) {
  GameObject& topper = Obj(e, "Topper", &canvas);
  Animate(topper, {clips.topper}, false);
  GameObject& bar = Obj(e, "Bar", &topper, {0, 760});  // off the top until it slides in
  hud.pause = &ActionButton(e, "OnPause", bar, {-282, 0}, art.iconPause, {100, 103}, ui);
  hud.shield = &ActionButton(e, "OnShield", bar, {282, 0}, art.shieldPickup, {112, 112}, ui);
  AdTag(e, hud.shield->GetGameObject(), {0, -66}, Color::Hex(0xF2771E), art);
}

// Progress towards a boost: three slots at the bottom; each kind lights its
// own pips in them (only one kind counts at a time).
void BuildBoostMeter(Engine& e, GameObject& canvas, const art::ArtKit& art, Hud& hud) {
  // Clear of the banner strip at the foot of the screen, which would hide it.
  GameObject& meter =
      Obj(e, "BoostMeter", &canvas, {0, -kCanvasHeight / 2 + OverlayCard::kBannerHeight + 64});
  AddImage(Obj(e, "MeterPlate", &meter), art.buttonAlt, {270, 96}, kPlate);
  const float xs[] = {-72, 0, 72};
  for (float x : xs)
    AddImage(Obj(e, "Slot", &meter, {x, 0}), art.footDust, {40, 40}, Color{1, 1, 1, 0.35f});
  const char* groups[] = {"SquirrelPips", "BirdPips", "SpikePips", "BombPips"};
  for (int k = 0; k < art::kBoostKinds; ++k) {
    GameObject& group = Obj(e, groups[k], &meter);
    for (int i = 0; i < 3; ++i)
      AddImage(Obj(e, "Pip" + std::to_string(i), &group, {xs[i], 0}),
               art.boostPip[static_cast<size_t>(k)], {62, 62});
    hud.pips[k] = &group;
  }
}

// The pause panel, hidden at the start (its being active is the pause): the
// four boost-level bars and the way back into the run.
void BuildPausePanel(Engine& e, GameObject& canvas, const art::ArtKit& art, UIManager& ui, Hud& hud,
                     const SceneClips& clips) {
  GameObject& panel = Obj(e, "PausePanel", &canvas);
  Dim(e, panel, art, clips);
  GameObject& card = Obj(e, "Card", &panel, {0, 30});
  AddImage(card, art.panel, {560, 760});
  Animate(card, {clips.popIn});
  LocalLabel(Obj(e, "Title", &card, {0, 300}),
             {"PAUSED", "PAUSA", "PAUSE", "PAUSE", "PAUSA", "ПАУЗА"}, 64, kInk, {500, 80});
  LocalLabel(Obj(e, "LevelsTitle", &card, {0, 222}),
             {"BOOST LEVELS", "NIVELES DE PODER", "NIVEAUX DES BONUS", "BOOST-STUFEN",
              "NÍVEIS DE PODER", "УРОВНИ УСИЛЕНИЙ"},
             28, Color{kInk.r, kInk.g, kInk.b, 0.7f}, {500, 36});
  for (int k = 0; k < art::kBoostKinds; ++k) {
    GameObject& bar = Obj(e, Slot(kBoostKinds[static_cast<size_t>(k)]).levelKey, &card,
                          {0, 150 - 80.0f * static_cast<float>(k)});
    auto& levels = bar.AddComponent<BoostLevels>();
    AddImage(Obj(e, "Icon", &bar, {-205, 0}), art.boostPip[static_cast<size_t>(k)], {58, 58});
    AddImage(Obj(e, "Frame", &bar, {0, 0}), art.progressFrame, {300, 40});
    UiImage& fill = AddImage(Obj(e, "Fill", &bar, {0, 0}), art.progressFill, {282, 24},
                             art.boostColors[static_cast<size_t>(k)]);
    fill.fill = UiImage::Fill::Horizontal;
    fill.SetFillAmount(0);
    levels.FillImg = &fill;
    LocalLabel(Obj(e, "LvTag", &bar, {180, 0}), {"LV", "NV", "NIV", "ST", "NV", "УР"}, 20, kInk,
               {44, 30});
    levels.lvText = &Label(Obj(e, "Lv", &bar, {216, 0}), "1", 36, kInk, {50, 44});
  }
  hud.resume = &ActionButton(e, "Continue", card, {0, -185}, art.button, {300, 113}, ui);
  LocalLabel(Obj(e, "ContinueText", &card, {0, -180}),
             {"CONTINUE", "CONTINUAR", "CONTINUER", "WEITER", "CONTINUAR", "ДАЛЬШЕ"}, 40, kWhite,
             {280, 60});
  ActionButton(e, "OnHome", card, {-70, -292}, art.iconHome, {92, 95}, ui);
  ActionButton(e, "Restart", card, {70, -292}, art.iconRetry, {92, 95}, ui);
  panel.SetActive(false);
  hud.pausePanel = &panel;
}

// The revive offer, hidden at the start: a ring that drains over five
// seconds around the countdown number, the advert and the way out.
void BuildSaveMePanel(Engine& e, GameObject& canvas, const art::ArtKit& art, UIManager& ui,
                      const SceneClips& clips) {
  GameObject& panel = Obj(e, "SaveMePanel", &canvas);
  Dim(e, panel, art, clips);
  GameObject& card = Obj(e, "Card", &panel, {0, 30});
  AddImage(card, art.panel, {560, 700});
  Animate(card, {clips.popIn});
  LocalLabel(Obj(e, "Title", &card, {0, 255}),
             {"SAVE ME?", "¿SALVARME?", "ME SAUVER ?", "RETTEN?", "ME SALVAR?", "СПАСТИСЬ?"}, 64,
             kInk, {500, 80});
  AddImage(Obj(e, "Ring", &card, {0, 40}), art.shieldBubble, {250, 250},
           Color{kInk.r, kInk.g, kInk.b, 0.25f});
  UiImage& fill =
      AddImage(Obj(e, "SaveFill", &card, {0, 40}), art.footDust, {250, 250}, Color::Hex(0xF2771E));
  fill.fill = UiImage::Fill::Radial360;
  ui.SaveFill = &fill;
  ui.CountDownText = &Label(Obj(e, "CountDownText", &card, {0, 40}), "5", 130, kWhite, {220, 160});
  PillButton(e, "WatchAdToRevive", card, {0, -160}, art.button,
             {"REVIVE", "REVIVIR", "REVIVRE", "WEITERLEBEN", "REVIVER", "ОЖИТЬ"}, ui);
  AdTag(e, card, {130, -125}, Color::Hex(0x2E7DDB), art);
  PillButton(e, "ReviveNoThanks", card, {0, -280}, art.buttonAlt,
             {"NO THANKS", "NO, GRACIAS", "NON MERCI", "NEIN DANKE", "AGORA NÃO", "НЕ НАДО"}, ui);
  panel.SetActive(false);
  ui.SaveMePanel = &panel;
}

// The fail screen, hidden at the start: the run's score, the best, the
// new-best marker, and the ways out.
void BuildFailedPanel(Engine& e, GameObject& canvas, const art::ArtKit& art, UIManager& ui,
                      const SceneClips& clips) {
  GameObject& panel = Obj(e, "FailedPanel", &canvas);
  Dim(e, panel, art, clips);
  GameObject& card = Obj(e, "Card", &panel, {0, 30});
  AddImage(card, art.panel, {560, 700});
  Animate(card, {clips.popIn});
  const Color soft{kInk.r, kInk.g, kInk.b, 0.7f};
  LocalLabel(
      Obj(e, "Title", &card, {0, 255}),
      {"GAME OVER", "FIN DEL JUEGO", "PARTIE FINIE", "SPIEL VORBEI", "FIM DE JOGO", "КОНЕЦ ИГРЫ"},
      64, kInk, {500, 80});
  LocalLabel(Obj(e, "ScoreTitle", &card, {0, 170}),
             {"SCORE", "PUNTOS", "SCORE", "PUNKTE", "PONTOS", "СЧЁТ"}, 30, soft, {400, 40});
  ui.CurrentScore = &Label(Obj(e, "CurrentScore", &card, {0, 100}), "0", 110, kInk, {460, 120});
  LocalLabel(Obj(e, "BestTitle", &card, {0, 10}), kBestWords, 30, soft, {400, 40});
  ui.HighScore = &Label(Obj(e, "HighScore", &card, {0, -40}), "0", 56, kInk, {400, 70});
  GameObject& best = Obj(e, "NewHighScoreText", &card, {0, -105});
  AddImage(best, art.white, {340, 46}, Color::Hex(0xF2771E));
  LocalLabel(Obj(e, "Text", &best),
             {"NEW BEST!", "¡NUEVO RÉCORD!", "NOUVEAU RECORD !", "NEUER REKORD!", "NOVO RECORDE!",
              "НОВЫЙ РЕКОРД!"},
             30, kWhite, {340, 46});
  Animate(best, {clips.popIn});
  best.SetActive(false);
  ui.NewHighScoreText = &best;
  PillButton(e, "Retry", card, {0, -200}, art.button,
             {"RETRY", "REINTENTAR", "REJOUER", "NOCHMAL", "DE NOVO", "ЕЩЁ РАЗ"}, ui);
  ActionButton(e, "Home", card, {0, -300}, art.iconHome, {92, 95}, ui);
  panel.SetActive(false);
  ui.FailedPanel = &panel;
}

// The first-reward offer, hidden at the start: one boost drawn at random and
// the advert that starts it. Everything the player sees hangs under the
// offer's own object, so that granting the boost (which hides that object)
// clears the screen at once although the panel itself goes only when its
// 0.7 s are up.
void BuildFirstRewardOption(Engine& e, GameObject& canvas, const art::ArtKit& art, GameManager& gm,
                            const SceneClips& clips) {
  GameObject& panel = Obj(e, "FirstRewardOptionObj", &canvas);
  // Clear of the middle of the screen, where a player taps to leap: only a
  // press meant for its own button may start the advert.
  GameObject& root = Obj(e, "FirstRewardOption", &panel, {0, 260});
  auto& offer = root.AddComponent<FirstRewardOption>();
  // The art kit lists its badges squirrel, bird, spike, bomb; the offer counts
  // bomb, spike, bird, squirrel.
  offer.AllBoosters = {art.boostPip[3], art.boostPip[2], art.boostPip[1], art.boostPip[0]};

  Animate(root, {clips.offerInOut});

  GameObject& card = Obj(e, "Card", &root);
  AddImage(card, art.panel, {470, 470});
  LocalLabel(Obj(e, "Title", &card, {0, 165}),
             {"START WITH A BOOST?", "¿EMPEZAR CON PODER?", "DÉPART AVEC BONUS ?",
              "MIT BOOST STARTEN?", "COMEÇAR COM PODER?", "СТАРТ С УСИЛЕНИЕМ?"},
             34, kInk, {430, 90});
  AddImage(Obj(e, "Halo", &card, {0, 30}), art.footDust, {220, 220}, Color::Hex(0xFFD54A));
  GameObject& icon = Obj(e, "BoostIcon", &card, {0, 30});
  icon.GetTransform().SetLocalScale(
      {2.4f, 2.4f, 1});  // the badge is drawn small; shown at its own size
  offer.MyImg = &AddImage(icon, art.boostPip[3], {56, 56});
  PillButton(e, "ShowRewardAd", card, {0, -140}, art.button,
             {"GET IT", "LO QUIERO", "JE PRENDS", "HOLEN", "QUERO", "ВЗЯТЬ"}, offer);
  AdTag(e, card, {130, -105}, Color::Hex(0x2E7DDB), art);
  panel.SetActive(false);
  gm.FirstRewardOptionObj = &panel;
}

// ---- the high-score marker

// One celebration burst, hidden until the marker switches it on.
GameObject& Burst(Engine& e, GameObject& marker, std::string name, Vec3 pos,
                  const SpriteRef& sprite, Color color, const ParticleSystem::Def& def) {
  GameObject& go = Obj(e, std::move(name), &marker, pos);
  Emitter(go, def, sprite, color);
  go.SetActive(false);
  return go;
}

// A ring of light that widens and fades.
GameObject& Ring(Engine& e, GameObject& marker, std::string name, const art::ArtKit& art,
                 const ClipPtr& widen, Color color) {
  GameObject& go = Obj(e, std::move(name), &marker);
  AddSprite(go, art.shieldBubble, order::kAura + 1, color);
  Animate(go, {widen});
  go.SetActive(false);
  return go;
}

// The marker across the shaft at the height of the best score: a golden line
// (child 0) and eleven celebration effects (children 1 to 11) that switch on
// one after another when the ninja comes within reach.
void BuildHighScoreMarker(Engine& e, const art::ArtKit& art, const SceneClips& clips) {
  GameObject& marker = Obj(e, "HighScoreManage");
  auto& manage = marker.AddComponent<HighScoreManage>();

  const Color gold = Color::Hex(0xFFD54A);
  GameObject& look = Obj(e, "Look", &marker);
  Rect(Obj(e, "Glow", &look), art.footDust, {4.6f, 0.9f}, order::kPickup,
       Color{gold.r, gold.g, gold.b, 0.45f});
  Rect(Obj(e, "Line", &look), art.white, {3.6f, 0.07f}, order::kPickup, gold);
  for (float x : {-1.75f, 1.75f})
    AddSprite(Obj(e, "Star", &look, {x, 0}), art.shuriken, order::kPickup, gold)
        .GetGameObject()
        .GetTransform()
        .SetLocalScale({0.45f, 0.45f, 1});
  Animate(look, {clips.shine});

  const Color pink = Color::Hex(0xFF6FA8), blue = Color::Hex(0x4FC3F7),
              green = Color::Hex(0x7CDB6A), white = Color::White();
  GameObject* effects[HighScoreManage::kEffects] = {
      &Burst(e, marker, "Pop", {}, art.footDust, gold, particles::kPop),
      &Ring(e, marker, "Ring", art, clips.ring, gold),
      &Burst(e, marker, "ConfettiLeft", {-1.7f, 0}, art.white, pink, particles::kConfettiFromLeft),
      &Burst(e, marker, "ConfettiRight", {1.7f, 0}, art.white, blue, particles::kConfettiFromRight),
      &Burst(e, marker, "Stars", {}, art.shuriken, gold, particles::kStars),
      &Burst(e, marker, "ConfettiGreen", {-0.8f, 0}, art.white, green, particles::kConfetti),
      &Burst(e, marker, "ConfettiGold", {0.8f, 0}, art.white, gold, particles::kConfetti),
      &Burst(e, marker, "Sparkle", {}, art.footDust, white, particles::kPop),
      &Burst(e, marker, "StarsHigh", {0, 0.8f}, art.shuriken, white, particles::kStars),
      &Burst(e, marker, "ConfettiAll", {}, art.white, pink, particles::kConfetti),
      &Ring(e, marker, "BigRing", art, clips.bigRing, white),
  };
  for (GameObject* fx : effects) manage.Effects.push_back(fx);
}

// ---- managers

void BuildSoundManager(Engine& e, const sound::SoundKit& s) {
  auto& m = Obj(e, "GamePlaySoundManager").AddComponent<GamePlaySoundManager>();
  m.musicClips = s.runMusic;
  m.FootStepClip = s.footsteps;
  m.NunJumpClips = s.jumps;
  m.NunJLandingClips = s.landings;
  m.SquirrelHitClips = s.squirrelHits;
  m.SpikeHitClips = s.spikeHits;
  m.BirdHitClips = s.birdHits;
  m.BombHitClips = s.bombHits;
  m.RoofHitClips = s.roofHits;
  m.EnemyHitClips = s.enemyHits;
  m.NinjaFallClips = s.falls;
  m.HighScoreClips = s.highScore;
  m.CollectShield = s.shieldCollect;
  m.CountClip = s.countdown;
  m.SqBoostClip = s.squirrelBoost;
  m.BirdBoostClip = s.birdBoost;
  m.SpikeBoostClip = s.spikeBoost;
  m.BombBoostClip = s.bombBoost;
  m.FailPopClip = s.failPop;
  m.ButtonCLip = s.button;
}

// The four boost effects: auras that take the ninja's place while a boost
// runs, kept on the ninja by a follower on its object.
void BuildBoostEffects(Engine& e, const art::ArtKit& art, BoostController& boost, GameObject& ninja,
                       const SceneClips& clips) {
  GameObject& fx = Obj(e, "BoostFx");
  ninja.AddComponent<MyFollower>().TargetObj = &fx;
  for (BoostKind k : kBoostKinds) {
    const BoostSlot& slot = Slot(k);
    // The aura's glow is in the upper part of its picture, its trail below.
    GameObject& aura = Obj(e, slot.effectName, &fx, {0, -0.5f});
    AddSprite(aura, art.boostAura[static_cast<size_t>(k)], order::kAura);
    Animate(aura, {clips.pulse});
    aura.SetActive(false);
    boost.*slot.effect = &aura;
  }
}

}  // namespace

GamePlayParts::GamePlayParts(const Content& content)
    : templates_(std::make_unique<const GamePlayTemplates>(content)),
      clips_(std::make_unique<const Clips>()) {}

GamePlayParts::~GamePlayParts() = default;

void BuildGamePlay(Engine& e, const Content& content, const GamePlayParts& parts) {
  const art::ArtKit& art = ArtOf(content);
  const sound::SoundKit& sound = SoundOf(content);
  const GamePlayTemplates& templates = parts.Templates();
  const SceneClips& clips = parts.SceneClips();

  // The camera first: the run controller dresses its clear colour on activation.
  GameObject& camera = BuildCamera(e);

  auto& gm = Obj(e, "GameManager").AddComponent<GameManager>();
  gm.PartPrefab = templates.section;
  BuildBackdrop(e, gm, art);

  GameObject& ground = Obj(e, "Ground", nullptr, {0, shaft::kGroundY});
  gm.BottomSprite = &AddSprite(ground, art.ground, order::kGround);
  BuildDeepGround(e, ground, art, e.PlayerPrefs());
  // The sections stand on the ground, their walls tucked 0.3 under its surface.
  Obj(e, "Ramp", nullptr, {0, shaft::kGroundY - 0.3f + shaft::kSectionHeight / 2});

  PlayerParts player = BuildPlayer(e, art, clips);
  camera.AddComponent<CameraFollower>().ObjToFollow = player.root;
  GameObject& foot = BuildFootEffect(e, art);
  auto& contacts = player.ninja->AddComponent<PlayerCollider>();
  contacts.FootParti = foot.GetComponent<ParticleSystem>();
  for (BoostKind k : kBoostKinds)
    contacts.*Slot(k).colour = art.boostColors[static_cast<size_t>(k)];
  contacts.ShildObj = &player.ninja->GetTransform().Find("ShildObj")->GetGameObject();

  GameObject& obstacles = Obj(e, "ObstacleParent");
  auto& generator = obstacles.AddComponent<ObstacleGenerator>();
  for (const Template& t : templates.hazards) generator.ObjectList.push_back(t);
  generator.ShildObj = templates.shield;
  generator.ObjToFollow = player.root;
  generator.IncreasingInt = tuning::kFirstHazardCount;
  generator.TargetInt = tuning::kFirstHazardTarget;

  // Petals for the way home; the in-run screens stop them when they wake.
  GameObject& petals = Obj(e, "FlowerDrops", &camera, {0, tuning::kCameraHalfHeight + 0.5f, 10});
  Emitter(petals, particles::kPetals, art.footDust, Color::Hex(0xFFB7D0));

  BuildSoundManager(e, sound);
  EnsureVibrationController(e);
  auto& ui = Obj(e, "UIManager").AddComponent<UIManager>();
  auto& boost = Obj(e, "BoostController").AddComponent<BoostController>();
  BuildBoostEffects(e, art, boost, *player.ninja, clips);

  GameObject& canvas = Obj(e, "Canvas");
  canvas.AddComponent<Canvas>(10);
  Hud hud;
  BuildScore(e, canvas, art, e.PlayerPrefs(), hud);
  BuildTopper(e, canvas, art, ui, hud, clips);
  BuildBoostMeter(e, canvas, art, hud);
  BuildCountdown(e, canvas, art, hud, clips);
  BuildPausePanel(e, canvas, art, ui, hud, clips);
  BuildSaveMePanel(e, canvas, art, ui, clips);
  BuildFailedPanel(e, canvas, art, ui, clips);
  BuildFirstRewardOption(e, canvas, art, gm, clips);
  if (content.keyboard) AddFocusRing(e, canvas, art.white, Color::Hex(0xFFD54A));
  BuildHighScoreMarker(e, art, clips);
  auto& key = ui.GetGameObject().AddComponent<PauseKey>();
  key.PauseButton = hud.pause;
  key.ContinueButton = hud.resume;
  gm.CountDownText = hud.countdown;
  gm.ScoreText = hud.score;
  ui.PausePanel = hud.pausePanel;
  ui.ShieldObj = hud.shield;
  for (BoostKind k : kBoostKinds) boost.*Slot(k).pips = hud.pips[static_cast<size_t>(k)];

  if (content.autoplay) AddAutoPlayer(e);

  // The storage of the most a run has out at once, the scene with its
  // hazards, taken now rather than in play; likewise for the sound manager's
  // one-shot players, of which a boost starts several at once.
  std::array<const Template*, 8> placed{};
  size_t n = 0;
  for (const Template& t : generator.ObjectList)
    if (n + 1 < placed.size()) placed[n++] = &t;
  placed[n++] = &generator.ShildObj;
  e.Warm(std::span(placed.data(), n), tuning::kWarmCopies);
  const Template oneShot = [](Engine& en) -> GameObject& {
    GameObject& player = en.Create("OneShotAudio");
    player.AddComponent<AudioSource>();
    return player;
  };
  const Template* players[] = {&oneShot};
  e.Warm(players, tuning::kWarmOneShots);
}

}  // namespace tw
