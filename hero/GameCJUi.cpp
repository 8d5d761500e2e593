/*
 * Takes a new player through a questionnaire and then a name. The static timu is the step counter:
 * the index of the question shown, then nameStageStart once the naming begins. A touch on a choice
 * or on the confirm button goes through roleGo, which advances timu and picks the next question,
 * the name stage or confirm. Which choice was touched is not kept. confirm stores the name and
 * rolls the attributes.
 */
#include "hero/GameCJUi.h"

#include <iterator>

#include "hero/Add_RoleNum.h"
#include "platform/time/Engine.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_Tween.h"
#include "shell/Random.h"
#include "shell/StoredKeys.h"

using L = ListConstant;

namespace {

constexpr uint32_t kNameColour = 0x00FFFF;
const char* const kQuestionnaire = "assets/data/rolescript/role.json";

using plat::setShown;
using plat::setText;

// Every toast of this screen sits where most of the game's do.
void tip(int id, int colour) {
    const auto& texts = TipsScript::Tips_Script();
    if (auto it = texts.find(id); it != texts.end()) Pelmor_GameTips(80, it->second, {colour});
}

std::string nameAt(const std::shared_ptr<Pelmor_Json>& list, int32_t i) {
    return list && i >= 0 ? list->field(size_t(i), "name") : std::string();
}

}  // namespace

// ---------------------------------------------------------------- holder

GameCJUi_Spr::GameCJUi_Spr(bool Off_On) {
    if (Off_On) GameCJUi_On();
    else GameCJUi_Off();
}

void GameCJUi_Spr::GameCJUi_On() {
    // timu is static and outlives the screen, so each opening starts again at question 0.
    timu = 0;
    spr_GameCJUi = GameUiHolder::open("spr_GameCJUi");
    id1 = GameUiHolder::child<plat::Sprite>(spr_GameCJUi, "id1");
    GameCJUiAs::create();
    Pelmor_Tween::tweenPopupOn(spr_GameCJUi, id1);
}

void GameCJUi_Spr::GameCJUi_Off() { GameUiHolder::close(spr_GameCJUi); }

// ---------------------------------------------------------------- view

GameCJUi::GameCJUi() {
    const plat::DisplayPtr box = GameCJUi_Spr::id1;
    id3 = GameUiHolder::child<plat::TextField>(box, "id3");
    for (size_t k = 1; k < xzs.size(); ++k) {
        const std::string n = std::to_string(k);
        xzs[k] = GameUiHolder::child(box, "xz" + n);
        xzw[k] = GameUiHolder::child<plat::TextField>(box, "xzw" + n);
    }
    id1 = GameUiHolder::child(box, "id1");
    xz = GameUiHolder::child<plat::Button>(box, "xz");
}

// ---------------------------------------------------------------- logic

std::shared_ptr<GameCJUiAs> GameCJUiAs::create() {
    std::shared_ptr<GameCJUiAs> self(new GameCJUiAs);
    self->build();
    return self;
}

void GameCJUiAs::build() {
    nameSj = 0;
    RoleIDNum.set_InputOne(prompt, McConstant::maxStagea, 0.36, 0.416, 1, 5, 0);
    RoleIDNum.stageText->setColor(kNameColour);

    setShown(id1, false);
    setShown(xz, false);
    for (size_t k = 1; k < xzs.size(); ++k) {
        setShown(xzs[k], false);
        setShown(xzw[k], false);
    }
    setText(id3, "");

    // The first question waits for both the file and 100 ms, whichever comes last.
    std::weak_ptr<GameCJUiAs> weak = weak_from_this();
    roleJson_ = std::make_shared<Pelmor_Json>();
    roleJson_->onComplete = [weak](Pelmor_Json&) {
        if (auto self = weak.lock()) {
            self->roleLoaded_ = true;
            self->firstQuestion();
        }
    };
    // Loading starts after onComplete is in place, so a load that finishes at once is still
    // noticed.
    roleJson_->setOne(kQuestionnaire);
    plat::setTimeout(100, [weak] {
        if (auto self = weak.lock()) {
            self->roleDue_ = true;
            self->firstQuestion();
        }
    });

    // GameCJUi_On drops the pointer create returns, and the two callbacks above hold the logic
    // weakly, so this handler's reference is what keeps it alive.
    if (const auto& root = GameCJUi_Spr::spr_GameCJUi)
        root->addTouchHandler([self = shared_from_this()](plat::TouchEvent& e) { self->onTouch(e); });
}

void GameCJUiAs::firstQuestion() {
    // Both the load and the timer call this; the later call passes, and jsonRoleArray, once set,
    // keeps the first question from being started twice.
    if (!roleLoaded_ || !roleDue_ || jsonRoleArray) return;
    jsonRoleArray = roleJson_;
    // Without a questionnaire there is nothing to answer: straight to the name.
    if (questions() == 0) return nameStage();
    roleList(GameCJUi_Spr::timu);
}

