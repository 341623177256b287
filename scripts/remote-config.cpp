// Prints the remote configuration the game bundles, for the web page to serve.
#include <cstdio>

#include "content/RemoteConfigDocument.h"

int main() {
  std::puts(tw::BundledRemoteConfig().c_str());
  return 0;
}
