// The bounded cache behind the renderer's texts and fonts.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/LruCache.h"

using plat::LruCache;

TEST(LruCache, ForgetsTheLeastRecentlyUsedPastItsCountOrBytes) {
    struct Case { size_t maxEntries, maxBytes; int puts; size_t bytesEach; size_t kept; };
    const Case cases[] = {
        {3, 1000, 5, 10, 3},   // by count
        {100, 50, 5, 20, 2},   // by bytes
        {100, 10, 3, 40, 1},   // one entry over the byte bound stays: it is about to be used
    };
    for (const Case& c : cases) {
        LruCache<int, std::string> cache(c.maxEntries, c.maxBytes);
        for (int i = 0; i < c.puts; ++i) cache.put(i, std::to_string(i), c.bytesEach);
        EXPECT_EQ(cache.size(), c.kept);
        EXPECT_EQ(cache.bytes(), c.kept * c.bytesEach);
        EXPECT_TRUE(cache.find(c.puts - 1));  // the newest stays
        EXPECT_FALSE(cache.find(0));          // the oldest went first
    }
}

TEST(LruCache, UseKeepsAnEntryAndReplacingOrErasingGivesItsBytesBack) {
    LruCache<int, std::string> cache(2, 1000);
    auto first = cache.put(1, "a", 10);
    cache.put(2, "b", 10);
    cache.touch(first);     // used through its handle
    cache.put(3, "c", 10);  // so 2 goes
    EXPECT_TRUE(cache.find(1));
    EXPECT_FALSE(cache.find(2));
    cache.put(3, "cc", 30);
    EXPECT_EQ(cache.bytes(), 40u);
    cache.eraseIf([](const std::string& v) { return v == "cc"; });
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 10u);
    cache.erase(1);
    EXPECT_EQ(cache.bytes(), 0u);
}
