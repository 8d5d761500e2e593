#pragma once
// Character creation: holder GameCJUi_Spr, view GameCJUi, logic GameCJUiAs, and the
// writer of the hero's name records, Data_RoleName.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "shell/Pelmor_Input.h"

class Pelmor_Json;

// Builds the screen over everything with its box popping in; closing drops the tree at once.
class GameCJUi_Spr {
public:
    explicit GameCJUi_Spr(bool Off_On = true);
    static void GameCJUi_On();
    static void GameCJUi_Off();

    static inline std::shared_ptr<plat::Sprite> spr_GameCJUi;
    static inline std::shared_ptr<plat::Sprite> id1;  // the box
    // The question shown; 1000 and up once the name stage has begun (one more per confirm).
    static inline int32_t timu = 0;
};

// The box's children, bound by name. Numbered children sit at the index of their
// number (xzs[1] is the marker "xz1", xzw[1] its text); element 0 stays empty.
class GameCJUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    GameCJUi();

    Text id3;
    std::array<plat::DisplayPtr, 6> xzs;
    std::array<Text, 6> xzw;
    plat::DisplayPtr id1;  // the random-name control, not the box
    std::shared_ptr<plat::Button> xz;
};

class GameCJUiAs : public GameCJUi, public std::enable_shared_from_this<GameCJUiAs> {
public:
    // The logic of a freshly built tree; its touch handler on the root keeps it alive
    // until the tree is disposed.
    static std::shared_ptr<GameCJUiAs> create();

    static inline const std::string prompt = "输入您的名字";
    static constexpr int32_t nameStageStart = 1000;

    // The questionnaire, once its first question is due; null before.
    std::shared_ptr<Pelmor_Json> jsonRoleArray;
    Pelmor_Input RoleIDNum;
    int32_t nameSj = 0;  // alternates the two messages of a refused name
    int32_t nameASJ = 0, nameBSJ = 0;

    void roleList(int32_t Id);
    void roleGo();
    int32_t questions() const;

    // Family name `family` and given name `given` of the name lists, joined; a row the
    // lists lack gives nothing.
    static std::string roleName(int32_t family, int32_t given);

private:
    GameCJUiAs() = default;
    void build();
    void firstQuestion();
    void onTouch(plat::TouchEvent& e);
    std::string drawName();  // new indices, and the name they give
    void randomName();
    void nameStage();
    void confirm();

    std::shared_ptr<Pelmor_Json> roleJson_;
    bool roleLoaded_ = false, roleDue_ = false;
};

// Stores NameStr as name record `id` (1 the hero's name, 2 to 6 the relations) and
// reloads its mirror; other ids do nothing. Used as a command.
class Data_RoleName {
public:
    Data_RoleName(int32_t id, const std::string& NameStr);
};
