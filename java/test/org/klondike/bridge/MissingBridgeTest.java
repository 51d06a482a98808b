package org.klondike.bridge;

import java.util.Arrays;

/**
 * The library in a JVM where BridgeJNI does not exist: every request is logged
 * and dropped, share silently, and play goes on. Argument: the library path.
 */
public final class MissingBridgeTest {
    public static void main(String[] args) {
        System.load(args[0]);
        BridgeProbe.reset();
        Check check = new Check();
        check.run("a missing class is logged and dropped", () -> {
            BridgeProbe.request("showAds");
            BridgeProbe.requestOnNativeThread("rate");
            String[] log = BridgeProbe.takeLog();
            long misses = Arrays.stream(log)
                              .filter(l -> l.endsWith("Classloader failed to find class of org/klondike/bridge/BridgeJNI"))
                              .count();
            Check.equal(2L, misses, "lines about the missing class in " + Arrays.toString(log));
        });
        check.run("share without the class is silent", () -> {
            BridgeProbe.request("shareDefault");
            Check.equal(0, BridgeProbe.takeLog().length, "log lines");
        });
        System.exit(check.finish());
    }
}
