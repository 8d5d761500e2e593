#pragma once
// The one dialog for confirmations and reward reports: holder GameGGUi_Spr, view
// GameGGUi, logic GameGGUiAs. Openers write ListConstant's 公告标题, 公告内容,
// 公告标记 (what the buttons do) and 公告模式 (1: confirm and cancel, else OK), then
// open "GameGGUi" through the router. The dialog sells the five boosts and the
// 灵芝露 pool, answers exploration's return to town and hands out the online gift.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "shell/GameUiList.h"

class GameGGUi_Spr {
public:
    explicit GameGGUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameGGUi;
    // The box that pops in: the root's nested symbol "id1".
    static inline std::shared_ptr<plat::Sprite> id1;
    static inline bool GGOn = false;
    // The mark of the dialog on show (0 when none).
    static inline int32_t GGMark = 0;

    // Title, content, mark, mode. While a dialog is open it is closed at once and this
    // opening comes back 300 ms later with these same values.
    static void GameGGUi_On(const std::string& BT, const std::string& WZ, int32_t BJ, int32_t MS);
    static void GameGGUi_Off();
    // Closes the dialog on show when it is the one with this mark.
    static void closeIfShowing(int32_t mark);

    // The router entry: the open flag is GGOn and an open while open comes here.
    static GameUiScreen route();
};

class GameGGUi {
public:
    GameGGUi();
    std::shared_ptr<plat::Image> off;  // the backdrop
    std::shared_ptr<plat::Image> id1;  // the box's own background, not the box
    std::shared_ptr<plat::Button> an1, an2, an3;  // confirm, cancel, OK
    std::shared_ptr<plat::TextField> id2, id3;    // title, content
};

class GameGGUiAs : public GameGGUi, public std::enable_shared_from_this<GameGGUiAs> {
public:
    // Fills the box, draws the online gift for mark 8 and listens for touches; the
    // object lives as long as the root's touch handler.
    static std::shared_ptr<GameGGUiAs> create(const std::string& BT, const std::string& WZ, int32_t BJ, int32_t MS);

    const std::string BT, WZ;
    const int32_t BJ, MS;

    // The online gift of mark 8, drawn at the build: what the box shows is what is granted.
    struct Gift {
        int32_t 经验 = 0, 野草 = 0, 矿石 = 0, 材料 = 0, 麻 = 0;
    };
    Gift gift;

    static constexpr int32_t MarkRecordReturn = 7;

    // The confirm action, by mark.
    void GameGGAs(int32_t mark);

    // The progress of the exploration visit under way (0 to 10000), which the return to
    // town with a record stores; the exploration screen hands in its get_TaskStrip.
    static inline std::function<int32_t()> exploreProgress;

private:
    GameGGUiAs(const std::string& BT, const std::string& WZ, int32_t BJ, int32_t MS);
    void build();
    void onTouch(plat::TouchEvent& e);
    void buyBoost(int32_t mark, int32_t B);
    void buyDew(int32_t B);
    void recordAndReturn();
    void returnWithoutRecord();
    void claimGift() const;
};
