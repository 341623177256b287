// The push messaging client: a registration token and incoming messages,
// delivered as events on the client's own thread.
#pragma once
#include <string>

#include "platform/sdk/task.h"

namespace tw {

struct TokenReceivedEventArgs {
  std::string Token;  // a secret of the device: never logged, stored or sent
};

struct PushMessage {
  std::string From;  // the sender
  std::string Body;
};
struct MessageReceivedEventArgs {
  PushMessage Message;
};

class PushClient {
 public:
  virtual ~PushClient() = default;
  // The sender argument is the client itself, as an opaque pointer.
  SdkEvent<const void*, const TokenReceivedEventArgs&> TokenReceived;
  SdkEvent<const void*, const MessageReceivedEventArgs&> MessageReceived;
};

}  // namespace tw
