// The attribute reroll: base shares, the split of every worn code, its cost, and the
// forge's upgrade levels.
#include "support/GameWorld.h"

using namespace vantor::testing;

namespace {

// The order of the stored attributes and of the results below. The parts inside a worn piece run
// differently: 气血, 轻功, 外功, 内功, 真气.
const char* const AttrKeys[5] = {"Vantor_气血记录", "Vantor_真气记录", "Vantor_外功记录", "Vantor_内功记录",
                                 "Vantor_轻功记录"};

struct RerollTest : NewGameTest {
    // The old parts are all 9, 45 in sum. No code used here equals 45, so a piece whose parts were
    // not split anew fails the check of parts against code.
    void wear(const std::array<json, 8>& codes) {
        for (int k = 1; k <= 8; ++k) seed(Add_RoleNum::slotKey(k), {"件", 9, 9, 9, 9, 9, codes[size_t(k - 1)]});
    }
    std::array<int, 5> attributes() const {
        std::array<int, 5> a{};
        for (size_t i = 0; i < 5; ++i) a[i] = saved(AttrKeys[i]).get<int>();
        return a;
    }
    // Total = 100 + the codes = the attributes in points; every part and attribute in range.
    void expectConsistent(const std::array<json, 8>& codes) {
        int codeSum = 0;
        for (int k = 1; k <= 8; ++k) {
            const json rec = saved(Add_RoleNum::slotKey(k));
            // Codes are stored as strings or as numbers, so they are converted for the sum; the
            // later comparison with rec[6] checks that the stored form is kept.
            const int code = vantor::toInt(codes[size_t(k - 1)]);
            codeSum += code;
            int parts = 0;
            for (int i = 1; i <= 5; ++i) {
                EXPECT_GE(rec[size_t(i)].get<int>(), 0);
                parts += rec[size_t(i)].get<int>();
            }
            EXPECT_EQ(parts, code) << "slot " << k;
            EXPECT_EQ(rec[6], codes[size_t(k - 1)]);
            EXPECT_EQ(Add_RoleNum::slotMirror(k), rec);
        }
        const auto a = attributes();
        // Every attribute keeps at least one point. For 气血 and 真气 a point is stored as 100, hence
        // the lower bound of 100, the remainder checks and the division in the sum below.
        EXPECT_GE(a[0], 100);
        EXPECT_GE(a[1], 100);
        EXPECT_GE(a[2], 1);
        EXPECT_GE(a[3], 1);
        EXPECT_GE(a[4], 1);
        EXPECT_EQ(a[0] % 100, 0);
        EXPECT_EQ(a[1] % 100, 0);
        EXPECT_EQ(saved("Vantor_总属性记录"), 100 + codeSum);
        EXPECT_EQ(a[0] / 100 + a[1] / 100 + a[2] + a[3] + a[4], 100 + codeSum);
        EXPECT_EQ(ListConstant::总属性记录, 100 + codeSum);
        EXPECT_EQ((std::array{ListConstant::气血记录, ListConstant::真气记录, ListConstant::外功记录,
                              ListConstant::内功记录, ListConstant::轻功记录}),
                  a);
    }
};

// Real draws from 30 fixed seeds, checked by their sums and ranges instead of exact shares. The
// codes add up to 1956, so each total must be 2056.
TEST_F(RerollTest, SumsHoldForAnyDraw) {
    const std::array<json, 8> codes{"11", "659", "99", "101", 0, "12", "999", "75"};
    for (uint64_t seedValue = 1; seedValue <= 30; ++seedValue) {
        SCOPED_TRACE(seedValue);
        vantor::seedRandom(seedValue);
        wear(codes);
        ASSERT_TRUE(ledger().add_RoleQuality(0));
        expectConsistent(codes);
    }
}

struct ScriptedCase {
    const char* what;
    std::vector<Draw> draws;
    json weaponCode;
    std::array<int, 5> want;  // 气血, 真气, 外功, 内功, 轻功 as stored
    json wantWeaponParts;
};

// Of the base 100, each attribute gets 1 point and the other 95 are drawn. In the second row 10,
// 20, 30 and 15 are taken and 20 remain for 真气: 气血 is (1 + 10) × 100 = 1100 and 真气 (1 + 20) × 100
// = 2100. Each draw's upper bound is what the earlier ones left, and once nothing is left no
// further draw is made, as in the first row.
TEST_F(RerollTest, ScriptedShares) {
    const ScriptedCase cases[] = {
        {"the first share takes all 95", {{95, 1, 95}}, 0, {9600, 100, 1, 1, 1}, {0, 0, 0, 0, 0}},
        {"shares in the order 气血 轻功 外功 内功, 真气 the rest",
         {{10, 1, 95}, {20, 1, 85}, {30, 1, 65}, {15, 1, 35}},
         0,
         {1100, 2100, 31, 16, 21},
         {0, 0, 0, 0, 0}},
        {"a code of 11 all to 气血", {{95, 1, 95}, {11, 1, 11}}, "11", {9600 + 1100, 100, 1, 1, 1}, {11, 0, 0, 0, 0}},
        {"a split in the order 气血 轻功 外功 内功, 真气 the rest",
         {{95, 1, 95}, {1, 1, 20}, {2, 1, 19}, {3, 1, 17}, {4, 1, 14}},
         "20",
         {9600 + 100, 100 + 1000, 1 + 3, 1 + 4, 1 + 2},
         {1, 2, 3, 4, 10}},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.what);
        seed("Vantor_武器记录", {"剑", 0, 0, 0, 0, 0, c.weaponCode});
        script(c.draws);
        ASSERT_TRUE(ledger().add_RoleQuality(0));
        EXPECT_EQ(attributes(), c.want);
        json parts = saved("Vantor_武器记录");
        // Cuts out the five parts, leaving the name at index 0 and the code at index 6 for the
        // checks below.
        EXPECT_EQ(json(std::vector<json>(parts.begin() + 1, parts.begin() + 6)), c.wantWeaponParts);
        EXPECT_EQ(parts[0], "剑");
        EXPECT_EQ(parts[6], c.weaponCode);
    }
}

