// The remote services platform the game's remote configuration and push
// messages come from: its dependency check and its default app instance.
#pragma once
#include "platform/sdk/task.h"

namespace tw {

// What the dependency check finds: available, or one of seven reasons why not.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

// "Available", "UnavailableDisabled", ...
const char* DependencyStatusName(DependencyStatus s);
// The inverse of DependencyStatusName; false for an unknown name.
bool ParseDependencyStatus(std::string_view name, DependencyStatus& out);

class RemoteServices {
 public:
  virtual ~RemoteServices() = default;
  // Checks (and would repair) what the services need on the device. Completes
  // on the services' own thread.
  virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
  // Obtaining the default app instance initialises the services. Main thread
  // only: a continuation of the check goes there first
  // (Task::ContinueWithOnMainThread).
  virtual void InitializeDefaultApp() = 0;
  virtual bool DefaultAppInitialized() const = 0;
};

}  // namespace tw
