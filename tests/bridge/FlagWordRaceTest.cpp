// The bridge's flag word and promo strings under concurrent Java-side
// callbacks and the rendering thread's poll. Built with ThreadSanitizer from
// BridgeAd's state alone, so any unguarded access fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BridgeAd.h"

namespace {

// Every thread gets its own copy of `body` and its index. The call returns only after all threads
// are joined, so whatever they wrote is visible to the caller's checks.
template <typename Body>
void onThreads(int count, Body body) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back(body, i);
    for (auto& thread : threads) thread.join();
}

TEST(FlagWord, ConcurrentSettersAreAllSeenAndTakenOnce) {
    // The flag word is static and outlives a test, so bits left over from elsewhere are taken out
    // first.
    BridgeAd::NeedDealAndroidMutexData();
    // Each thread sets its own bit many times; the poll runs alongside.
    std::atomic<bool> setting{true};
    // A plain integer is enough here: only the ticker touches it until the join, and only this
    // thread afterwards.
    uint32_t seen = 0;
    std::thread ticker([&] {
        while (setting.load()) seen |= BridgeAd::NeedDealAndroidMutexData();
    });
    onThreads(8, [](int index) {
        for (int i = 0; i < 2000; ++i) BridgeAd::TrySetAndroidMutexData(1u << index);
    });
    setting.store(false);
    ticker.join();
    // Bits set after the ticker's last poll are still in the word, so one more take is needed
    // before all eight bits (0xFF) can be expected.
    seen |= BridgeAd::NeedDealAndroidMutexData();
    EXPECT_EQ(seen, 0xFFu);
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), 0u);
}

TEST(FlagWord, ManyBackKeysBetweenTwoPollsAreOne) {
    BridgeAd::NeedDealAndroidMutexData();
    onThreads(8, [](int) {
        for (int i = 0; i < 500; ++i) BridgeAd::onBackPressed();
    });
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), BridgeAd::kBackKeyBit);
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), 0u);
}

TEST(PromoStrings, PictureAndLinkAreReplacedTogether) {
    std::atomic<bool> delivering{true};
    std::thread deliverer([&] {
        for (int i = 0; i < 5000; ++i) {
            BridgeAd::onAdsImageDownloaded("p" + std::to_string(i) + ".png",
                                           "https://x.example/" + std::to_string(i));
        }
        delivering.store(false);
    });
    while (delivering.load()) {
        std::string picture, link;
        {
            // Both getters run under one hold, so no delivery can fall between them. `std::mutex`
            // is not recursive, so the getters must not lock it themselves.
            std::lock_guard<std::mutex> hold(BridgeAd::_Lock);
            picture = BridgeAd::getAdsImage();
            link = BridgeAd::getAdsUrl();
        }
        if (picture.empty()) continue;
        // Drops the leading "p" and the four characters of ".png": "p12.png" has 7 characters, so
        // 2 are kept from position 1, giving "12".
        std::string number = picture.substr(1, picture.size() - 5);
        ASSERT_EQ(link, "https://x.example/" + number);
    }
    deliverer.join();
}

TEST(ResumeRequest, TakenOnceHoweverManyArrive) {
    // Takes any request left by an earlier test, so the one taken below can only come from these
    // threads.
    BridgeAd::takeResumeRequest();
    onThreads(4, [](int) { BridgeAd::onVideoFinished(); });
    EXPECT_TRUE(BridgeAd::takeResumeRequest());
    EXPECT_FALSE(BridgeAd::takeResumeRequest());
}

}  // namespace
