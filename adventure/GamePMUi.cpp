/*
 * Lists the server's ranking slots and lets the hero challenge, claim a reward or leave. Opening
 * the holder binds the labels and starts a chain of reads, one slot per answer; after the last
 * slot the own-slot check compares the listed name with the hero's and decides which buttons
 * appear. Reads and writes go through ArenaExchange, which owns the retry loop. A challenge loads
 * the record into the static PMid fields and opens the duel, and a win is uploaded by get_namePVP.
 * The stored pair of held slot and reward flag links these steps between openings of the panel.
 */
#include "adventure/GamePMUi.h"

#include <algorithm>
#include <utility>

#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "platform/time/Engine.h"
#include "shell/AnswerReader.h"
#include "shell/Convert.h"
#include "shell/GameJZUi_Spr.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Random.h"
#include "shell/Servers.h"
#include "shell/StoredKeys.h"
#include "shell/qdr_HttpClient.h"

using nlohmann::json;
using vantor::numText;

namespace {

constexpr uint32_t kGreen = 0x00FF00;

// A value that is no array, or is too short, reads as 0, so an empty arena record means no slot
// held and no reward taken.
int32_t at(const json& a, size_t i) { return a.is_array() && a.size() > i ? vantor::toInt(a[i]) : 0; }
int32_t heldSlot() { return at(ListConstant::竞技场记录, 0); }
int32_t rewardFlag() { return at(ListConstant::竞技场记录, 1); }

// The pair is replaced as a whole, so a caller that changes one half must pass the other half's
// present value.
void storeArena(int32_t slot, int32_t flag) {
    StoredKeys::竞技场记录.write(json::array({slot, flag}));
}

std::string fieldText(const json& record, const char* key) {
    auto it = record.find(key);
    return it == record.end() || it->is_null() ? std::string() : vantor::toText(*it);
}

using plat::setShown;
using plat::setText;

// One exchange with the game server behind its own busy overlay: a toast after every
// transport error, five retries a second apart, then the retry button. `params` runs
// at every attempt. A read wants a slot's record and takes anything else for a failed
// attempt, so a list or a challenge never stops silently; a write only waits for an answer.
class ArenaExchange : public std::enable_shared_from_this<ArenaExchange> {
public:
    using Params = std::function<json()>;
    using Answer = std::function<void(const json&)>;

    // An overlay passed in is taken over and removed with the answer; without one the exchange
    // makes its own. The constructor is private because attempt() needs shared_from_this(), which
    // works only on an object already held by a shared_ptr.
    static void start(std::string url, Params params, Answer onAnswer, bool reads,
                      std::shared_ptr<GameJZUi_Spr> overlay = nullptr) {
        auto x = std::shared_ptr<ArenaExchange>(new ArenaExchange);
        x->url_ = std::move(url);
        x->params_ = std::move(params);
        x->onAnswer_ = std::move(onAnswer);
        x->reads_ = reads;
        x->overlay_ = overlay ? std::move(overlay) : std::make_shared<GameJZUi_Spr>();
        // The overlay's tree keeps the exchange alive until the answer disposes it.
        if (auto tree = x->overlay_->spr_GameJZUi)
            tree->addTouchHandler([x](plat::TouchEvent& e) { x->onTouch(e); });
        x->attempt();
    }

private:
    ArenaExchange() = default;

    // Since the parameters are built anew here, a retried get_nameDel draws another random
    // fighter, and a retried win upload sends the hero's values of that moment.
    void attempt() {
        auto self = shared_from_this();
        qdr_HttpClient::send(
            url_, params_(), [self](const std::string& text) { self->answered(text); },
            [self](const std::string&) { self->failed(); }, "post");
    }

    // For a read, an answer that readRecord refuses takes the same path as a transport error. For
    // a write the text is not looked at and the callback receives a null JSON value.
    void answered(const std::string& text) {
        json answer;
        if (reads_) {
            auto record = GamePMUiAs::readRecord(text);
            if (!record) {
                failed();
                return;
            }
            answer = std::move(*record);
        }
        overlay_->remove();
        if (onAnswer_) onAnswer_(answer);
    }

    void failed() {
        Pelmor_GameTips(80, "网络异常，数据未被保存！", {4});
        // Failures 1 to 5 each schedule another attempt and the sixth shows the button, so one
        // round makes six attempts.
        if (++failures_ <= 5) {
            plat::setTimeout(1000, [self = shared_from_this()] { self->attempt(); });
            return;
        }
        setShown(overlay_->an, true);
        setText(overlay_->wz, "网络连接异常，请重试！");
    }

