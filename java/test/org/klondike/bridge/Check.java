package org.klondike.bridge;

import java.util.ArrayList;
import java.util.List;

/** A tiny runner: named checks, a line per failure, exit status 1 when any failed. */
final class Check {
    interface Body {
        void run() throws Exception;
    }

    private final List<String> failures = new ArrayList<>();

    void run(String name, Body body) {
        try {
            body.run();
            System.out.println("PASS " + name);
        } catch (Throwable failure) {
            failures.add(name);
            System.out.println("FAIL " + name + ": " + failure);
        }
    }

    static void that(boolean condition, String message) {
        if (!condition) throw new AssertionError(message);
    }

    static void equal(Object expected, Object actual, String what) {
        if (!java.util.Objects.equals(expected, actual)) {
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    static boolean logHas(String[] lines, String text) {
        for (String line : lines) {
            if (line.endsWith(text)) return true;
        }
        return false;
    }

    int finish() {
        System.out.println(failures.isEmpty() ? "all checks passed" : failures.size() + " failed: " + failures);
        return failures.isEmpty() ? 0 : 1;
    }
}