int32_t GameCJUiAs::questions() const { return jsonRoleArray ? int32_t(jsonRoleArray->records()) : 0; }

void GameCJUiAs::roleList(int32_t Id) {
    if (!jsonRoleArray || Id < 0) return;
    const size_t q = size_t(Id);
    setText(id3, jsonRoleArray->field(q, "Title"));
    setText(xzw[1], jsonRoleArray->field(q, "Content1"));
    setText(xzw[2], jsonRoleArray->field(q, "Content2"));
    setShown(xzs[1], true);
    setShown(xzs[2], true);
    for (size_t k = 1; k < xzw.size(); ++k) setShown(xzw[k], true);
    // Choices 1 and 2 are shown for each question; from 3 on, the text "0" marks a choice the
    // question lacks, which hides its control and blanks its label.
    for (size_t k = 3; k < xzs.size(); ++k) {
        const std::string content = jsonRoleArray->field(q, ("Content" + std::to_string(k)).c_str());
        const bool absent = content == "0";
        setText(xzw[k], absent ? "" : content);
        setShown(xzs[k], !absent);
    }
}

void GameCJUiAs::onTouch(plat::TouchEvent& e) {
    auto keep = shared_from_this();  // a confirm closes the tree this handler belongs to
    for (size_t k = 1; k < xzs.size(); ++k)
        if (e.beganOn(xzs[k])) return roleGo();
    if (e.beganOn(id1)) return randomName();
    if (e.beganOn(xz)) return roleGo();
}

std::string GameCJUiAs::roleName(int32_t family, int32_t given) {
    return nameAt(L::角色姓信息, family) + nameAt(L::角色名信息, given);
}

std::string GameCJUiAs::drawName() {
    nameASJ = vantor::randomInt(0, 1023);
    // While a name list is absent, nameAt gives an empty half; with both absent the offered name
    // is empty, and confirm refuses it.
    nameBSJ = vantor::randomInt(0, 2440);
    return roleName(nameASJ, nameBSJ);
}

void GameCJUiAs::randomName() {
    RoleIDNum.stageText->setText(drawName());
    RoleIDNum.stageText->setColor(kNameColour);
}

void GameCJUiAs::roleGo() {
    int32_t& timu = GameCJUi_Spr::timu;
    timu += 1;
    // With 5 questions timu runs from 0 to 4, and the fifth answer makes it 5 and opens the name
    // stage. That stage sets timu to nameStageStart, so the next press lands in confirm.
    if (timu == questions()) return nameStage();
    if (timu >= nameStageStart) return confirm();
    roleList(timu);
    tip(20001, 1);
}

void GameCJUiAs::nameStage() {
    const std::string name = drawName();
    GameCJUi_Spr::timu = nameStageStart;
    for (size_t k = 1; k < xzs.size(); ++k) {
        setShown(xzs[k], false);
        setShown(xzw[k], false);
    }
    setText(id3, "    大侠请问高姓大名？");
    // The shift is relative, so entering this stage twice in one opening would move the text by
    // 20.
    if (id3) id3->y += 10;
    setShown(id1, true);
    plat::Engine::get().topStage().addChild(RoleIDNum.stageText);
    setShown(xz, true);
    RoleIDNum.stageText->setText(name);
}

void GameCJUiAs::confirm() {
    const std::string name = RoleIDNum.stageText->text();
    // An untouched prompt counts as no name. nameSj switches between the two notices, and timu
    // stays above nameStageStart, so the next press comes back here.
    if (name.empty() || name == prompt) {
        if (nameSj == 1) {
            setText(id3, "    大侠您输入的名字有误，在输入一次哦！");
            nameSj = 0;
        } else {
            setText(id3, "   可能您输入的名字不对，核对下再次输入！");
            nameSj = 1;
        }
        return tip(102, 4);
    }
    GameUiUp("GameZYUi", "GameCJUi");
    Data_RoleName(1, name);
    // The input sits on the top stage, outside the screen's tree, so closing the tree does not
    // remove it.
    RoleIDNum.stageText->removeFromParent();
    StoredKeys::是否第一次登录记录.write(1);
    // A reroll at price 0 gives the new role its split of the 100 base points.
    Add_RoleNum::getRoleNum->add_RoleQuality(0);
    tip(20002, 2);
}

// ---------------------------------------------------------------- name records

Data_RoleName::Data_RoleName(int32_t id, const std::string& NameStr) {
    using K = StoredKeys;
    // The position is the contract: id 1 writes the first entry, id 6 the last, and other ids
    // write nothing. Reordering the list would send names to the wrong records.
    static const K::Text* const records[] = {&K::姓名记录, &K::正室记录, &K::结交记录,
                                             &K::门派记录, &K::绝学记录, &K::仇敌记录};
    if (id < 1 || id > int32_t(std::size(records))) return;
    records[id - 1]->write(NameStr);
}
