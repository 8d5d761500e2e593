#pragma once
// Every storage key of the save, each bound to its mirror in ListConstant where it has
// one. A write through a mirrored key reads the mirror back from the store in the same
// call, so no writer can leave a mirror behind the save. Reads follow the game's number
// rules (shell/StoreMirror.h).
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/ListConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/StoreMirror.h"

namespace vantor {

// A storage key ("Vantor_" and a name) and its reads.
class StoreKey {
public:
    explicit StoreKey(const char* key) : key_(key) {}
    const std::string& key() const { return key_; }
    // Absent reads as null.
    nlohmann::json value() const { return stored(key_); }
    int32_t asInt() const { return storedInt(key_); }
    double asReal() const { return storedReal(key_); }
    std::string asText() const { return storedText(key_); }

protected:
    void store(nlohmann::json v) const { Pelmor_SaveALoad::set(key_, std::move(v)); }

private:
    std::string key_;  // made once: the per-frame reloads look it up as it stands
};

// A key without a mirror: its readers read the store.
class PlainKey : public StoreKey {
public:
    using StoreKey::StoreKey;
    void write(nlohmann::json v) const { store(std::move(v)); }
};

// A key and its mirror, the field of ListConstant named like the key without "Vantor_".
template <class Mirror>
class MirroredKey : public StoreKey {
public:
    MirroredKey(const char* key, Mirror& mirror) : StoreKey(key), mirror_(mirror) {}
    Mirror& mirror() const { return mirror_; }
    // Stores the value and reads the mirror back.
    void write(nlohmann::json v) const {
        store(std::move(v));
        reload();
    }
    // Stores the value and leaves the mirror as it was: for a writer that reloads it
    // later itself, or whose mirror the main screen or the quest panel reloads every frame.
    void storeOnly(nlohmann::json v) const { store(std::move(v)); }
    void reload() const {
        if constexpr (std::is_same_v<Mirror, int32_t>)
            mirror_ = storedInt(key());
        else if constexpr (std::is_same_v<Mirror, double>)
            mirror_ = storedReal(key());
        else if constexpr (std::is_same_v<Mirror, std::string>)
            mirror_ = storedText(key());
        else
            mirror_ = stored(key());
    }

private:
    Mirror& mirror_;
};

}  // namespace vantor

// The keys by the name of their mirror (the key without "Vantor_"). Never instantiated.
class StoredKeys {
public:
    StoredKeys() = delete;
    using L = ListConstant;
    using Int = vantor::MirroredKey<int32_t>;
    using Real = vantor::MirroredKey<double>;
    using Text = vantor::MirroredKey<std::string>;
    using Array = vantor::MirroredKey<L::Array>;
    using Plain = vantor::PlainKey;

    // 1 once a hero has been created; anything else starts a new game at launch.
    static inline const Plain 是否第一次登录记录{"Vantor_是否第一次登录记录"};

    static inline const Text 姓名记录{"Vantor_姓名记录", L::姓名记录};
    static inline const Text 正室记录{"Vantor_正室记录", L::正室记录};
    static inline const Text 结交记录{"Vantor_结交记录", L::结交记录};
    static inline const Text 门派记录{"Vantor_门派记录", L::门派记录};
    static inline const Text 绝学记录{"Vantor_绝学记录", L::绝学记录};
    static inline const Text 仇敌记录{"Vantor_仇敌记录", L::仇敌记录};

    static inline const Int 等级记录{"Vantor_等级记录", L::等级记录};
    static inline const Array 经验记录{"Vantor_经验记录", L::经验记录};  // [experience, needed]
    static inline const Int 修为记录{"Vantor_修为记录", L::修为记录};
    static inline const Int 善恶记录{"Vantor_善恶记录", L::善恶记录};
    // The attributes as stored: without the passive-skill bonus the main screen adds.
    static inline const Int 气血记录{"Vantor_气血记录", L::气血记录};
    static inline const Int 真气记录{"Vantor_真气记录", L::真气记录};
    static inline const Int 外功记录{"Vantor_外功记录", L::外功记录};
    static inline const Int 内功记录{"Vantor_内功记录", L::内功记录};
    static inline const Int 轻功记录{"Vantor_轻功记录", L::轻功记录};
    static inline const Int 总属性记录{"Vantor_总属性记录", L::总属性记录};

