package org.klondike.bridge;

/** Native entry points of the test library: make the game's requests and read the bridge's state. */
final class BridgeProbe {
    private BridgeProbe() {}

    /** BridgeAd::Init, and from now on the library's log lines are kept for takeLog. */
    static native void reset();

    /** One request of the game ("showAds", "rate", "shareDefault"...) on the calling thread. */
    static native void request(String what);

    /** The same request on a thread the library starts itself, which is not a Java thread. */
    static native void requestOnNativeThread(String what);

    static native void callStatic(String name, String signature);

    static native void setChinese(boolean chinese);

    /** The global ticker's read of the flag word (which clears it). */
    static native int tick();

    /** {picture, link} as the native side holds them, in its own encoding (raw bytes). */
    static native byte[][] promo();

    static native boolean takeResumeRequest();

    static native String[] takeLog();
}
