// The script runner: performs a parsed script's commands as the run goes.
#include <cmath>
#include <sstream>

#include "app/SceneDump.h"
#include "app/Script.h"
#include "platform/engine.h"

namespace tw {

namespace {

// Tolerance for due times, wait limits and a drag's progress. With a summed frame time of
// 0.49999999999, a command due at 0.5 still runs in that frame instead of one later.
constexpr double kTimeSlack = 1e-9;  // frame times are sums of 1/fps

std::string FormatSeconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

// The '/'-separated parts of a path.
std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  // Empty parts are kept: "A//B" gives "A", "" and "B", and an empty path gives one empty part, so
  // callers may read parts[0] unchecked. The parts are views into `path` and must not outlive it.
  for (std::string_view rest = path;;) {
    size_t slash = rest.find('/');
    parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Script script, FileRequest screenshot)
    : engine_(engine), script_(std::move(script)), screenshot_(std::move(screenshot)) {}

bool ScriptRunner::WantsScreenshots() const {
  for (const ScriptCommand& c : script_.commands)
    if (c.op == ScriptCommand::Op::Screenshot) return true;
  return false;
}

// Takes points already in the engine's pointer space, as FromPixels or a button's CanvasRect gives
// them, not the script's pixels.
void ScriptRunner::Pointer(InputEvent::Kind kind, float x, float y) {
  InputEvent e{};
  e.kind = kind;
  e.x = x;
  e.y = y;
  engine_.Input().Push(std::move(e));
}

void ScriptRunner::Perform(double now) {
  if (Finished()) return;
  // Gestures begun in an earlier frame move on first, so that a release
  // comes a frame after its press.
  if (gesture_.active) {
    Gesture& g = gesture_;
    if (g.releaseNext) {
      Pointer(InputEvent::Kind::PointerUp, g.x1, g.y1);
      g.active = false;
    } else {
      // Progress goes by time, not by frames: a drag of 0.5 s begun at 2.0 is at t = 0.5 when now
      // is 2.25, so from x 100 to 300 it moves to 200. A drag of zero seconds counts as complete,
      // which also avoids dividing by zero.
      double t = g.seconds > 0 ? (now - g.start) / g.seconds : 1.0;
      if (t >= 1 - kTimeSlack) {
        Pointer(InputEvent::Kind::PointerMove, g.x2, g.y2);
        Pointer(InputEvent::Kind::PointerUp, g.x2, g.y2);
        g.active = false;
      } else {
        float f = static_cast<float>(t);
        Pointer(InputEvent::Kind::PointerMove, g.x1 + (g.x2 - g.x1) * f, g.y1 + (g.y2 - g.y1) * f);
      }
    }
  }
  while (next_ < script_.commands.size() && !Finished()) {
    const ScriptCommand& c = script_.commands[next_];
    // `after` counts from when the previous command really ran, so a late frame pushes the rest
    // back: "after 1" behind a command that ran at 2.02 is due at 3.02. Before any command has
    // run, lastRan_ is 0, the start.
    double due = c.after ? lastRan_ + c.at : c.at;
    if (due > now + kTimeSlack) break;
    if (c.op == ScriptCommand::Op::Wait) {
      // A held wait leaves next_ where it is, so the next frame tries the same command again. Once
      // it is met, lastRan_ is the time the object was found, and a following `after` counts from
      // there.
      if (!Waited(c, now)) break;
      lastRan_ = now;
      ++next_;
      continue;
    }
    lastRan_ = now;
    // Stepped before Run, so Missed, which starts at next_, does not report a dump a second time
    // when it ran and failed.
    ++next_;
    if (gesture_.active) {
      // Two pointer gestures due at once: the earlier one ends here.
      bool pointer = c.op == ScriptCommand::Op::TapAt || c.op == ScriptCommand::Op::Drag ||
                     c.op == ScriptCommand::Op::Press;
      // Other commands leave the gesture going, so a screenshot or a key can fall in the middle of
      // a drag.
      if (pointer) {
        // A drag that is cut short still jumps to its end point before the release, rather than
        // letting go wherever it had got to.
        float x = gesture_.releaseNext ? gesture_.x1 : gesture_.x2;
        float y = gesture_.releaseNext ? gesture_.y1 : gesture_.y2;
        if (!gesture_.releaseNext) Pointer(InputEvent::Kind::PointerMove, x, y);
        Pointer(InputEvent::Kind::PointerUp, x, y);
        gesture_.active = false;
      }
    }
    Run(c, now);
  }
}

void ScriptRunner::Run(const ScriptCommand& c, double now) {
  using Op = ScriptCommand::Op;
  switch (c.op) {
    case Op::Tap: {
      InputEvent e{};
      e.kind = InputEvent::Kind::Tap;
      engine_.Input().Push(std::move(e));
      break;
    }
    case Op::TapAt: {
      Vec3 p = InputState::FromPixels(c.x1, c.y1);
      Pointer(InputEvent::Kind::PointerDown, p.x, p.y);
      gesture_ = {true, p.x, p.y, p.x, p.y, 0, 0, true};
      break;
    }
    case Op::Drag: {
      Vec3 a = InputState::FromPixels(c.x1, c.y1), b = InputState::FromPixels(c.x2, c.y2);
      Pointer(InputEvent::Kind::PointerDown, a.x, a.y);
      // The drag is timed from the frame that pressed, not from the command's due time, so a late
      // start does not shorten it. Its first move comes with a later Perform.
      gesture_ = {true, a.x, a.y, b.x, b.y, now, c.seconds, false};
      break;
    }
    case Op::Press:
      Press(c);
      break;
    case Op::KeyDown: {
      InputEvent e{};
      e.kind = InputEvent::Kind::KeyDown;
      e.key = c.key;
      engine_.Input().Push(std::move(e));
      break;
    }
    case Op::Text: {
      InputEvent e{};
      e.kind = InputEvent::Kind::Text;
      e.text = c.arg;
      engine_.Input().Push(std::move(e));
      break;
    }
    case Op::Background:
      engine_.SetBackground(true);
      break;
    case Op::Foreground:
      engine_.SetBackground(false);
      break;
    case Op::Offline:
      engine_.App().SetReachability(Reachability::NotReachable);
      break;
    case Op::Online:
      engine_.App().SetReachability(Reachability::LocalNetwork);
      break;
    case Op::Screenshot:
      if (screenshot_) screenshot_(c.arg);
      break;
    case Op::Dump:
      Dump(c);
      break;
    case Op::Wait:
      break;  // held in Perform
    case Op::Quit:
      // Perform's loop tests Finished before each command, so those after a quit do not run even
      // when due in the same frame.
      quit_ = true;
      break;
  }
}

Button* ScriptRunner::FindButton(std::string_view nameOrPath) const {
  // The last segment names the button's object; the ones before it name its
  // ancestors, the first one a root.
  const std::vector<std::string_view> parts = PathParts(nameOrPath);
  auto matches = [&](const Button& b) {
    if (!b.GetGameObject().ActiveInHierarchy()) return false;
    const Transform* t = &b.GetTransform();
    // Compares from the last part upwards, one parent for each part. Afterwards `t` is the parent
    // of the object that matched the first part, so a path needs it null: "A/B" matches B under a
    // root A, but not X/A/B. A single name matches at any depth.
    for (size_t i = parts.size(); i-- > 0; t = t->Parent()) {
      if (!t || t->GetGameObject().Name() != parts[i]) return false;
    }
    return parts.size() == 1 || t == nullptr;
  };
  // The one drawn on top first, as a finger would find it; then buttons
  // outside any canvas or switched off, so that pressing them says why.
  std::vector<Widget*> widgets;
  engine_.UI().CollectWidgets(widgets);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if (auto* b = dynamic_cast<Button*>(*it); b && matches(*b)) return b;
  engine_.FindObjectsOfType<Button>(buttons_);
  for (Button* b : buttons_)
    if (matches(*b)) return b;
  return nullptr;
}

// Builds the start of a log line, such as "script play.txt:7: press Shop/Buy".
std::string ScriptRunner::Where(const ScriptCommand& c, std::string_view what) const {
  return "script " + script_.file + ":" + std::to_string(c.line) + ": " + std::string(what) + " " +
         c.arg;
}

bool ScriptRunner::ActiveObjectExists(std::string_view nameOrPath) const {
  const std::vector<std::string_view> parts = PathParts(nameOrPath);
  // Overlay buttons are looked up by single name only; a path with '/' is matched against the
  // scene's objects alone.
  if (parts.size() == 1) {
    if (engine_.Find(parts[0])) return true;
    for (const OverlayCard& card : engine_.Overlays().Cards())
      for (const OverlayButton& b : card.buttons)
        if (b.name == parts[0]) return true;
    return false;
  }
  // Names need not be unique: every branch that matches so far is followed.
  std::vector<const Transform*> level, next;
  engine_.CollectRoots(roots_);
  for (const GameObject* r : roots_)
    if (r->Name() == parts[0]) level.push_back(&r->GetTransform());
  // At the top of each round `level` holds the objects matching the first i parts. Whether they
  // are active is asked only at the end, so an inactive branch cannot hide an active one of the
  // same name.
  for (size_t i = 1; i < parts.size() && !level.empty(); ++i) {
    next.clear();
    for (const Transform* t : level)
      for (int k = 0; k < t->ChildCount(); ++k)
        if (t->GetChild(k)->GetGameObject().Name() == parts[i]) next.push_back(t->GetChild(k));
    level.swap(next);
  }
  for (const Transform* t : level)
    if (t->GetGameObject().ActiveInHierarchy()) return true;
  return false;
}

bool ScriptRunner::Waited(const ScriptCommand& c, double now) {
  // The limit runs from the first frame in which the wait is tried. Clearing waiting_ on success
  // lets the next wait start its own count.
  if (!waiting_) {
    waiting_ = true;
    waitSince_ = now;
  }
  if (ActiveObjectExists(c.arg)) {
    waiting_ = false;
    return true;
  }
  // Tested after the lookup, so an object that shows up in the very frame the limit passes still
  // counts. A limit of 5 first tried at 2 fails in the first frame past 7.
  if (now - waitSince_ > c.seconds + kTimeSlack) {
    engine_.Logger().Error(Where(c, "wait") + ": nothing active has that name after " +
                           FormatSeconds(c.seconds) + " s");
    failed_ = true;
  }
  return false;
}

bool ScriptRunner::Missed(double end) {
  bool missed = false;
  // Walks next_ to the end, so a second call finds nothing to report and Perform has no commands
  // left. Call it only once the run is over.
  for (; next_ < script_.commands.size(); ++next_) {
    const ScriptCommand& c = script_.commands[next_];
    const bool dump = c.op == ScriptCommand::Op::Dump;
    if (!dump && c.op != ScriptCommand::Op::Screenshot) continue;
    missed = true;
    engine_.Logger().Error(Where(c, dump ? "dump" : "screenshot") +
                           (dump ? " was not written" : " was not taken") + ": the run ended at " +
                           FormatSeconds(end) + " s");
  }
  if (missed) failed_ = true;
  return missed;
}

void ScriptRunner::Dump(const ScriptCommand& c) {
  // With a request set, the runner does not learn whether the file was written; reporting that
  // falls to whoever set it.
  if (dump_) {
    dump_(c.arg);
    return;
  }
  std::string error;
  if (!WriteSceneDump(engine_, c.arg, &error)) {
    engine_.Logger().Error(error);
    failed_ = true;
  }
}

void ScriptRunner::Press(const ScriptCommand& c) {
  const std::string where = Where(c, "press");
  // The cards cover the game: their buttons come first.
  bool disabled = false;
  if (engine_.Overlays().Press(c.arg, &disabled)) return;
  // A card's button that is switched off ends the press here, so a game button of the same name is
  // not pressed in its place.
  if (disabled) {
    engine_.Logger().Warning(where + ": the button is not interactable");
    return;
  }
  Button* b = FindButton(c.arg);
  if (!b) {
    engine_.Logger().Error(where + ": no active button has that name");
    failed_ = true;
    return;
  }
  if (!b->interactable || !b->Enabled()) {
    engine_.Logger().Warning(where + ": the button is not interactable");
    return;
  }
  // Checked after the lookup, so a name that matches no button fails the run even while a card
  // covers the game.
  if (engine_.Overlays().AnyFullScreen()) {
    engine_.Logger().Warning(where + ": a card covers the game");
    return;
  }
  Widget::Rect r = b->CanvasRect();
  Vec3 centre{(r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2, 0};
  // A press at the centre goes through the event system like a finger's, when
  // the centre shows this button (or something inside it).
  Widget* hit = engine_.UI().HitTest(centre);
  bool reachable = false;
  // Climbs from the widget that was hit to its ancestors, so a label inside the button counts as
  // the button. A different button on the way stops the climb only if it could take the press
  // itself. With nothing hit, `reachable` stays false.
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t && !reachable; t = t->Parent()) {
    if (Button* above = t->GetGameObject().GetComponent<Button>(); above == b)
      reachable = true;
    else if (above && above->interactable && above->Enabled())
      break;  // another button takes the press
  }
  if (reachable) {
    Pointer(InputEvent::Kind::PointerDown, centre.x, centre.y);
    // Same form as a tap at a position: the next Perform sends the release, which completes the
    // press.
    gesture_ = {true, centre.x, centre.y, centre.x, centre.y, 0, 0, true};
  } else {
    // Covered or off screen: press it directly, as the event system would.
    engine_.UI().SetSelected(&b->GetGameObject());
    // The click happens within this call: no pointer event is queued and no gesture is left to
    // finish.
    b->Click();
  }
}

}  // namespace tw