TEST_F(RerollTest, ThePaidRerollNeedsAnIngot) {
    EXPECT_FALSE(ledger().add_RoleQuality(1));
    EXPECT_TRUE(writes().empty());  // not even the total
    seed("Vantor_元宝记录", 1);
    EXPECT_TRUE(ledger().add_RoleQuality(1));
    EXPECT_EQ(saved("Vantor_元宝记录"), 0);
    // The ingot is taken before the total, the attributes or the pieces are written.
    EXPECT_EQ(writes().front(), "Vantor_元宝记录");
    expectConsistent({0, 0, 0, 0, 0, 0, 0, 0});
}

// No ingots are seeded, yet both calls reroll, so changing a level costs none. The total stays at
// 100 + 11 + 659 = 770 at either level: upgrades do not count towards the attributes.
TEST_F(RerollTest, UpgradeLevelsKeepElementZeroAndRerollForFree) {
    const std::array<json, 8> codes{"11", 0, "659", 0, 0, 0, 0, 0};
    wear(codes);
    seed("Vantor_装备等级记录", json::array({7, 0, 0, 2, 0, 0, 0, 0, 0}));
    ledger().add_EquipmenUP(3);
    EXPECT_EQ(saved("Vantor_装备等级记录"), json::array({7, 0, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writes().front(), "Vantor_装备等级记录");
    expectConsistent(codes);
    // With false the amount is taken off: 3 - 2.5 leaves 0.5, which is stored as the whole level
    // 1.
    ledger().add_EquipmenUP(3, 2.5, false);
    EXPECT_EQ(saved("Vantor_装备等级记录"), json::array({7, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ListConstant::装备等级记录, saved("Vantor_装备等级记录"));
    expectConsistent(codes);
}

}  // namespace
