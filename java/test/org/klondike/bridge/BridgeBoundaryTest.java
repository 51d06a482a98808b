package org.klondike.bridge;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Loads the game's native library into this JVM and checks both directions of
 * the bridge: the game's requests reach BridgeJNI's static methods, and the
 * native callbacks, called from Java threads, reach the game's flag word and
 * promo strings intact. Argument: the path of the native library.
 */
public final class BridgeBoundaryTest {
    /** Every request that reached Java, as "name" or "share lang kind", with the thread it came on. */
    static final class Recorder implements BridgeJNI.Services {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final List<Thread> threads = Collections.synchronizedList(new ArrayList<>());

        private void record(String call) {
            calls.add(call);
            threads.add(Thread.currentThread());
        }

        @Override public void showAds() { record("showAds"); }
        @Override public void hideAds() { record("hideAds"); }
        @Override public void showInterstritial() { record("showInterstritial"); }
        @Override public void rate() { record("rate"); }
        @Override public void gotoMore() { record("gotoMore"); }
        @Override public void share(String language, int kind) { record("share " + language + " " + kind); }

        List<String> take() {
            synchronized (calls) {
                List<String> copy = new ArrayList<>(calls);
                calls.clear();
                threads.clear();
                return copy;
            }
        }
    }

    static final Recorder recorder = new Recorder();

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        BridgeJNI.setServices(recorder);
        BridgeProbe.reset();
        Check check = new Check();
        check.run("each request reaches Java once", BridgeBoundaryTest::eachRequestReachesJavaOnce);
        check.run("a request from a native thread finds the class", BridgeBoundaryTest::requestFromNativeThread);
        check.run("share carries the language and kind 0", BridgeBoundaryTest::shareCarriesLanguage);
        check.run("link shares reach nothing", BridgeBoundaryTest::linkSharesReachNothing);
        check.run("a missing method is logged and dropped", BridgeBoundaryTest::missingMethodIsDropped);
        check.run("back key from many threads is seen once", BridgeBoundaryTest::backKeyFromManyThreads);
        check.run("back key pressed while the ticker runs", BridgeBoundaryTest::backKeyWhileTicking);
        check.run("promo names arrive as standard UTF-8", BridgeBoundaryTest::promoNamesArriveIntact);
        check.run("promo picture and link travel together", BridgeBoundaryTest::promoPairsStayTogether);
        check.run("video finished asks for a resume", BridgeBoundaryTest::videoFinishedAsksForResume);
        System.exit(check.finish());
    }

    static void eachRequestReachesJavaOnce() {
        String[] methods = {"showAds", "hideAds", "showInterstritial", "rate", "gotoMore"};
        for (String method : methods) {
            BridgeProbe.takeLog();
            BridgeProbe.request(method);
            Check.equal(List.of(method), recorder.take(), "calls after one " + method);
            Check.that(Check.logHas(BridgeProbe.takeLog(), "BridgeAd::staticMethod " + method + "   ()V"),
                       "log line of " + method);
        }
        BridgeProbe.request("rate");
        BridgeProbe.request("rate");
        Check.equal(List.of("rate", "rate"), recorder.take(), "two rate requests");
    }

    static void requestFromNativeThread() {
        Thread self = Thread.currentThread();
        BridgeProbe.requestOnNativeThread("gotoMore");
        List<Thread> threads;
        synchronized (recorder.calls) {
            threads = new ArrayList<>(recorder.threads);
        }
        Check.equal(List.of("gotoMore"), recorder.take(), "calls");
        Check.that(threads.size() == 1 && threads.get(0) != self, "ran on the library's own thread");
        // Twice more: the first thread was detached at its end and a new one attaches cleanly.
        BridgeProbe.requestOnNativeThread("showAds");
        BridgeProbe.requestOnNativeThread("showAds");
        Check.equal(List.of("showAds", "showAds"), recorder.take(), "later calls");
    }

    static void shareCarriesLanguage() {
        Object[][] cases = {
            {false, "shareDefault", "share en 0"},
            {false, "shareWeChat", "share en 0"},
            {true, "shareDefault", "share cn 0"},
            {true, "shareWeChat", "share cn 0"},
        };
        for (Object[] row : cases) {
            BridgeProbe.setChinese((Boolean) row[0]);
            BridgeProbe.request((String) row[1]);
            Check.equal(List.of(row[2]), recorder.take(), row[1] + " chinese=" + row[0]);
        }
        BridgeProbe.setChinese(false);
        // share does not attach a thread: from a thread that is not attached it is dropped silently.
        BridgeProbe.takeLog();
        BridgeProbe.requestOnNativeThread("shareDefault");
        Check.equal(List.of(), recorder.take(), "share from an unattached thread");
        Check.equal(0, BridgeProbe.takeLog().length, "log lines");
    }

    static void linkSharesReachNothing() {
        BridgeProbe.request("shareWeChatLink");
        BridgeProbe.request("shareDefaultLink");
        Check.equal(List.of(), recorder.take(), "calls");
    }

    static void missingMethodIsDropped() {
        BridgeProbe.takeLog();
        BridgeProbe.callStatic("noSuchMethod", "()V");
        BridgeProbe.callStatic("rate", "(I)V");  // right name, wrong signature
        String[] log = BridgeProbe.takeLog();
        Check.that(Check.logHas(log, "BridgeAd::staticMethod noSuchMethod   ()V"), "lookup logged");
        Check.that(Check.logHas(log, "BridgeAd::staticMethod exceptionClear."), "drop logged");
        Check.equal(List.of(), recorder.take(), "calls");
        // The cleared exception must not poison the next call.
        BridgeProbe.request("hideAds");
        Check.equal(List.of("hideAds"), recorder.take(), "next request");
    }

    static void runOnThreads(int threads, Runnable body) throws InterruptedException {
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> started = new ArrayList<>();
        for (int i = 0; i < threads; ++i) {
            Thread thread = new Thread(() -> {
                try {
                    start.await();
                } catch (InterruptedException e) {
                    return;
                }
                body.run();
            });
            thread.start();
            started.add(thread);
        }
        start.countDown();
        for (Thread thread : started) thread.join();
    }

    static void backKeyFromManyThreads() throws InterruptedException {
        BridgeProbe.tick();
        runOnThreads(16, () -> {
            for (int i = 0; i < 200; ++i) BridgeJNI.OnBackPressed();
        });
        Check.equal(1, BridgeProbe.tick(), "first tick");
        Check.equal(0, BridgeProbe.tick(), "second tick");
    }

    static void backKeyWhileTicking() throws InterruptedException {
        BridgeProbe.tick();
        AtomicBoolean pressing = new AtomicBoolean(true);
        int[] seen = {0, 0};  // ticks that saw the back key, ticks with any other value
        Thread ticker = new Thread(() -> {
            while (pressing.get()) {
                int word = BridgeProbe.tick();
                if (word == 1) seen[0]++;
                else if (word != 0) seen[1]++;
            }
        });
        ticker.start();
        runOnThreads(8, () -> {
            for (int i = 0; i < 500; ++i) BridgeJNI.OnBackPressed();
        });
        pressing.set(false);
        ticker.join();
        int last = BridgeProbe.tick();
        Check.equal(0, seen[1], "ticks with a word other than 0 or 1");
        Check.that(seen[0] + last >= 1 && seen[0] + last <= 8 * 500, "back key seen " + (seen[0] + last));
        Check.equal(0, BridgeProbe.tick(), "a tick after all was taken");
    }

    static String hex(byte[] bytes) {
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) out.append(String.format("%02x", b & 0xff));
        return out.toString();
    }

    static void promoNamesArriveIntact() {
        // {picture name as Java has it, link, the picture's expected UTF-8 bytes (null: its standard encoding)}
        Object[][] cases = {
            {"promo.png", "https://example.com/a", null},
            {"纸牌促销.png", "https://example.com/活动?id=3", null},
            {"🃏joker😀.png", "https://example.com/🃏", null},  // outside the BMP: four bytes each, not six
            {"a\u0000b.png", "https://example.com/", new byte[] {'a', 0, 'b', '.', 'p', 'n', 'g'}},
            {"\uD83D.png", "https://example.com/", new byte[] {(byte) 0xEF, (byte) 0xBF, (byte) 0xBD, '.', 'p', 'n', 'g'}},
            {"", "", null},
            {null, null, new byte[0]},  // a Java null is no picture, not a crash
        };
        for (Object[] row : cases) {
            String picture = (String) row[0];
            String link = (String) row[1];
            byte[] expected = row[2] != null ? (byte[]) row[2] : picture.getBytes(StandardCharsets.UTF_8);
            BridgeJNI.OnAdsImageDownloadOk(picture, link);
            byte[][] promo = BridgeProbe.promo();
            Check.equal(hex(expected), hex(promo[0]), "picture bytes of " + (picture != null ? Arrays.toString(picture.toCharArray()) : null));
            String expectedLink = link != null ? hex(link.getBytes(StandardCharsets.UTF_8)) : "";
            Check.equal(expectedLink, hex(promo[1]), "link bytes of " + link);
        }
        Check.equal(0, BridgeProbe.tick(), "a promo sets no flag");
    }

    static void promoPairsStayTogether() throws InterruptedException {
        AtomicBoolean delivering = new AtomicBoolean(true);
        Thread deliverer = new Thread(() -> {
            for (int i = 0; i < 20000; ++i) BridgeJNI.OnAdsImageDownloadOk("p" + i + ".png", "https://x.example/" + i);
            delivering.set(false);
        });
        deliverer.start();
        int reads = 0;
        while (delivering.get() || reads == 0) {
            byte[][] promo = BridgeProbe.promo();
            String picture = new String(promo[0], StandardCharsets.UTF_8);
            String link = new String(promo[1], StandardCharsets.UTF_8);
            if (picture.startsWith("p")) {
                String number = picture.substring(1, picture.length() - 4);
                Check.equal("https://x.example/" + number, link, "link of " + picture);
            }
            ++reads;
        }
        deliverer.join();
        byte[][] last = BridgeProbe.promo();
        Check.equal("p19999.png", new String(last[0], StandardCharsets.UTF_8), "last picture");
        Check.equal("https://x.example/19999", new String(last[1], StandardCharsets.UTF_8), "last link");
    }

    static void videoFinishedAsksForResume() throws InterruptedException {
        BridgeProbe.takeResumeRequest();
        runOnThreads(2, () -> {
            BridgeJNI.OnVungleVideoFinished();
            BridgeJNI.OnUnitAdsVideoFinished();
        });
        Check.that(BridgeProbe.takeResumeRequest(), "resume requested");
        Check.that(!BridgeProbe.takeResumeRequest(), "taken once");
        Check.equal(0, BridgeProbe.tick(), "no flag bit");
    }
}