    void onTouch(plat::TouchEvent& e) {
        // The button's visibility marks that the retries are used up; a touch before that must not
        // start a second attempt beside the scheduled one.
        if (!overlay_->an || !overlay_->an->visible || !e.beganOn(overlay_->an)) return;
        setText(overlay_->wz, "网络连接中...");
        overlay_->an->visible = false;
        // Clearing the count grants a full new round of retries.
        failures_ = 0;
        attempt();
    }

    std::string url_;
    Params params_;
    Answer onAnswer_;
    bool reads_ = true;
    std::shared_ptr<GameJZUi_Spr> overlay_;
    int32_t failures_ = 0;
};

// The slot is captured by value because the parameters are built again on later retries, long
// after this call has returned.
void readSlot(int32_t slot, ArenaExchange::Answer onAnswer) {
    ArenaExchange::start(
        GamePMUiAs::readUrl(), [slot] { return json{{"select", slot}, {"VerName", 1}}; }, std::move(onAnswer), true);
}

void writeSlot(int32_t slot, std::function<json()> record, ArenaExchange::Answer onAnswer,
               std::shared_ptr<GameJZUi_Spr> overlay = nullptr) {
    ArenaExchange::start(
        GamePMUiAs::writeUrl(),
        [slot, record = std::move(record)] {
            json p = record();
            p["select"] = slot;
            return p;
        },
        std::move(onAnswer), false, std::move(overlay));
}

}  // namespace

// ---------------------------------------------------------------- holder

GamePMUi_Spr::GamePMUi_Spr(bool Off_On) {
    // The constructor acts as a command. Closing clears the flag along with the tree, and opening
    // needs a live main screen to sit in. The tree must exist before GamePMUiAs::create(), whose
    // view looks its children up in spr_GamePMUi.
    if (!Off_On) {
        if (!GamePMUiOff) return;
        GamePMUiOff = false;
        GameUiHolder::close(spr_GamePMUi);
        return;
    }
    auto main = GameZYUi_Spr::spr_GameZYUi;
    if (GamePMUiOff || !main || main->disposed()) return;
    spr_GamePMUi = GameUiHolder::openInside("spr_GamePMUi", *main, kY);
    GamePMUiAs::create();
    GamePMUiOff = true;
}

GameUiScreen GamePMUi_Spr::route() {
    GameUiScreen s = GameUiHolder::route<GamePMUi_Spr>(spr_GamePMUi);
    s.isOpen = [] { return GamePMUiOff; };
    return s;
}

// ---------------------------------------------------------------- view

GamePMUi::GamePMUi() {
    const auto& tree = GamePMUi_Spr::spr_GamePMUi;
    auto text = [&](const std::string& name) { return GameUiHolder::child<plat::TextField>(tree, name); };
    for (int32_t n = 1; n <= GamePMUiAs::kSlots; ++n) {
        id[n] = text("id" + numText(n));
        zl[n] = text("zl" + numText(n));
        setText(id[n], "");
        setText(zl[n], "");
    }
    lk = text("lk");
    an1 = text("an1");
    an2 = text("an2");
    an3 = text("an3");
}

// ---------------------------------------------------------------- logic

std::shared_ptr<GamePMUiAs> GamePMUiAs::create() {
    std::shared_ptr<GamePMUiAs> self(new GamePMUiAs);
    self->wire();
    return self;
}

// The buttons stay hidden until the last slot has been listed, because only get_namejl can tell
// which of them apply. The arena mirror is reloaded first, since heldSlot() and rewardFlag() read
// the mirror and not the store.
void GamePMUiAs::wire() {
    for (const Text& t : {lk, an1, an2, an3}) setShown(t, false);
    StoredKeys::竞技场记录.reload();
    if (auto tree = GamePMUi_Spr::spr_GamePMUi)
        tree->addTouchHandler([self = shared_from_this()](plat::TouchEvent& e) { self->onTouch(e); });
    get_PKname();
}

std::string GamePMUiAs::readUrl() { return vantor::Servers::game + "/game/namePK.php"; }
std::string GamePMUiAs::writeUrl() { return vantor::Servers::game + "/game/gamePvP.php"; }

void GamePMUiAs::get_PKname() {
    NumName = 1;
    get_PKnameOn();
}

