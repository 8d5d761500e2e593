// The equipment generators: equip-if-better, boss-grade pieces, level bands, the
// ledger's generators and crafting.
#include "hero/GameZYUi.h"
#include "platform/display/Display.h"
#include "support/GameWorld.h"

using namespace vantor::testing;

namespace {

// Tests fix every random draw in advance, run one generator and read the weapon record, since slot
// 1 is the slot they script or pass. The draws are consumed in the order the generator asks for
// them, so a script must keep that order.
struct GeneratorTest : NewGameTest {
    void SetUp() override {
        NewGameTest::SetUp();
        // The generators do nothing until the equipment names are loaded, so without this call the
        // tests here would find no piece at all.
        loadTables();
    }
    // One EquipmenEvent with slot 1, name 0, boss roll q, quality roll p = 50 and the
    // given u for the quality digit (0.5: 8 when boss-grade, 2 otherwise) and the level.
    static void event(bool DiaoLuo, int q, double uLevel = 0) {
        // The order is slot, name, boss roll, quality roll, quality digit, level. uFor turns a
        // wanted integer and its range into the fraction that yields it, while the last two
        // entries are raw fractions.
        vantor::scriptRandom({vantor::uFor(1, 1, 8), vantor::uFor(0, 0, 55), vantor::uFor(q, 1, 100),
                              vantor::uFor(50, 1, 100), 0.5, uLevel});
        GameZYUiAs::EquipmenEvent(DiaoLuo);
    }
    // Element 0 is the display name and element 6 the code, which is the level followed by one
    // quality digit: "102" is level 10, quality 2.
    json weapon() const { return saved("Vantor_武器记录"); }
};

// worn is json because an empty slot holds the number 0 while a worn piece holds its code as text.
struct CodeCase {
    json worn;
    int playerLevel;
    double uLevel;
    bool wantOn;
    const char* newCode;
};

TEST_F(GeneratorTest, CodesCompareAsIntegers) {
    const CodeCase cases[] = {
        {0, 1, 0, true, "12"},             // an empty slot takes anything
        {"99", 10, 0.9999, true, "102"},   // 99 < 102 although "99" > "102" as text
        {"102", 10, 0.9999, false, "102"}, // an equal code is dropped
        {"659", 10, 0.9999, false, "102"},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.worn.dump());
        seed("Vantor_等级记录", c.playerLevel);
        seed("Vantor_武器记录", {"旧", 0, 0, 0, 0, 0, c.worn});
        event(false, 100, c.uLevel);
        // Dropping the last digit of the code leaves the level, so "102" gives "Lv10 N0".
        const std::string plain = "Lv" + std::string(c.newCode).substr(0, std::string(c.newCode).size() - 1) + " N0";
        if (c.wantOn) {
            EXPECT_EQ(weapon()[0], plain);
            EXPECT_EQ(weapon()[6], c.newCode);
            EXPECT_EQ(ListConstant::武器记录, weapon());
            EXPECT_EQ(toasts(80, 100, "您获得了一件  【" + plain + "】  "), 1);  // quality 2: white
        } else {
            // A rejected piece leaves the old record as it was and causes no write at all, only
            // the toast.
            EXPECT_EQ(weapon(), json({"旧", 0, 0, 0, 0, 0, c.worn}));
            EXPECT_TRUE(writes().empty());
            EXPECT_EQ(toasts(80, 6, "您获得了一件  【" + plain + "】 丢掉了垃圾装备"), 1);
        }
    }
}

struct BossCase {
    const char* what;
    std::string bossName;
    bool DiaoLuo;
    int q, boost;
    json worn;
    bool wantBossGrade;
    std::string wantBossNameAfter;
};

