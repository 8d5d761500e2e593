#pragma once
// Shared game state in static fields: mirrors of stored values, values kept in
// memory only, tuning constants, the dialog parameters, the data tables and the
// 1-based name lists. Never instantiated.
// vantor::resetGame brings every field back to its launch value; shell/LaunchValues.cpp
// lists them, and a new field goes there too (scripts/check-statics fails until it does).

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Pelmor_Json;

class ListConstant {
public:
    ListConstant() = delete;
    using Array = nlohmann::json;  // the store's arrays; null while unset

    // --- mirrors of stored values ---
    static inline std::string 时间记录;
    static inline int32_t 每日奖励记录 = 0;
    static inline int32_t 关卡记录 = 0;
    static inline int32_t 每日在线任务 = 0;
    static inline int32_t 每日在线任务进度 = 0;
    static inline double 银币记录 = std::nan("");
    static inline int32_t 元宝记录 = 0;
    static inline std::string 姓名记录, 正室记录, 结交记录, 门派记录, 绝学记录, 仇敌记录;
    static inline int32_t 等级记录 = 0, 修为记录 = 0, 善恶记录 = 0;
    static inline int32_t 气血记录 = 0, 真气记录 = 0, 外功记录 = 0, 内功记录 = 0, 轻功记录 = 0;
    static inline Array 武器记录, 帽子记录, 衣服记录, 裤子记录, 鞋子记录, 护腕记录, 首饰记录, 项链记录;
    static inline Array 装备等级记录;
    static inline Array 游戏道具记录;
    static inline Array 游戏材料记录, 游戏物品记录;
    static inline int32_t 技能点记录 = 0;
    static inline Array 被动技能记录;
    static inline Array 经验记录;
    static inline Array 道具记录;
    static inline int32_t 道具上限记录 = 0;
    static inline int32_t VIP记录 = 0;
    static inline int32_t 总属性记录 = 0;
    static inline Array 活动月卡;
    static inline Array 未鉴定记录 = Array::array();
    static inline Array 任务地图进度记录 = Array::array();
    static inline Array 每日活动礼包 = Array::array();
    static inline Array 竞技场记录 = Array::array();

    // --- kept in memory only ---
    static inline int32_t ProgressBar = 0;
    static inline std::string 当前版本号;
    static inline double 进度百分比记录 = 0;
    static inline int32_t 系统加速 = 0;
    static inline int32_t 获得掉落奖励记录 = 0;
    static inline int32_t 礼包在线时间 = 0;
    static inline int32_t 续命露 = 0;

    // --- tuning constants and boosts ---
    static inline int32_t 等级附加值 = 100000;
    static inline int32_t 双倍经验 = 10;
    static inline int32_t 附加值参数离线设置 = 100;
    static inline double 附加值速度加速 = 1;
    static inline int32_t 附加值掉落设置 = 1, 附加值经验设置 = 1, 附加值购物设置 = 1, 附加值银币设置 = 1;
    static inline double 道具速度加速 = 0;
    static inline int32_t 道具掉落设置 = 0;
    static inline int32_t 道具经验设置 = 0;
    static inline int32_t 道具银币设置 = 0;
    static inline int32_t 道具购物设置 = 0;

    // Valid only from the main screen's first frame on, which recomputes them from the
    // level; until then they hold their level-0 values.
    static inline int32_t 经验获得公式 = 10;
    static inline int32_t 附加值离线设置 = 0;

    // --- dialog parameters ---
    static inline std::string 公告标题;
    static inline std::string 公告内容;
    static inline int32_t 公告标记 = 0;
    static inline int32_t 公告模式 = 0;

    // --- server address: the game server's base (a build setting) + the time path ---
    static inline std::string Ip地址 = std::string(VANTOR_GAME_SERVER) + "/game/gameTime.php";

    // --- loaded data tables (absent until the load path creates their loaders) ---
    static inline std::shared_ptr<Pelmor_Json> 武器装备信息, 角色姓信息, 角色名信息, 战场描述, 我方描述, 对方描述,
        BossPK, 合成公式;

    // --- 1-based name lists; element 0 holds no name ---
    static inline std::vector<std::string> 地图信息, 怪物信息, Boss信息, 道具信息;
};