void GamePMUiAs::get_PKnameOn() {
    // One slot at a time: the next read starts from this one's answer.
    std::weak_ptr<GamePMUiAs> weak = weak_from_this();
    // The weak pointer keeps a pending read from prolonging the life of a closed panel. The chain
    // simply ends when the lock fails.
    readSlot(NumName, [weak](const json& record) {
        auto self = weak.lock();
        if (!self) return;  // the panel closed meanwhile
        self->get_PKnameList(self->NumName, fieldText(record, "id1"), vantor::toInt(record.value("id3", json())));
        if (self->NumName < kSlots) {
            ++self->NumName;
            self->get_PKnameOn();
        } else {
            // The own-slot check compares against the name labels, so it has to wait until all
            // fifteen are filled.
            self->get_namejl();
        }
    });
}

void GamePMUiAs::get_PKnameList(int32_t slot, const std::string& name, int32_t power) {
    if (slot < 1 || slot > kSlots) return;
    setText(id[slot], name);
    setText(zl[slot], numText(power) + "-挑战");
}

// Decides whether the stored slot still belongs to the hero by comparing names. With [2, 0] stored
// and the hero's name in id[2], the leave button and an2 appear, NumMax becomes 2 and the name
// turns green. With [2, 1] the same happens, but no reward button shows. If the name differs, the
// slot is cleared and the reward flag kept.
void GamePMUiAs::get_namejl() {
    int32_t slot = heldSlot();
    if (slot == 0) return;
    const int32_t flag = rewardFlag();
    const bool held = slot >= 1 && slot <= kSlots && id[slot] && id[slot]->text() == ListConstant::姓名记录;
    if (!held) {
        storeArena(0, flag);  // another fighter holds the slot now
        // Slot 0 matches none of the ranges below, so all three reward buttons are hidden.
        slot = 0;
    } else {
        setShown(lk, true);
        NumMax = slot;
        id[slot]->setColor(kGreen);
    }
    const bool open = flag == 0;
    setShown(an1, open && slot == 1);
    setShown(an2, open && slot >= 2 && slot <= 3);
    setShown(an3, open && slot >= 4 && slot <= kSlots);
}

void GamePMUiAs::onTouch(plat::TouchEvent& e) {
    if (!e.began()) return;
    for (int32_t n = 1; n <= kSlots; ++n) {
        if (!zl[n] || !e.beganOn(zl[n])) continue;
        // A slot can be challenged only while none is held; PMidOn remembers which one the duel is
        // about.
        if (heldSlot() == 0) {
            PMidOn = n;
            get_PKnameNum(n);
        } else {
            Pelmor_GameTips(40, "您已经拥有排名，请先离开后再次点击！", {4});
        }
        return;
    }
    if (e.beganOn(an1)) claim(1);
    else if (e.beganOn(an2)) claim(2);
    else if (e.beganOn(an3)) claim(3);
    else if (e.beganOn(lk)) leave();
}

// Stores the flag before granting the reward and keeps the held slot. The closing get_namejl then
// sets the buttons again from the stored pair.
void GamePMUiAs::claim(int32_t control) {
    storeArena(heldSlot(), 1);
    Add_RoleNum& ledger = *Add_RoleNum::getRoleNum;
    if (control == 1) ledger.add_Equipment_pvp("华山", true);
    else if (control == 2) ledger.add_Equipment_pvp("华山", false);
    else ledger.add_Equipment_Boss("江湖");
    get_namejl();
}

// NumMax is valid here because get_namejl sets it together with showing the leave button. The
// stored slot is not touched; get_namejl clears it when a later listing no longer shows the hero's
// name there.
void GamePMUiAs::leave() {
    get_nameDel(ListConstant::等级记录, NumMax);
    setShown(lk, false);
    // A fresh panel lists the slots anew while the upload runs beside it.
    GameUiList("GamePMUi", false);
    GameUiList("GamePMUi");
}

// The record must be in the PMid fields before the duel opens. The callback uses only static
// members, so it does not depend on the panel object.
void GamePMUiAs::get_PKnameNum(int32_t slot) {
    readSlot(slot, [](const json& record) {
        takeChallenged(record);
        GameUiList("GameYXPVPUi");
    });
}

// Checks all nine fields before anything is used, so one bad field rejects the whole record and
// ArenaExchange tries again.
std::optional<json> GamePMUiAs::readRecord(const std::string& text) {
    namespace read = vantor::answer;
    const auto doc = read::parse(text);
    if (!doc || !doc->is_object()) return std::nullopt;
    auto field = [&](const char* key) -> const json& {
        // The static null gives the lambda something lasting to refer to when a key is absent; a
        // local would dangle.
        static const json none;
        const auto it = doc->find(key);
        return it == doc->end() ? none : *it;
    };
    const auto name = read::textOrNumber(field("id1"));
    if (!name) return std::nullopt;
    json record = {{"id1", *name}};
    for (int i = 2; i <= 9; ++i) {
        const std::string key = "id" + numText(i);
        const auto n = read::integer(field(key.c_str()));
        if (!n) return std::nullopt;
        record[key] = *n;
    }
    return record;
}

