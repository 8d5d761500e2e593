#pragma once
// The role ledger: every change of the hero's stored numbers goes through its one
// instance, which writes the save at once and then reloads the matching mirror of
// ListConstant. It also holds the ledger's equipment generators and the reroll.
// Amounts stop at 2,147,483,647 instead of wrapping, and an adding call given a
// negative amount changes nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "shell/Convert.h"
#include "shell/ListConstant.h"

class GameBBUiAs;
namespace plat {
class TextField;
}

class Add_RoleNum {
public:
    // An amount: whatever number a caller hands in is cut to a signed 32-bit integer.
    struct Num {
        int32_t v;
        template <class T>
            requires std::is_arithmetic_v<T>
        Num(T x) : v(vantor::toInt(double(x))) {}
        operator int32_t() const { return v; }
    };

    static const std::shared_ptr<Add_RoleNum> getRoleNum;
    // The bag-crafting logic, stored by the bag screen each time it is built; never cleared.
    static inline std::shared_ptr<GameBBUiAs> openBB;
    // That screen's crafting log (its text field "nr"), bound together with openBB.
    static inline std::shared_ptr<plat::TextField> openBB_nr;

    // --- currencies: add_gold moves 元宝, add_ingot moves 银币. Adding returns false. ---
    bool add_gold(Num NameNum, bool add = true);
    bool add_ingot(Num NameNum, bool add = true);

    // --- experience: at most one level per call, the excess carried over ---
    void add_Exp(Num NameNum);

    // --- loot bag and its capacity (capacity costs goldJ 元宝) ---
    bool add_item(Num NameNum, bool add = true);
    bool add_itemMax(Num NameNum, Num goldJ, bool add = true);

    // --- unidentified pieces and their capacity ---
    bool add_RoleNullEquipmen(Num NameNum, bool add = true);
    bool add_RoleNullMaxEquipmen(Num NameNum, Num goldJ, bool add = true);

    // --- upgrade stones for `ingot` 银币; no lower bound, callers check ---
    bool add_stoneEquipmen(Num NameNum, Num ingot, bool add = true);

    // --- materials 1..8 and consumables 0..8; no bound, callers check ---
    void add_Equipment_itemWP(Num NumMax, Num itemNum, bool additem = true);
    void add_BB_item(Num NumMax, Num item0Num, bool item0Boo = true);

    // --- area progress: NumBoo moves on to the next area ---
    void add_TaskStrip(Num NumMax, bool NumBoo = false);
    void add_TaskStrip_Del();

    // --- online gift: grants a gift of NumMax minutes, or clears it on the claim ---
    void add_LB_item(Num NumMax, bool LBitemDle = false);

    // --- passive skills: points (at most 2,000,000,000) and levels of skills 1..6 ---
    bool add_skills(Num KillNum, bool KillBoo = true);
    bool add_skills_L(Num KillNum);

    // --- offline reward for timeNum minutes away, with its notice ---
    void add_OffReward(Num timeNum);

    // --- equipment ---
    // Daily blessing, boss and duel loot, crafting of recipe 1..8, arena loot.
    void add_Equipment_HD();
    void add_Equipment_Boss(const std::string& BossName);
    void add_Equipment_BB(Num EquipmenSuiJi);
    // Revival dews from recipe EquipmenNum (only 9 makes any); true when made.
    bool add_Equipment_WZ(Num EquipmenNum, bool demoBoo = true, Num demoNum = 1);
    void add_Equipment_pvp(const std::string& NamePvp, bool goodNum = true);
    // Attribute reroll for goldJ 元宝: 100 base points and every worn code split anew.
    bool add_RoleQuality(Num goldJ);
    void add_RoleEquipmen(Num idNum);
    // Upgrade level of slot EquipmenNum (1..8) up or down by EquipmenLV, then a free reroll.
    void add_EquipmenUP(Num EquipmenNum, Num EquipmenLV = 1, bool add = true);

    // One generated piece, before it meets the worn one.
    struct Equipmen {
        int32_t slot = 0;
        int32_t level = 0;
        int32_t quality = 0;
        std::string plain;    // "Lv" + level + " " + base name
        std::string display;  // what the slot stores: the plain name, maybe with a prefix
        std::string code;     // the level's digits followed by the quality digit
    };
    enum class Discard { Trash, Junk };  // "丢掉了垃圾装备" or "被丢弃了。"
    struct EquipStyle {
        double height = 80;
        Discard discard = Discard::Trash;
        double toastDelayMs = 0;
    };
    // Puts the piece on when its code beats the worn one, with its toast; true when put on.
    bool add_Equipmen(const Equipmen& piece, const EquipStyle& style);

    // Whether the equipment names have loaded; a generator does nothing until then.
    static bool equipmentNamesLoaded();
    // A piece with base name nameIndex of the equipment names; display = plain.
    static Equipmen makeEquipmen(int32_t slot, int32_t nameIndex, int32_t quality, int32_t level);

    // Equipment levels of the player's level band, by generator.
    struct LevelBand {
        int32_t eventLo, eventHi;  // EquipmenEvent draws within these
        int32_t hdBoss, crafting, pvp;
    };
    static LevelBand levelBand(int32_t playerLevel);

    struct QualityTier {
        const char* name;
        uint32_t colour;
        int toastColour;
    };
    static const QualityTier& qualityTier(int32_t quality);

    // Slots 1..8: storage key and mirror.
    static const std::string& slotKey(int32_t slot);
    static ListConstant::Array& slotMirror(int32_t slot);

private:
    void bagLog(const std::string& line);
};
