/*
 * Checks the two sides of a stored key: the value in the save store and its typed mirror in
 * ListConstant. A write changes both, storeOnly changes the store alone, and reload brings the
 * mirror up to date from the store. The fixture resets the game around each case, so a key that no
 * case has written is absent.
 */
#include "shell/StoredKeys.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/FreshGame.h"

namespace {

using nlohmann::json;
using K = StoredKeys;
using L = ListConstant;
using StoredKeysTest = vantor::testing::FreshGame;

// A write keeps the value as given in the store and reads the mirror back under the
// game's number rules for the mirror's type.
struct WriteCase {
    const char* what;
    std::function<void()> write;
    const char* key;
    json stored;
    // A function rather than a value, because the mirror has to be read after the write and not
    // while the table is being built.
    std::function<bool()> mirrorHolds;
};

TEST_F(StoredKeysTest, AWriteStoresTheValueAndReadsItsMirrorBack) {
    const WriteCase cases[] = {
        {"integer from a real", [] { K::等级记录.write(3.9); }, "Vantor_等级记录", 3.9, [] { return L::等级记录 == 3; }},
        {"integer from text", [] { K::关卡记录.write("abc"); }, "Vantor_关卡记录", "abc", [] { return L::关卡记录 == 0; }},
        {"real from text", [] { K::银币记录.write("x"); }, "Vantor_银币记录", "x", [] { return L::银币记录 == 0; }},
        {"text from a number", [] { K::时间记录.write(0); }, "Vantor_时间记录", 0, [] { return L::时间记录 == "0"; }},
        {"array", [] { K::竞技场记录.write(json::array({3, 1})); }, "Vantor_竞技场记录", json::array({3, 1}),
         [] { return L::竞技场记录 == json::array({3, 1}); }},
        {"a slot by number", [] { K::slots[2]->write(json::array({"盔", 0, 0, 0, 0, 0, 52})); }, "Vantor_帽子记录",
         json::array({"盔", 0, 0, 0, 0, 0, 52}), [] { return L::帽子记录[6] == 52; }},
    };
    for (const WriteCase& c : cases) {
        c.write();
        EXPECT_EQ(Pelmor_SaveALoad::get(c.key), c.stored) << c.what;
        EXPECT_TRUE(c.mirrorHolds()) << c.what;
    }
}

TEST_F(StoredKeysTest, StoreOnlyLeavesTheMirrorUntilItIsReloaded) {
    // Differs from the 6 stored next, so an early change of the mirror would show.
    L::每日在线任务 = 4;
    K::每日在线任务.storeOnly(6);
    EXPECT_EQ(Pelmor_SaveALoad::get("Vantor_每日在线任务"), json(6));
    EXPECT_EQ(L::每日在线任务, 4);
    K::每日在线任务.reload();
    EXPECT_EQ(L::每日在线任务, 6);
}

TEST_F(StoredKeysTest, AnAbsentKeyReadsAsNothing) {
    EXPECT_TRUE(K::TX_血条记录.value().is_null());
    EXPECT_EQ(K::TX_血条记录.asInt(), 0);
    EXPECT_EQ(K::姓名记录.asText(), "");
    // A non-zero start proves that reload overwrites the mirror with 0 when the key is absent,
    // instead of leaving it alone.
    L::银币记录 = 5;
    K::银币记录.reload();
    EXPECT_EQ(L::银币记录, 0);
}

}  // namespace