// The boss roll must stay within 5.5, or within 8 with five drop boosts. Rolls are whole numbers,
// so 5 passes and 6 fails without boosts, and 8 passes and 9 fails with them. The pending name is
// used up only when the boss-grade piece is actually put on.
TEST_F(GeneratorTest, BossGradeNeedsAPendingNameAnIdentifiedPieceAndTheRoll) {
    // The trailing space separates the name from the level when it is put in front of the piece's
    // own name.
    const std::string B = "狂躁石墩 ";
    const BossCase cases[] = {
        {"within 5.5", B, true, 5, 0, 0, true, ""},
        {"above 5.5", B, true, 6, 0, 0, false, B},
        {"within 8 with five drop boosts", B, true, 8, 5, 0, true, ""},
        {"above 8", B, true, 9, 5, 0, false, B},
        {"a kill drop never", B, false, 1, 0, 0, false, B},
        {"no pending name", "", true, 1, 0, 0, false, ""},
        {"a dropped boss-grade piece keeps the name", B, true, 1, 0, "9999", true, B},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.what);
        seed("Vantor_武器记录", {"旧", 0, 0, 0, 0, 0, c.worn});
        GameZYUiAs::BossName = c.bossName;
        ListConstant::道具掉落设置 = c.boost;
        event(c.DiaoLuo, c.q);
        EXPECT_EQ(GameZYUiAs::BossName, c.wantBossNameAfter);
        // The same digit draw of 0.5 gives 8 from the boss range 7 to 9 and 2 from the ordinary
        // range 1 to 2. The level is 1, hence "18" or "12".
        const std::string code = c.wantBossGrade ? "18" : "12";
        if (c.worn == 0) {
            EXPECT_EQ(weapon()[6], code);
            EXPECT_EQ(weapon()[0], (c.wantBossGrade ? B : "") + "Lv1 N0");
        } else {
            EXPECT_EQ(weapon()[6], c.worn);
            EXPECT_EQ(toasts(80, 6, "您获得了一件  【Lv1 N0】 丢掉了垃圾装备"), 1);  // the plain name, no prefix
        }
    }
}

struct QualityCase {
    const char* what;
    int p;           // the quality percent roll
    double u;        // the draw of the digit: 0 the lowest, 0.9999 the highest
    int wantDigit;
};

// The percent roll only widens the top of the range: up to 80 the digit is 1 or 2, from 81 to 95
// it reaches 4, and from 96 it reaches 6. Both sides of each threshold are covered.
TEST_F(GeneratorTest, QualityRollThresholdsAndRanges) {
    const QualityCase cases[] = {
        {"p 1, lowest", 1, 0, 1},      {"p 80, highest", 80, 0.9999, 2}, {"p 81, lowest", 81, 0, 1},
        {"p 81, highest", 81, 0.9999, 4}, {"p 95, highest", 95, 0.9999, 4}, {"p 96, lowest", 96, 0, 1},
        {"p 96, highest", 96, 0.9999, 6}, {"p 100, highest", 100, 0.9999, 6},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.what);
        // The boss roll of 100 keeps the piece ordinary, and the final 0 picks the lowest level,
        // 1, so the code is "1" followed by the digit under test.
        vantor::scriptRandom({vantor::uFor(1, 1, 8), vantor::uFor(0, 0, 55), vantor::uFor(100, 1, 100),
                              vantor::uFor(c.p, 1, 100), c.u, 0});
        GameZYUiAs::EquipmenEvent(false);
        EXPECT_EQ(weapon()[6], "1" + std::to_string(c.wantDigit));
    }
}

struct RangeCase {
    const char* what;
    std::function<void(double u)> make;  // one piece; u is the draw of its quality digit
    int lo, hi;
};

