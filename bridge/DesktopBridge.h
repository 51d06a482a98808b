// The desktop stand-in for the host app's Java bridge class. Our hosts have
// no JVM: BridgeAd sends its requests here instead, and the hosts deliver the
// back key and promo pictures through here, from a thread other than the
// rendering thread, exactly as the Java side would.
#pragma once

#include <string>

namespace bridge {

class DesktopBridge {
  public:
    // Links opened by "rate" and "gotoMore" (empty: the request is only logged).
    static void setRateUrl(const std::string& url);
    static void setMoreUrl(const std::string& url);

    // Carries out one request of the game the desktop way (logs banners and
    // interstitials, opens the rate/more links, logs the shared screenshot).
    static void handle(const std::string& method, const std::string& argument);

    // The back key: runs the native back-key callback on a new thread and waits for it.
    static void deliverBackKey();
    // A downloaded promo picture (a file name in the writable directory) and its link, the same way.
    static void deliverPromo(const std::string& fileName, const std::string& url);
};

}  // namespace bridge
