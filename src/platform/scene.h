// The scene build list: scenes by name and position, each built by a function
// that creates its objects. Loading happens at the start of the next frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tw {

class Engine;

class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  void Add(std::string name, Builder build);
  int Count() const { return static_cast<int>(scenes_.size()); }
  int IndexOf(const std::string& name) const;  // -1 when not in the list
  const std::string& NameAt(int index) const { return scenes_.at(static_cast<size_t>(index)).name; }

  // Queue a load for the start of the next frame; false (and an error line)
  // for an unknown scene.
  bool LoadScene(const std::string& name);
  bool LoadScene(int index);

  // The active scene reads its old value until the switch happens.
  int ActiveIndex() const { return active_; }
  const std::string& ActiveName() const;
  bool LoadPending() const { return pending_ >= 0; }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    Builder build;
  };
  explicit SceneManager(Engine& e) : engine_(e) {}
  Engine& engine_;
  std::vector<Entry> scenes_;
  int active_ = -1, pending_ = -1;
};

}  // namespace tw
