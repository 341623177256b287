// The scenes before the home screen: "0.Boot", where the remote record, the
// advert orchestration with both networks, consent, push and the review
// client are made on one object that survives scene loads, and the update
// prompt waits when the live version differs; and "1.Loading", whose bar
// fills and opens the home screen. Registered by RegisterScenes.
#pragma once
#include "content/Scenes.h"

namespace tw {

class Engine;

void BuildBoot(Engine& engine, const Content& content);
void BuildLoading(Engine& engine, const Content& content);

}  // namespace tw