    // Equipment slots 1 to 8: [name, 气血, 轻功, 外功, 内功, 真气 parts, code].
    static inline const Array 武器记录{"Vantor_武器记录", L::武器记录};
    static inline const Array 帽子记录{"Vantor_帽子记录", L::帽子记录};
    static inline const Array 衣服记录{"Vantor_衣服记录", L::衣服记录};
    static inline const Array 裤子记录{"Vantor_裤子记录", L::裤子记录};
    static inline const Array 鞋子记录{"Vantor_鞋子记录", L::鞋子记录};
    static inline const Array 护腕记录{"Vantor_护腕记录", L::护腕记录};
    static inline const Array 首饰记录{"Vantor_首饰记录", L::首饰记录};
    static inline const Array 项链记录{"Vantor_项链记录", L::项链记录};
    // By slot number; element 0 is no slot.
    static inline const std::array<const Array*, 9> slots{nullptr,    &武器记录, &帽子记录, &衣服记录, &裤子记录,
                                                          &鞋子记录, &护腕记录, &首饰记录, &项链记录};
    static inline const Array 装备等级记录{"Vantor_装备等级记录", L::装备等级记录};  // [unused, slots 1 to 8]

    static inline const Int 元宝记录{"Vantor_元宝记录", L::元宝记录};
    static inline const Real 银币记录{"Vantor_银币记录", L::银币记录};
    static inline const Int 道具上限记录{"Vantor_道具上限记录", L::道具上限记录};
    static inline const Array 道具记录{"Vantor_道具记录", L::道具记录};        // [carried, capacity]
    static inline const Array 未鉴定记录{"Vantor_未鉴定记录", L::未鉴定记录};  // [held, capacity]
    static inline const Array 游戏道具记录{"Vantor_游戏道具记录", L::游戏道具记录};  // [upgrade stones, unused]
    static inline const Array 游戏材料记录{"Vantor_游戏材料记录", L::游戏材料记录};  // [unused, materials 1 to 8]
    // [灵芝露 pool, 续命露 count, unused ...]
    static inline const Array 游戏物品记录{"Vantor_游戏物品记录", L::游戏物品记录};
    static inline const Int 技能点记录{"Vantor_技能点记录", L::技能点记录};
    static inline const Array 被动技能记录{"Vantor_被动技能记录", L::被动技能记录};  // six levels
    static inline const Int VIP记录{"Vantor_VIP记录", L::VIP记录};

    static inline const Array 任务地图进度记录{"Vantor_任务地图进度记录", L::任务地图进度记录};  // [area, progress]
    static inline const Int 关卡记录{"Vantor_关卡记录", L::关卡记录};
    static inline const Int 每日在线任务{"Vantor_每日在线任务", L::每日在线任务};
    static inline const Int 每日在线任务进度{"Vantor_每日在线任务进度", L::每日在线任务进度};

    // The exploration screen's own: progress 0 to 10000, the hero's 气血, the last enemy's level.
    static inline const Plain TX_进度记录{"Vantor_TX_进度记录"};
    static inline const Plain TX_血条记录{"Vantor_TX_血条记录"};
    static inline const Plain TX_怪物等级记录{"Vantor_TX_怪物等级记录"};
    // The hero as the arena duel last checked it.
    static inline const Plain PVP校验记录{"Vantor_PVP校验记录"};

    static inline const Text 时间记录{"Vantor_时间记录", L::时间记录};  // server time of the last sync
    static inline const Int 每日奖励记录{"Vantor_每日奖励记录", L::每日奖励记录};  // its day stamp
    static inline const Array 每日活动礼包{"Vantor_每日活动礼包", L::每日活动礼包};  // [start, minutes]
    static inline const Array 竞技场记录{"Vantor_竞技场记录", L::竞技场记录};  // [slot held, reward taken]

    static inline const Array 活动月卡{"Vantor_活动月卡", L::活动月卡};  // [active, claim open today, claims left]
    static inline const Plain 每日活动签到{"Vantor_每日活动签到"};  // [open today, number of the next sign-in]
    // Cost pairs [a, b]: the next use costs (a + b) × 2.
    static inline const Plain 每日活动祝福{"Vantor_每日活动祝福"};
    static inline const Plain 每日活动摇钱树{"Vantor_每日活动摇钱树"};
    static inline const Plain 每日活动古矿洞{"Vantor_每日活动古矿洞"};
    static inline const Plain 每日活动应战{"Vantor_每日活动应战"};  // today's duel still offered
};
