#pragma once
// The main screen with its activities panel over a new-game save holding the
// activities' fresh records; the idle cycle stands still so that draws stay scripted.
#include <string>
#include <vector>

#include "adventure/HuoDongUiAs.h"
#include "support/MainScreenWorld.h"

namespace vantor::testing {

struct ActivitiesTest : MainScreenTest {
    std::vector<std::string> opened;  // screens the panel opened through the router

    void SetUp() override {
        MainScreenTest::SetUp();
        GameUiScreen duel;
        duel.open = [this] { opened.push_back("GameYXUi"); };
        duel.close = [] {};
        duel.isOpen = [] { return false; };
        GameUiList::registerScreen("GameYXUi", duel);
    }

    // The main screen built and standing still, with the activities panel shown.
    void build() {
        open();
        GameZYUiAs::speedEvent = 1;
        frames(1);
        tap(screen().mcan[1]);
        frames(1);
    }
    static HuoDongUiAs& panel() { return *id1_yueka::openNum; }
    static void choose(int page) { tap(panel().id[size_t(page)]); }
    static void claim() { tap(panel().an); }
    int stored(const std::string& key) const { return saved(key).get<int>(); }
};

}  // namespace vantor::testing