TEST_F(GeneratorTest, EveryGeneratorsQualityRange) {
    using vantor::uFor;
    auto& L = ledger();
    // Slot 1 and name 0, then the rest of the draws.
    auto draws = [](std::deque<double> rest) {
        // Pushed to the front in reverse, name before slot, so that the slot ends up as the first
        // draw.
        rest.push_front(uFor(0, 0, 55));
        rest.push_front(uFor(1, 1, 8));
        vantor::scriptRandom(rest);
    };
    const RangeCase cases[] = {
        {"boss-grade piece",
         [&](double u) {
             // Set on every call because wearing a boss-grade piece clears the pending name, and
             // the row runs twice, once for each end of the range.
             GameZYUiAs::BossName = "狂躁石墩 ";
             draws({uFor(1, 1, 100), uFor(50, 1, 100), u, 0});
             GameZYUiAs::EquipmenEvent(true);
         },
         7, 9},
        {"blessing", [&](double u) { draws({u}); L.add_Equipment_HD(); }, 3, 6},
        {"boss loot", [&](double u) { draws({u}); L.add_Equipment_Boss("江湖"); }, 7, 9},
        {"arena loot", [&](double u) { draws({u}); L.add_Equipment_pvp("华山", false); }, 1, 9},
        {"best arena loot", [&](double) { draws({}); L.add_Equipment_pvp("华山", true); }, 9, 9},
    };
    for (const auto& c : cases) {
        // 0 must give the lowest digit and 0.9999 the highest. The best arena loot takes no digit
        // draw, so both runs give 9.
        for (const auto& [u, want] : {std::pair{0.0, c.lo}, std::pair{0.9999, c.hi}}) {
            newGame();
            SCOPED_TRACE(testing::Message() << c.what << ", u " << u);
            c.make(u);
            const std::string code = weapon()[6].get<std::string>();
            EXPECT_EQ(code.back() - '0', want) << code;
        }
    }
}

struct BandCase {
    int level;
    Add_RoleNum::LevelBand want;
};

TEST_F(GeneratorTest, LevelBandTables) {
    // Up to 55 the upper bound is the player level rounded up to a multiple of 5, crafting lies 2
    // above it and pvp 3 above: level 36 gives 40, 42 and 43. From 56 only eventHi follows the
    // player, as 80 shows; the others stay at 55, 60, 65 and 66. The rows sit on both sides of the
    // steps.
    const BandCase cases[] = {
        {0, {1, 5, 5, 7, 8}},        {5, {1, 5, 5, 7, 8}},        {6, {5, 10, 10, 12, 13}},
        {35, {30, 35, 35, 37, 38}},  {36, {30, 40, 40, 42, 43}},  {40, {30, 40, 40, 42, 43}},
        {41, {40, 45, 45, 47, 48}},  {55, {50, 55, 55, 57, 58}},  {56, {55, 56, 60, 65, 66}},
        {80, {55, 80, 60, 65, 66}},
    };
    for (const auto& c : cases) {
        const auto b = Add_RoleNum::levelBand(c.level);
        EXPECT_EQ((std::array{b.eventLo, b.eventHi, b.hdBoss, b.crafting, b.pvp}),
                  (std::array{c.want.eventLo, c.want.eventHi, c.want.hdBoss, c.want.crafting, c.want.pvp}))
            << "level " << c.level;
    }
}

TEST_F(GeneratorTest, DropLevelsSpanTheBand) {
    // Both ends of a band can be drawn: at player level 56, 0 gives level 55 and 0.9999 gives 56.
    // The final 2 of each code is the quality digit.
    const std::tuple<int, double, const char*> cases[] = {
        {36, 0, "302"}, {40, 0.9999, "402"}, {56, 0, "552"}, {56, 0.9999, "562"}, {80, 0.9999, "802"},
    };
    for (const auto& [level, u, code] : cases) {
        newGame();
        seed("Vantor_等级记录", level);
        event(false, 100, u);
        EXPECT_EQ(weapon()[6], code) << "level " << level;
    }
}

// An empty wantDisplay marks a piece that is dropped, and a toastDelay of 0 means that the toast
// is there at once.
struct LedgerGenCase {
    const char* what;
    int playerLevel;
    std::function<void()> call;
    std::vector<Draw> draws;  // after slot 1 and name 3
    json worn;
    std::string wantDisplay, wantCode, wantToast;
    double toastHeight;
    int toastColour;
    double toastDelay;
};

