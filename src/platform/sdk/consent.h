// The consent SDK: keeps the user's advertising-consent status, and loads and
// shows the consent form while consent is required. Callbacks may come on the
// SDK's own thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography Geography = DebugGeography::Disabled;
  std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
  ConsentDebugSettings DebugSettings;
};

struct FormError {
  int ErrorCode = 0;
  std::string Message;
};
using MaybeFormError = std::optional<FormError>;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus s);

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; `onDismissed` gets an error, or none once the user answered.
  virtual void Show(std::function<void(MaybeFormError)> onDismissed) = 0;
};

class ConsentSdk {
 public:
  virtual ~ConsentSdk() = default;
  virtual void Update(const ConsentRequestParameters& request,
                      std::function<void(MaybeFormError)> done) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, MaybeFormError)> done) = 0;
  virtual ConsentStatus Status() const = 0;
};

}  // namespace tw
