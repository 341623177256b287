#include "content/BootScenes.h"

#include "content/Builders.h"
#include "content/Languages.h"
#include "content/SharedTexts.h"
#include "content/art/ArtKit.h"
#include "game/screens/AListener.h"
#include "game/screens/AndroidReviewer.h"
#include "game/screens/Loader.h"
#include "game/screens/LoadingVectorRotator.h"
#include "game/screens/UpdateController.h"
#include "game/services/AdmobManager.h"
#include "game/services/AdsManager.h"
#include "game/services/GoogleGDPR.h"
#include "game/services/PushNotif.h"
#include "game/services/RemoteData.h"
#include "game/services/UnityAds.h"
#include "platform/engine.h"

namespace tw {

using namespace build;

namespace {

const Color kInk = Color::Hex(0x2B2140);
const Color kWhite = Color::White();
const Color kNight = Color::Hex(0x1B1530);

// The camera, with the switch that silences the scene under adverts.
void BuildCamera(Engine& e) {
  GameObject& cam = Obj(e, "Main Camera", nullptr, {0, 0, -10});
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<Camera>();
  camera.clearColor = kNight;
  cam.AddComponent<AudioListener>();
  cam.AddComponent<AListener>();
}

// The title over the night sky of the first theme, as both scenes show it.
GameObject& BuildBackdrop(Engine& e, const art::ArtKit* art) {
  GameObject& canvas = Obj(e, "Canvas");
  canvas.AddComponent<Canvas>(0);
  constexpr auto kCover = ScreenAnchor::Edge::Cover;
  if (art) {
    GameObject& backdrop = Obj(e, "Backdrop", &canvas);
    AddImage(backdrop, art->backgrounds[0].backdrop, {720, 1280});
    Pin(backdrop, kCover);
  }
  GameObject& shade = Obj(e, "Shade", &canvas);
  AddImage(shade, art ? art->white : SpriteRef{}, {720, 1280}, Color{0.05f, 0.03f, 0.12f, 0.45f});
  Pin(shade, kCover);
  LocalLabel(e, "Title", canvas, {0, 300}, txt::kTitle, 110, kWhite, {680, 140});
  LocalLabel(e, "Tagline", canvas, {0, 210}, txt::kTagline, 34, Color{1, 1, 1, 0.8f}, {640, 50})
      .bold = false;
  return canvas;
}

// Everything that serves the whole app run: one object, kept across scene
// loads by AdsManager, so the providers, the record, consent, push and the
// review client stay reachable through their instances in every scene.
void BuildServices(Engine& e) {
  GameObject& go = Obj(e, "AdsManager");
  go.AddComponent<RemoteData>();
  go.AddComponent<AdsManager>();
  go.AddComponent<AdmobManager>();
  go.AddComponent<UnityAds>();
  go.AddComponent<GoogleGDPR>();
  go.AddComponent<PushNotif>();
  go.AddComponent<AndroidReviewer>();
}

// The update prompt: hidden until the live version differs; "UpdateBack"
// shrinks it away before the boot goes on.
void BuildUpdatePrompt(Engine& e, const art::ArtKit* art) {
  GameObject& canvas = Obj(e, "UpdateCanvas");
  canvas.AddComponent<Canvas>(20);
  auto& update = canvas.AddComponent<UpdateController>();

  GameObject& popup = Obj(e, "PopUpObj", &canvas);
  auto open = Clip("Open", 0.25f, false);
  open->Track("Card", AnimProp::ScaleUniform, {{0, 0.6f}, {0.18f, 1.05f}, {0.25f, 1}});
  open->Track("Dim", AnimProp::Alpha, {{0, 0}, {0.25f, 0.6f}});
  auto back = Clip("UpdateBack", 0.35f, false);
  back->Track("Card", AnimProp::ScaleUniform, {{0, 1}, {0.1f, 1.05f}, {0.35f, 0}});
  back->Track("Dim", AnimProp::Alpha, {{0, 0.6f}, {0.35f, 0}});
  auto& anim = Animate(popup, {open, back});
  anim.transitions.push_back({"", "UpdateBack", "UpdateBack"});

  const SpriteRef white = art ? art->white : SpriteRef{};
  GameObject& dimGo = Obj(e, "Dim", &popup);
  auto& dim = AddImage(dimGo, white, {720, 1280}, Color{0.02f, 0.01f, 0.06f, 0.6f});
  dim.raycastTarget = true;  // the game behind stays untouchable
  Pin(dimGo, ScreenAnchor::Edge::Cover);
  GameObject& card = Obj(e, "Card", &popup);
  if (art) AddImage(card, art->panel, {600, 640});
  update.Update_TitleText = &Label(Obj(e, "Title", &card, {0, 220}), "", 50, kInk, {520, 70});
  update.Update_DescriptionText =
      &Label(Obj(e, "Description", &card, {0, 60}), "", 34, kInk, {500, 220});
  update.Update_DescriptionText->bold = false;

  GameObject& updateApp = Obj(e, "UpdateApp", &card, {0, -130});
  if (art) AddImage(updateApp, art->button, {340, 120});
  auto& ub = updateApp.AddComponent<Button>();
  ub.size = {340, 120};
  ub.Bind(update, "UpdateApp");
  update.Update_ButtonText = &Label(Obj(e, "Label", &updateApp, {0, 4}), "", 44, kWhite, {300, 70});

  GameObject& close = Obj(e, "CloseMenu", &card, {0, -250});
  if (art) AddImage(close, art->buttonAlt, {260, 90});
  auto& cb = close.AddComponent<Button>();
  cb.size = {260, 90};
  cb.Bind(update, "CloseMenu");
  // The other texts of the prompt are the remote record's, as it gives them.
  LocalLabel(e, "Label", close, {0, 3},
             {"LATER", "MÁS TARDE", "PLUS TARD", "SPÄTER", "DEPOIS", "ПОЗЖЕ"}, 36, kWhite,
             {220, 60});

  update.PopUpObj = &popup;
}

}  // namespace

void BuildBoot(Engine& e, const Content& content) {
  BuildCamera(e);
  BuildBackdrop(e, content.art);
  BuildServices(e);
  BuildUpdatePrompt(e, content.art);
}

void BuildLoading(Engine& e, const Content& content) {
  BuildCamera(e);
  GameObject& canvas = BuildBackdrop(e, content.art);
  const art::ArtKit* art = content.art;

  GameObject& bar = Obj(e, "LoadingBar", &canvas, {0, -420});
  if (art) AddImage(Obj(e, "Frame", &bar), art->progressFrame, {520, 56});
  GameObject& fill = Obj(e, "Fill", &bar);
  UiImage& img =
      AddImage(fill, art ? art->progressFill : SpriteRef{}, {496, 34}, Color::Hex(0xFFB23E));
  img.fill = UiImage::Fill::Horizontal;
  img.SetFillAmount(0);
  auto& loader = fill.AddComponent<Loader>();
  loader.Indicator =
      &Label(Obj(e, "Indicator", &canvas, {0, -350}), "Loading... 0%", 40, kWhite, {520, 60});

  // A shuriken turning over the bar while the home screen gets ready.
  GameObject& spinner = Obj(e, "Spinner", &canvas, {0, -200});
  if (art) AddImage(spinner, art->shuriken, {120, 120});
  spinner.AddComponent<LoadingVectorRotator>().RotateSpeed = -240;
}

}  // namespace tw
