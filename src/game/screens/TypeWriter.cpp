#include "game/screens/TypeWriter.h"

namespace tw {

void TypeWriter::Awake() {
  txt = GetGameObject().GetComponent<Text>();
  if (!txt) return;
  story = txt->Value();
  txt->SetText("");
  StartRoutine(PlayText());
}

Routine TypeWriter::PlayText() {
  size_t shown = 0;
  while (shown < story.size()) {
    // One character: its lead byte and every continuation byte after it.
    ++shown;
    while (shown < story.size() && (static_cast<unsigned char>(story[shown]) & 0xC0) == 0x80)
      ++shown;
    if (txt) txt->SetText(story.substr(0, shown));
    co_await Wait{kCharacterDelay};
  }
}

}  // namespace tw
