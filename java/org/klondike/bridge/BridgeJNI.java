package org.klondike.bridge;

/**
 * The Java side of the game's bridge. The native library calls the static
 * methods below on the game's rendering thread (by name and JNI signature), and
 * the app calls the native methods on its own threads: the back key, a promo
 * picture saved in the app's files directory, the end of a video advertisement.
 *
 * What a request does is up to the installed {@link Services}; the app sets its
 * own (advertising, store page, share sheet, more-games page) at start-up.
 */
public final class BridgeJNI {
    /** What the app does for each request of the game. Called on the game's thread: return quickly. */
    public interface Services {
        void showAds();

        void hideAds();

        void showInterstritial();

        void rate();

        void gotoMore();

        /** language is "cn" or "en"; kind is 0. */
        void share(String language, int kind);
    }

    /** Until the app installs its own services, requests are only logged. */
    private static final class LoggedServices implements Services {
        private static void log(String request) {
            System.err.println("BridgeJNI: " + request);
        }

        @Override public void showAds() { log("showAds"); }
        @Override public void hideAds() { log("hideAds"); }
        @Override public void showInterstritial() { log("showInterstritial"); }
        @Override public void rate() { log("rate"); }
        @Override public void gotoMore() { log("gotoMore"); }
        @Override public void share(String language, int kind) { log("share " + language + " " + kind); }
    }

    private static volatile Services services = new LoggedServices();

    private BridgeJNI() {}

    public static void setServices(Services replacement) {
        services = replacement != null ? replacement : new LoggedServices();
    }

    // --- called by the native library ------------------------------------------

    public static void showAds() { services.showAds(); }

    public static void hideAds() { services.hideAds(); }

    public static void showInterstritial() { services.showInterstritial(); }

    public static void rate() { services.rate(); }

    public static void gotoMore() { services.gotoMore(); }

    public static void share(String language, int kind) { services.share(language, kind); }

    // --- implemented by the native library; any thread -------------------------

    /** The back key was pressed: the game answers with its exit dialog. */
    public static native void OnBackPressed();

    /** A promo picture was saved as fileName in the app's files directory; url opens when it is touched. */
    public static native void OnAdsImageDownloadOk(String fileName, String url);

    public static native void OnVungleVideoFinished();

    public static native void OnUnitAdsVideoFinished();
}
