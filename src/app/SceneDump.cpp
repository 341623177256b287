#include "app/SceneDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine.h"
#include "platform/files.h"

namespace tw {

namespace {

using nlohmann::json;

// Floats widened to double print as 0.10000000149011612; seven significant
// digits are all a float holds.
double Tidy(float v) {
  // For example 0.1f is printed as "0.1" and read back as the double nearest to 0.1, which JSON
  // then writes as 0.1.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return std::strtod(buf, nullptr);
}

// Adds the object, then its children depth first, so a parent comes before its descendants.
// Inactive objects are included with "active" false. Siblings sharing a name also share a path.
void AddObject(const GameObject& go, const std::string& parentPath, json& out) {
  std::string path = parentPath.empty() ? go.Name() : parentPath + "/" + go.Name();
  Vec3 p = go.GetTransform().Position();
  json o = {{"path", path},
            {"name", go.Name()},
            {"active", go.ActiveInHierarchy()},
            {"position", {Tidy(p.x), Tidy(p.y), Tidy(p.z)}}};
  if (const Text* t = go.GetComponent<Text>())
    o["text"] = t->Value();
  else if (const InputField* f = go.GetComponent<InputField>())
    o["text"] = f->Value();
  if (const Button* b = go.GetComponent<Button>()) {
    // Only the first bound operation is shown; an empty string marks a button with none, while an
    // object without a Button has no such key.
    const auto ops = b->BoundOperations();
    o["button"] = ops.empty() ? std::string() : std::string(ops.front());
  }
  out.push_back(std::move(o));
  const Transform& t = go.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) AddObject(t.GetChild(i)->GetGameObject(), path, out);
}

}  // namespace

std::string SceneDumpText(Engine& engine) {
  json objects = json::array();
  std::vector<GameObject*> roots;
  engine.CollectRoots(roots);
  for (const GameObject* r : roots) AddObject(*r, "", objects);

  json overlays = json::array();
  for (const OverlayCard& c : engine.Overlays().Cards()) {
    json o = {{"kind", OverlayCard::KindName(c.kind)}};
    if (!c.network.empty()) o["network"] = c.network;
    if (!c.format.empty()) o["format"] = c.format;
    overlays.push_back(std::move(o));
  }
  // Sums of 1/fps: rounded to the microsecond so that 12.5 reads 12.5.
  double time = std::round(engine.Time().UnscaledTime() * 1e6) / 1e6;
  json dump = {{"scene", engine.Scenes().ActiveName()},
               {"time", time},
               {"time_scale", Tidy(engine.Time().TimeScale())},
               {"objects", std::move(objects)},
               {"overlays", std::move(overlays)}};
  // Names come from the game's own strings; a stray byte must not stop a dump.
  return dump.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool WriteSceneDump(Engine& engine, const std::string& file, std::string* error) {
  // A dump written through a link lands where the link points, as a plain
  // file written by hand would.
  const WriteResult written = WriteWholeFile(file, SceneDumpText(engine), {.followLinks = true});
  if (!written && error) *error = "cannot write the scene dump " + file + ": " + written.why;
  return static_cast<bool>(written);
}

}  // namespace tw
