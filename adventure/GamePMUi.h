#pragma once
// The ranking arena: a panel inside the main screen listing the fifteen shared slots
// of the game server, with the challenge, the daily rank reward and the leave.
// Holder GamePMUi_Spr, view GamePMUi, logic GamePMUiAs. Every server exchange waits
// behind its own busy overlay: five retries a second apart, then the retry button.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Display.h"
#include "shell/GameUiList.h"

class GamePMUi_Spr {
public:
    explicit GamePMUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GamePMUi;
    // True while the panel is open; an open while open and a close while closed do nothing.
    static inline bool GamePMUiOff = false;
    // Where the panel sits inside the main screen's tree.
    static constexpr double kY = 205;

    // The router entry, whose open flag is GamePMUiOff.
    static GameUiScreen route();
};

// The panel's children, bound by name. Rows sit at the index of their slot (id[1] is
// "id1"); element 0 stays empty. The thirty row fields start empty.
class GamePMUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    GamePMUi();
    std::array<Text, 16> id;  // holder names
    std::array<Text, 16> zl;  // combat power + "-挑战"; a touch challenges the slot
    Text lk;                  // leave the ranking
    Text an1, an2, an3;       // rank reward of slot 1, slots 2 to 3, slots 4 to 15
};

class GamePMUiAs : public GamePMUi, public std::enable_shared_from_this<GamePMUiAs> {
public:
    static constexpr int32_t kSlots = 15;

    // Wires the panel and starts the list; the object lives as long as the panel's
    // touch handler.
    static std::shared_ptr<GamePMUiAs> create();

    // The record of the slot being challenged, which the arena duel fights.
    static inline std::string PMid1;
    static inline int32_t PMid2 = 0, PMid3 = 0, PMid4 = 0, PMid5 = 0, PMid6 = 0, PMid7 = 0, PMid8 = 0, PMid9 = 0;
    static inline int32_t PMidOn = 0;

    // The slot the list is fetching, and the slot the own-slot check found to be the hero's.
    int32_t NumName = 1;
    int32_t NumMax = 0;

    void get_PKname();
    void get_PKnameOn();
    void get_PKnameList(int32_t slot, const std::string& name, int32_t power);
    void get_namejl();
    // Fetches the slot's record into PMid1..PMid9 and opens the arena duel.
    static void get_PKnameNum(int32_t slot);
    // Writes a generated fighter of `level` into `slot`.
    static void get_nameDel(int32_t level, int32_t slot);
    // The win upload behind the arena duel's get_namePVP: the hero's record into `slot`,
    // then the new slot stored and the panel reloaded. A failing antiCheat closes the
    // duel and uploads nothing.
    static void get_namePVP(int32_t slot, const std::function<bool()>& antiCheat = {});

    // The nine fields "id1".."id9" as the server takes them.
    static nlohmann::json heroRecord();
    static nlohmann::json generatedRecord(int32_t level);
    // Combat power: 气血 / 100 + 真气 / 100 + 外功 + 内功 + 轻功, as a real.
    static double heroPower();
    // A read's answer as a record: "id1" a text, "id2".."id9" numbers or decimal texts
    // within 32 bits (fractions cut); nothing when any of the nine is missing or wrong.
    static std::optional<nlohmann::json> readRecord(const std::string& text);
    // Fills PMid1..PMid9 from a record.
    static void takeChallenged(const nlohmann::json& record);

    static std::string readUrl();
    static std::string writeUrl();

private:
    GamePMUiAs() = default;
    void wire();
    void onTouch(plat::TouchEvent& e);
    void claim(int32_t control);
    void leave();
};