TEST_F(GeneratorTest, TheLedgersGenerators) {
    auto& L = ledger();
    // Levels come from the band: hdBoss gives 5, 60 and 40 for player levels 1, 56 and 36, and pvp
    // gives 8 and 66. The arena call without a second argument takes no digit draw and gives
    // quality 9. An equal code, "603" against "603", is dropped.
    const LedgerGenCase cases[] = {
        {"blessing", 1, [&] { L.add_Equipment_HD(); }, {{5, 3, 6}}, 0, "Lv5 N3", "55", "您获得了一件  【Lv5 N3】  ", 40, 3, 0},
        {"blessing from 56", 56, [&] { L.add_Equipment_HD(); }, {{3, 3, 6}}, 0, "Lv60 N3", "603",
         "您获得了一件  【Lv60 N3】  ", 40, 2, 0},
        {"blessing dropped", 56, [&] { L.add_Equipment_HD(); }, {{3, 3, 6}}, "603", "", "",
         "您获得了一件  【Lv60 N3】 丢掉了垃圾装备", 40, 6, 0},
        {"boss loot", 36, [&] { L.add_Equipment_Boss("秘境"); }, {{9, 7, 9}}, 0, "秘境 Lv40 N3", "409",
         "您获得了一件  【秘境 Lv40 N3】  ", 40, 5, 0},
        {"arena loot", 56, [&] { L.add_Equipment_pvp("华山"); }, {}, 0, "华山 Lv66 N3", "669",
         "您获得了一件  【华山 Lv66 N3】  ", 70, 5, 300},
        {"realm loot", 1, [&] { L.add_Equipment_pvp("玄境", false); }, {{4, 1, 9}}, 0, "玄境 Lv8 N3", "84",
         "您获得了一件  【玄境 Lv8 N3】  ", 70, 2, 300},
        {"arena loot dropped", 1, [&] { L.add_Equipment_pvp("玄境", false); }, {{4, 1, 9}}, "85", "", "",
         "您获得了一件垃圾  【Lv8 N3】 被丢弃了。", 70, 6, 300},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.what);
        seed("Vantor_等级记录", c.playerLevel);
        seed("Vantor_武器记录", {"旧", 0, 0, 0, 0, 0, c.worn});
        std::vector<Draw> draws{{1, 1, 8}, {3, 0, 55}};
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        script(draws);
        c.call();
        if (c.wantDisplay.empty()) {
            EXPECT_TRUE(writes().empty());
        } else {
            EXPECT_EQ(weapon()[0], c.wantDisplay);
            EXPECT_EQ(weapon()[6], c.wantCode);
        }
        // Arena pieces are written immediately, as the checks above show before any time passes,
        // but their toast waits 300 ms.
        if (c.toastDelay > 0) {
            EXPECT_EQ(toasts(c.wantToast), 0);
            advance(c.toastDelay);
        }
        EXPECT_EQ(toasts(c.toastHeight, c.toastColour, c.wantToast), 1);
    }
}

TEST_F(GeneratorTest, NothingHappensBeforeTheEquipmentNamesLoad) {
    // More than the level 1 recipe asks for, so missing materials cannot be the reason that
    // crafting does nothing.
    seed("Vantor_游戏材料记录", json::array({0, 0, 0, 0, 0, 999, 999, 999, 999}));
    ListConstant::武器装备信息.reset();
    GameZYUiAs::BossName = "狂躁石墩 ";
    GameZYUiAs::EquipmenEvent(true);
    ledger().add_Equipment_HD();
    ledger().add_Equipment_Boss("秘境");
    ledger().add_Equipment_pvp("华山");
    ledger().add_Equipment_BB(1);
    // Lets the delay of the arena toast run out, so that a late toast would still be caught.
    advance(300);
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(transcript.empty());
    EXPECT_EQ(GameZYUiAs::BossName, "狂躁石墩 ");
}