void GamePMUiAs::takeChallenged(const json& record) {
    auto num = [&](const char* key) { return vantor::toInt(record.value(key, json())); };
    PMid1 = fieldText(record, "id1");
    PMid2 = num("id2");
    PMid3 = num("id3");
    PMid4 = num("id4");
    PMid5 = num("id5");
    PMid6 = num("id6");
    PMid7 = num("id7");
    PMid8 = num("id8");
    PMid9 = num("id9");
}

void GamePMUiAs::get_nameDel(int32_t level, int32_t slot) {
    // No callback is needed, as answered() checks for an empty one. The level is copied, so
    // retries keep it even if the hero's level changes.
    writeSlot(slot, [level] { return generatedRecord(level); }, nullptr);
}

void GamePMUiAs::get_namePVP(int32_t slot, const std::function<bool()>& antiCheat) {
    // The overlay is made before the check runs, so the refusing path has to remove it itself;
    // otherwise the exchange takes it over.
    auto overlay = std::make_shared<GameJZUi_Spr>();
    if (antiCheat && !antiCheat()) {
        GameUiList("GameYXPVPUi", false);
        overlay->remove();
        return;
    }
    writeSlot(
        slot, [] { return heroRecord(); },
        [slot](const json&) {
            Pelmor_GameTips(80, "挑战成功", {1});
            // The slot is recorded only after the upload was answered. The reward flag is carried
            // over from the store, so winning a slot does not reopen a reward already taken.
            storeArena(slot, at(StoredKeys::竞技场记录.value(), 1));
            GameUiList("GameYXPVPUi", false);
            GameUiList("GamePMUi", false);
            plat::setTimeout(30, [] { GameUiList("GamePMUi"); });
        },
        std::move(overlay));
}

// Works in double throughout, so the sum cannot wrap. Values of 250, 150, 10, 20 and 30 give 2.5 +
// 1.5 + 10 + 20 + 30 = 64.
double GamePMUiAs::heroPower() {
    using L = ListConstant;
    return double(L::气血记录) / 100 + double(L::真气记录) / 100 + L::外功记录 + L::内功记录 + L::轻功记录;
}

json GamePMUiAs::heroRecord() {
    using L = ListConstant;
    // Every field of a record is read as a 32-bit number: a power past the top would be
    // refused by the server, and the win could never be uploaded.
    const double power = std::min(heroPower(), double(INT32_MAX));
    return {{"id1", L::姓名记录},          {"id2", numText(L::等级记录)}, {"id3", vantor::realText(power)},
            {"id4", numText(L::气血记录)}, {"id5", numText(L::真气记录)}, {"id6", numText(L::外功记录)},
            {"id7", numText(L::内功记录)}, {"id8", numText(L::轻功记录)}, {"id9", numText(L::善恶记录)}};
}

json GamePMUiAs::generatedRecord(int32_t level) {
    auto name = [](const std::shared_ptr<Pelmor_Json>& table, int32_t last) {
        // The row bounds passed in are fixed numbers, not read from the tables, so they must be
        // kept in step with the table lengths. A missing table gives an empty name part.
        const int32_t row = vantor::randomInt(0, last);
        return table ? table->field(size_t(row), "name") : std::string();
    };
    const std::string family = name(ListConstant::角色姓信息, 1023);
    const std::string given = name(ListConstant::角色名信息, 2440);

    // A level past the table's last row fights with the last row's numbers.
    const auto& pk = ListConstant::BossPK;
    const size_t rows = pk ? pk->records() : 0;
    // With 100 rows, level 150 uses row 99 and a negative level uses row 0. Without rows the index
    // is not used, because stat() then answers "0".
    const size_t row = rows ? std::min(size_t(std::max(level, 0)), rows - 1) : 0;
    auto stat = [&](const char* key) {
        const std::string v = rows ? pk->field(row, key) : std::string();
        return v.empty() ? std::string("0") : v;
    };
    // "id2" keeps the level asked for even when the stats come from a clamped row.
    return {{"id1", family + given}, {"id2", numText(level)}, {"id3", stat("zs")}, {"id4", stat("hp")},
            {"id5", stat("mp")},     {"id6", stat("wg")},     {"id7", stat("ng")}, {"id8", stat("qg")},
            {"id9", "0"}};
}