struct CraftCase {
    const char* what;
    int playerLevel;
    std::array<int, 4> materials;  // 矿石, 材料, 麻, 首领卷
    int roll;
    json worn;
    std::array<int, 4> wantMaterials;
    std::string wantCode, wantLog;
};

// For each level the recipe takes 20 矿石, 5 材料, 5 麻 and 1 首领卷, so level 7 costs 140, 35, 35 and 7.
// A roll succeeds up to 93 at level 7 and up to 35 at level 65. Once the materials suffice they
// are spent, whether the roll fails or the piece is worse than the worn one.
TEST_F(GeneratorTest, CraftingConsumesExactlyTheRecipeTimesTheLevel) {
    const std::string on = "您获得了一件  【侠客 Lv7 N0】  装备，并且装备在身上。\n";
    const std::string fail = "合成失败，材料消失\n";
    const CraftCase cases[] = {
        {"exact materials, roll at the bound", 1, {140, 35, 35, 7}, 93, 0, {0, 0, 0, 0}, "75", on},
        {"surplus is kept", 1, {150, 36, 35, 8}, 93, 0, {10, 1, 0, 1}, "75", on},
        {"roll past the bound", 1, {140, 35, 35, 7}, 94, 0, {0, 0, 0, 0}, "", fail},
        {"one short: nothing", 1, {139, 35, 35, 7}, 1, 0, {139, 35, 35, 7}, "", ""},
        {"not better: the materials still go", 1, {140, 35, 35, 7}, 1, "999", {0, 0, 0, 0}, "",
         "您获得了一件  【侠客 Lv7 N0】 装备，属性太垃圾，丢弃了。  \n"},
        {"from 56, bound 35", 56, {1300, 325, 325, 65}, 35, 0, {0, 0, 0, 0}, "655",
         "您获得了一件  【侠客 Lv65 N0】  装备，并且装备在身上。\n"},
        {"from 56, roll 36 fails", 56, {1300, 325, 325, 65}, 36, 0, {0, 0, 0, 0}, "", fail},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.what);
        ListConstant::姓名记录 = "侠客";
        Add_RoleNum::openBB_nr = plat::TextField::create(200, 400, "旧行\n");
        seed("Vantor_等级记录", c.playerLevel);
        seed("Vantor_武器记录", {"旧", 0, 0, 0, 0, 0, c.worn});
        const auto& m = c.materials;
        // The four materials sit at indices 5 to 8. The fives before them belong to no part of the
        // recipe and must come through unchanged.
        seed("Vantor_游戏材料记录", json::array({0, 5, 5, 5, 5, m[0], m[1], m[2], m[3]}));
        // The slot is passed to the call and not drawn, so the script starts with the name, then
        // the quality digit, then the success roll.
        script({{0, 0, 55}, {5, 1, 9}, {c.roll, 1, 100}});
        ledger().add_Equipment_BB(1);

        const auto& w = c.wantMaterials;
        EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 5, 5, 5, 5, w[0], w[1], w[2], w[3]}));
        EXPECT_EQ(ListConstant::游戏材料记录, saved("Vantor_游戏材料记录"));
        EXPECT_EQ(weapon()[6], c.wantCode.empty() ? c.worn : json(c.wantCode));
        // New log text goes in front of the old line, and an attempt that is one material short
        // adds nothing.
        EXPECT_EQ(Add_RoleNum::openBB_nr->text(), c.wantLog + "旧行\n");
        if (c.wantLog.empty()) {
            EXPECT_TRUE(writes().empty());
        }
        if (c.worn != 0) {
            EXPECT_EQ(toasts(70, 6, "您获得了一件垃圾  【Lv7 N0】 被丢弃了。"), 1);
        }
    }
}

}  // namespace
