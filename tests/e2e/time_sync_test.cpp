// The server time sync against a real vantor-server: retries behind the busy
// overlay, result codes, the offline reward, the new day and the online gift.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "hero/GameZYUi.h"
#include "platform/net/Http.h"
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/GameJZUi_Spr.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/TimeList.h"
#include "shell/tefaUi.h"
#include "support/FreshGame.h"
#include "support/GameServerFixture.h"
#include "support/ScriptedServer.h"

using nlohmann::json;
using plat::Engine;

namespace {
// A missing key comes back as JSON null, so an expectation against a real value fails with a
// readable message instead of dereferencing an empty optional.
json stored(const std::string& k) {
    auto v = Pelmor_SaveALoad::get("Vantor_" + k);
    return v ? *v : json();
}

// Anything a test wants the first sync to see, such as a prepared save or another endpoint in
// Ip地址, has to be set before startNewGame, because that call already runs the frame in which the
// first attempt is made. Later syncs are started by hand with TimeList::set_lognEvent followed by
// one frame.
struct TimeSyncTest : vantor::testing::GameServerTest {
    std::shared_ptr<FirstBlood> fb;
    // A new game up to its first sync attempt (the place names load in the first frame).
    void startNewGame() {
        // The pointer is kept in the fixture because tapRetry and overlayUp reach the overlay and
        // its button through it.
        fb = FirstBlood::create();
        frames(1);
    }
    // Touches the middle of the retry button. The centre is converted from the button's own
    // coordinates to stage coordinates and then multiplied by the content scale, since queued
    // touches are given in window pixels. Both phases are queued before the single frame, so that
    // frame sees a complete tap and the new attempt follows in it.
    void tapRetry() {
        auto an = fb->GameJZUi->an;
        double gx, gy;
        auto b = an->localBounds();
        an->localToGlobal(b.w / 2, b.h / 2, gx, gy);
        const int s = Engine::get().contentScale();
        Engine::get().queueTouch(plat::TouchPhase::Began, gx * s, gy * s);
        Engine::get().queueTouch(plat::TouchPhase::Ended, gx * s, gy * s);
        frames(1);
    }
    // The overlay counts as up only while it is the last child, that is, drawn on top. Toasts are
    // children of the same sprite, so one added after the overlay would make this false even with
    // the overlay still attached.
    bool overlayUp() const {
        auto& kids = McConstant::GameMaxSUi->children();
        return !kids.empty() && kids.back() == fb->GameJZUi->spr_GameJZUi;
    }
};
// The answer reader and handler on their own, over a fresh game state.
struct TimeAnswer : vantor::testing::FreshGame {};
}  // namespace

// The server's clock stands at 1767225600, which is midnight UTC on 1 January 2026, hence the day
// stamp 20260101. The time is kept as text and the stamp as a number, and the JSON comparisons
// tell the two apart.
TEST_F(TimeSyncTest, FirstSyncStoresTimeAndStampWithoutReset) {
    startNewGame();
    EXPECT_TRUE(saw("post " + timeUrl() + " "));
    EXPECT_TRUE(saw("select=1"));
    EXPECT_EQ(stored("时间记录"), json("1767225600"));
    EXPECT_EQ(ListConstant::时间记录, "1767225600");
    EXPECT_EQ(stored("每日奖励记录"), json(20260101));
    EXPECT_EQ(stored("竞技场记录"), json::array({0, 0}));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    // The panel may be absent or merely hidden; the lookup comes first so that an absent one is
    // not dereferenced.
    EXPECT_FALSE(McConstant::maxStagea->findPath("gamelog") && McConstant::maxStagea->findPath("gamelog")->visible);
    EXPECT_EQ(count("toast 80 0x00FF00 欢迎踏入江湖"), 1);
}

// In these tests speedEvent is 1 while the idle cycle is held and 0 while it runs. The realm has
// to be in place before startNewGame, as the answer is handled inside that call. The static
// pointer is dropped at the end because it would otherwise outlive the test and hold the cycle in
// later ones.
TEST_F(TimeSyncTest, AnAnswerWhileTheSecretRealmIsOpenLeavesTheIdleCyclePaused) {
    tefaUi::spr = std::make_shared<tefaUi>();
    tefaUi::spr->game_mj_ai = plat::Sprite::create();
    startNewGame();
    EXPECT_EQ(stored("时间记录"), json("1767225600"));  // answered
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    tefaUi::spr.reset();
}

// 1767225600 - 1767223800 is 1800 seconds, so 30 minutes at 100 experience each give the 3000 in
// the toast. The first-login record set to 1 is what makes the save a returning one.
TEST_F(TimeSyncTest, ThirtyMinutesAwayGrantTheOfflineReward) {
    Pelmor_SaveALoad::set("Vantor_时间记录", "1767223800");  // 30 minutes before the server's now
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_等级记录", 1);  // 100 experience a minute at level 1
    startNewGame();
    EXPECT_TRUE(saw("获得：3000 的经验奖励"));
    EXPECT_EQ(stored("时间记录"), json("1767225600"));
}

// A null time goes out as settime=0. A single answer is enough, so the save recovers on the first
// attempt and the idle cycle is released without a retry.
TEST_F(TimeSyncTest, AReturningSaveWithABrokenTimeIsRepairedAndSyncs) {
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_时间记录", nullptr);  // sent as settime=null, the server refused it
    startNewGame();
    EXPECT_TRUE(saw("settime=0"));
    EXPECT_EQ(count("answer"), 1);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_EQ(stored("时间记录"), json("1767225600"));
}

// One series is six attempts: the first falls in startNewGame and five more follow by themselves.
// Only then does the button appear, and the idle cycle stays held throughout. A tap makes attempt
// 7 in the same frame and hides the button, and the new series ends at 6 + 6 = 12.
TEST_F(TimeSyncTest, SixFailuresShowTheButtonWhichStartsANewSeries) {
    ListConstant::Ip地址 = deadUrl();
    startNewGame();
    EXPECT_EQ(count("neterror"), 1);
    EXPECT_TRUE(overlayUp());
    frameUntil([&] { return count("neterror") == 6; });
    EXPECT_TRUE(fb->GameJZUi->an->visible);
    EXPECT_EQ(fb->GameJZUi->wz->text(), "网络连接异常，请重试！");
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_EQ(count("toast"), 0);  // the start-up sync shows no toast
    // Enough extra frames to show that the series has really ended and is not just between two
    // attempts.
    frames(200);
    EXPECT_EQ(count("neterror"), 6);  // nothing more by itself

    tapRetry();
    EXPECT_EQ(count("neterror"), 7);  // at once
    EXPECT_FALSE(fb->GameJZUi->an->visible);
    EXPECT_EQ(fb->GameJZUi->wz->text(), "网络连接中...");
    frameUntil([&] { return count("neterror") == 12; });
    EXPECT_TRUE(fb->GameJZUi->an->visible);
}

// The address is switched in the middle of a series, which works only because each attempt reads
// Ip地址 afresh. The late answer has to do everything a first one does: remove the overlay, release
// the cycle and store the day.
TEST_F(TimeSyncTest, AnAnswerAfterThreeFailuresIsHandled) {
    ListConstant::Ip地址 = deadUrl();
    startNewGame();
    frameUntil([&] { return count("neterror") == 3; });
    ListConstant::Ip地址 = timeUrl();
    frameUntil([&] { return count("answer") == 1; }, 120);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_EQ(stored("每日奖励记录"), json(20260101));
}

TEST_F(TimeSyncTest, AnUnreadableAnswerCountsAsAFailure) {
    // The announcement path answers an array, not a time answer.
    ListConstant::Ip地址 = "http://127.0.0.1:" + std::to_string(server->port()) + "/games/listGG/vantor.json";
    startNewGame();
    EXPECT_EQ(count("answer"), 0);
    EXPECT_TRUE(overlayUp());
    // The number 0 is the untouched value of a new save; an accepted answer would have stored the
    // time as text.
    EXPECT_EQ(stored("时间记录"), json(0));
}

// The gift record is a pair of start time and minutes to wait. A start of 0 means not yet stamped,
// so the first sync fills in the server's time and shows the full 30. Clock advances add up: after
// 10 minutes 30 - 10 = 20 remain, and after 25 more the total of 35 has passed the 30 needed, so
// the claim is offered.
TEST_F(TimeSyncTest, GiftIsStampedCountedDownAndOffered) {
    startNewGame();
    // The save and the static copy are set together so that the sync finds the same record
    // whichever one it reads.
    Pelmor_SaveALoad::set("Vantor_每日活动礼包", json::array({0, 30}));
    ListConstant::每日活动礼包 = json::array({0, 30});
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_TRUE(saw("select=2"));
    EXPECT_EQ(stored("每日活动礼包"), json::array({"1767225600", 30}));
    EXPECT_EQ(ListConstant::礼包在线时间, 30);

    advanceServerClock(10 * 60);
    TimeList::set_lognEvent();
    frames(1);
    // The stamp stored by the first sync is sent back, which lets the server work out the minutes
    // gone by.
    EXPECT_TRUE(saw("setQuestTime=1767225600"));
    EXPECT_EQ(ListConstant::礼包在线时间, 20);

    advanceServerClock(25 * 60);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(ListConstant::公告标题, "在线礼包奖励");
    EXPECT_EQ(ListConstant::公告标记, 8);
    EXPECT_EQ(ListConstant::公告模式, 2);
    EXPECT_EQ(ListConstant::礼包在线时间, 20);  // kept while the claim is offered
}

// The second element of the arena record is the flag that a new day clears; the first, here 7,
// must survive. Putting the flag back and syncing again on the same day shows that the reset
// depends on the stamp changing and not on the sync itself.
TEST_F(TimeSyncTest, NewDayClearsTheArenaRewardFlag) {
    startNewGame();
    Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({7, 1}));
    advanceServerClock(24 * 3600);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(stored("每日奖励记录"), json(20260102));
    EXPECT_EQ(stored("竞技场记录"), json::array({7, 0}));
    // The same day again changes nothing.
    Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({7, 1}));
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(stored("竞技场记录"), json::array({7, 1}));
}

// The reset does not treat the records alike. The sign-in flag turns true again but its count of 4
// stays, the three activity pairs go back to zeros, and the online task returns to 1 with no
// progress.
TEST_F(TimeSyncTest, ANewServerDayRunsTheDailyResetUnlessTheSaveIsNew) {
    startNewGame();
    // Yesterday's activities, all taken.
    auto spend = [] {
        // Every value here differs from its reset value, apart from the sign-in count, so a record
        // that the reset missed would show up.
        Pelmor_SaveALoad::set("Vantor_每日活动签到", json::array({false, 4}));
        Pelmor_SaveALoad::set("Vantor_每日活动祝福", json::array({3, 9}));
        Pelmor_SaveALoad::set("Vantor_每日活动摇钱树", json::array({2, 9}));
        Pelmor_SaveALoad::set("Vantor_每日活动古矿洞", json::array({1, 9}));
        Pelmor_SaveALoad::set("Vantor_每日活动应战", false);
        Pelmor_SaveALoad::set("Vantor_每日在线任务", 6);
        Pelmor_SaveALoad::set("Vantor_每日在线任务进度", 40);
    };
    spend();
    advanceServerClock(24 * 3600);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(stored("每日奖励记录"), json(20260102));
    EXPECT_EQ(stored("每日活动签到"), json::array({true, 4}));
    EXPECT_EQ(stored("每日活动祝福"), json::array({0, 0}));
    EXPECT_EQ(stored("每日活动摇钱树"), json::array({0, 0}));
    EXPECT_EQ(stored("每日活动古矿洞"), json::array({0, 0}));
    EXPECT_EQ(stored("每日活动应战"), json(true));
    EXPECT_EQ(stored("每日在线任务"), json(1));
    EXPECT_EQ(stored("每日在线任务进度"), json(0));

    // The same day again, and a save that has no stamp yet, keep the records.
    for (int32_t stamp : {20260102, 0}) {
        SCOPED_TRACE(stamp);
        spend();
        // Stamp 20260102 equals the server's day. Stamp 0 differs from it but marks a save never
        // stamped, so it must be filled in without wiping the records.
        ListConstant::每日奖励记录 = stamp;
        TimeList::set_lognEvent();
        frames(1);
        EXPECT_EQ(stored("每日奖励记录"), json(20260102));
        EXPECT_EQ(stored("每日活动签到"), json::array({false, 4}));
        EXPECT_EQ(stored("每日活动应战"), json(false));
        EXPECT_EQ(stored("每日在线任务"), json(6));
    }
}

namespace {
// A server that takes the connection and never answers; the time endpoint points at it.
struct SilentServer {
    // Opened by the member initialiser, so it is ready when the constructor body binds it. The
    // struct owns the descriptor and closes it in the destructor.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    SilentServer() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
        // Listening is enough: the kernel completes connections into the backlog without an
        // accept, so a client connects, sends its request and then waits.
        EXPECT_EQ(listen(fd, 4), 0);
        // The address was bound with port 0, which lets the system choose a free one; this call
        // reads the chosen port back, in network byte order.
        EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        ListConstant::Ip地址 = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/game/gameTime.php";
        // Without this the frame that sends the request would itself wait for an answer that never
        // comes. The long timeout keeps the request pending instead of letting it turn into a
        // network failure during the test.
        plat::HttpClient::get().setBlocking(false);
        plat::HttpClient::get().timeoutSeconds = 60;
    }
    ~SilentServer() {
        // The client is reset while the socket is still open. Closing first could break the
        // pending connection and turn it into a transport error.
        plat::HttpClient::get().reset();
        close(fd);
    }
};
}  // namespace

// The silent server is created first because its constructor sets the endpoint that the start-up
// sync will use. After 60 frames without an answer the cycle must still be held and its progress
// still exactly 0.
TEST_F(TimeSyncTest, AReturningHerosIdleLoopWaitsForTheFirstAnswer) {
    SilentServer silent;
    FirstBlood().FirstBloodAll();
    // Set after FirstBloodAll, so that nothing written there can replace the returning mark.
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    startNewGame();
    ASSERT_TRUE(GameUiList::isOpen("GameZYUi"));
    frames(60);
    EXPECT_EQ(count("answer"), 0);
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_EQ(ListConstant::进度百分比记录, 0);
}

// Creation ends by building the main screen, which starts a new hero's idle cycle
// whatever the start-up sync is doing: waiting on a hung server, or failing and retrying
// up to its retry button.
TEST_F(TimeSyncTest, ANewHerosIdleCycleRunsFromTheEndOfCreationWhileTheSyncWaits) {
    SilentServer silent;
    startNewGame();
    ASSERT_TRUE(GameUiList::isOpen("GameCJUi"));
    GameUiUp("GameZYUi", "GameCJUi");  // as the name's confirm does
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    frames(600);
    // Neither an answer nor an error has arrived, which proves that the sync did not release the
    // cycle; opening the main screen did.
    EXPECT_EQ(count("answer") + count("neterror"), 0);
    EXPECT_GT(count("idle "), 1) << "the cycle has moved on past its first event";
}

TEST_F(TimeSyncTest, ANewHerosIdleCycleRunsFromTheEndOfCreationWhileTheSyncRetries) {
    ListConstant::Ip地址 = deadUrl();
    startNewGame();
    EXPECT_EQ(count("neterror"), 1);
    GameUiUp("GameZYUi", "GameCJUi");
    // Opening the main screen may already have logged an event, so the later comparison counts
    // from here and not from zero.
    const int before = count("idle ");
    frameUntil([&] { return fb->GameJZUi->an->visible; });
    EXPECT_EQ(count("neterror"), 6);
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_GT(count("idle "), before) << "events ran while the sync retried";
    // With the button showing, no attempt is being made, so the change in progress over the next
    // ten frames can come only from the idle cycle.
    const double progress = ListConstant::进度百分比记录;
    frames(10);
    EXPECT_NE(ListConstant::进度百分比记录, progress) << "behind the retry button too";
    tapRetry();
    EXPECT_EQ(count("neterror"), 7);
    // The tap starts a new series, but for a hero already playing it must not hold the cycle
    // again.
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
}

// The offline reward belongs to the start-up sync (select=1) alone. A later sync sends select=2,
// so ten minutes of play move the stored time on by 600 seconds, from 1767225600 to 1767226200,
// and the reward count stays at one.
TEST_F(TimeSyncTest, MinutesOfPlayAreNotPaidAsOfflineMinutes) {
    Pelmor_SaveALoad::set("Vantor_时间记录", "1767223800");  // away 30 minutes before this start
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_等级记录", 1);
    startNewGame();
    EXPECT_EQ(count("的经验奖励"), 1);
    // Returns to town after ten minutes of play: only the clock is stored.
    advanceServerClock(10 * 60);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_TRUE(saw("select=2"));
    EXPECT_EQ(count("的经验奖励"), 1);
    EXPECT_EQ(count("toast 80 0x00FF00 江湖时辰已同步"), 1);
    EXPECT_EQ(stored("时间记录"), json("1767226200"));
}

// Unlike the start-up sync, a periodic one makes a single attempt, warns the player and leaves the
// stored time as it was. The extra 120 frames would reveal a retry.
TEST_F(TimeSyncTest, PeriodicSyncWithoutNetworkWarnsInRed) {
    startNewGame();
    const json before = stored("时间记录");
    ListConstant::Ip地址 = deadUrl();
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(count("toast 80 0xFF0000 网络异常，数据未被保存！"), 1);
    EXPECT_EQ(stored("时间记录"), before);
    frames(120);
    EXPECT_EQ(count("neterror"), 1);  // not repeated
}

TEST_F(TimeAnswer, UnreadableAnswersAreRejected) {
    using vantor::testing::nested;
    // Wraps six fields in the expected envelope. Their order is result code, message, minutes
    // away, server time, day stamp and gift minutes, so a case can spoil one position and keep the
    // rest valid.
    const auto answer = [](const std::string& fields) { return R"({"server":[)" + fields + "]}"; };
    // Size and depth are refused separately. For example, 30 000 nested arrays take only 60 000
    // bytes, under the 64 KB limit, so the depth check has to catch them, while the padded answer
    // is shallow and valid apart from its length. The 33-level case counts the object and the
    // server array on top of 31 nested ones.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"not JSON", "not json"},
        {"an array", "[]"},
        {"five elements", answer(R"(0,"m",0,"1",20260101)")},
        {"server a text", R"({"server":"x"})"},
        {"40 levels", nested(40, "[", "]")},
        {"33 levels inside the array", answer(R"(0,"m",0,"1",20260101,)" + nested(31, "[", "]", "0"))},
        {"80 000 nested objects", nested(80000, R"({"server":)", "}", "1")},
        {"200 000 deep arrays", answer(R"(0,"m",0,"1",20260101,)" + nested(200000, "[", "]", "0"))},
        {"30 000 levels under 64 KB", nested(30000, "[", "]")},
        {"larger than 64 KB", R"({"server":[0,"m",0,"1",20260101,0],"pad":")" + std::string(70000, 'x') + "\"}"},
        {"minutes away negative", answer(R"(1,"m",-100,"1",20260101,0)")},
        {"minutes away not whole", answer(R"(1,"m",2.5,"1",20260101,0)")},
        {"minutes away a text", answer(R"(1,"m","30","1",20260101,0)")},
        {"minutes away past 32 bits", answer(R"(1,"m",4294967296,"1",20260101,0)")},
        {"result code a text", answer(R"("1","m",0,"1",20260101,0)")},
        {"message a number", answer(R"(0,7,0,"1",20260101,0)")},
        {"server time an object", answer(R"(0,"m",0,{},20260101,0)")},
        // Stored and sent back as settime, which the server takes only as 0 to 2147483647.
        {"server time letters", answer(R"(0,"m",0,"abc",20260101,0)")},
        {"server time negative", answer(R"(0,"m",0,"-5",20260101,0)")},
        {"server time a negative number", answer(R"(0,"m",0,-5,20260101,0)")},
        {"server time in exponent form", answer(R"(0,"m",0,"1e+300",20260101,0)")},
        {"server time a huge number", answer(R"(0,"m",0,1e+300,20260101,0)")},
        {"server time 60 000 digits", answer(R"(0,"m",0,")" + std::string(60000, '7') + R"(",20260101,0)")},
        {"server time past 32 bits", answer(R"(0,"m",0,"2147483648",20260101,0)")},
        {"server time a number past 32 bits", answer(R"(0,"m",0,2147483648,20260101,0)")},
        {"server time with a fraction", answer(R"(0,"m",0,"1767225600.5",20260101,0)")},
        {"server time a number with a fraction", answer(R"(0,"m",0,1767225600.5,20260101,0)")},
        {"server time with a sign", answer(R"(0,"m",0,"+1767225600",20260101,0)")},
        {"server time with a blank", answer(R"(0,"m",0," 1767225600",20260101,0)")},
        {"server time empty", answer(R"(0,"m",0,"",20260101,0)")},
        {"server time null", answer(R"(0,"m",0,null,20260101,0)")},
        {"server time true", answer(R"(0,"m",0,true,20260101,0)")},
        {"day stamp not whole", answer(R"(0,"m",0,"1",20260101.5,0)")},
        {"day stamp past 32 bits", answer(R"(0,"m",0,"1","99999999999",0)")},
        {"gift minutes negative", answer(R"(0,"m",0,"1",20260101,-5)")},
        {"gift minutes null", answer(R"(0,"m",0,"1",20260101,null)")},
    };
    // The deep cases must come back as an empty result and not exhaust the stack, and the label
    // tells which body was accepted by mistake.
    for (const auto& c : cases) EXPECT_FALSE(TimeList::readAnswer(c.body)) << c.what;

    // Code 2 is a well-formed answer; what it means is left to handleAnswer, so the reader must
    // not refuse it.
    const auto read = TimeList::readAnswer(R"({"server":[2,"m",0,"1",20260101,0]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->resultCode, 2);
    // The server's choice of text forms: a numeric time, a day stamp as text, whole reals.
    const auto forms = TimeList::readAnswer(R"({"server":[1,"m",30.0,1767225600,"20260101",0]})");
    ASSERT_TRUE(forms);
    EXPECT_EQ(forms->awayMinutes, 30);
    // A numeric time is turned into text, so the rest of the game deals with one form whichever
    // the server sends.
    EXPECT_EQ(forms->serverTime, "1767225600");
    EXPECT_EQ(forms->dayStamp, 20260101);
    // The server time as text or number, at both ends of the range.
    const std::pair<const char*, const char*> times[] = {
        {R"("0")", "0"}, {"0", "0"}, {R"("2147483647")", "2147483647"}, {"2147483647", "2147483647"},
        {"2147483647.0", "2147483647"}, {R"("0001767225")", "0001767225"}};
    // Text is kept exactly as given, leading zeros included, while a whole real such as
    // 2147483647.0 loses its fraction.
    for (const auto& [given, kept] : times) {
        const auto read = TimeList::readAnswer(answer(std::string(R"(0,"m",0,)") + given + ",20260101,0"));
        ASSERT_TRUE(read) << given;
        EXPECT_EQ(read->serverTime, kept) << given;
    }
}

// A scripted server's hostile answers: the start-up sync retries behind its overlay as
// after a transport error and writes nothing; the periodic one warns in red.
TEST_F(TimeSyncTest, HostileAnswersWriteNothingAndAreRetried) {
    // Declared first so that its address can go into Ip地址 before any sync starts. The save is a
    // returning one with a time 30 minutes old and known experience, so a wrongly accepted answer
    // would visibly change it.
    vantor::testing::ScriptedServer fake;
    ListConstant::Ip地址 = fake.url("/game/gameTime.php");
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_时间记录", "1767223800");
    Pelmor_SaveALoad::set("Vantor_经验记录", json::array({5000, 100000}));
    const std::string hostile[] = {
        vantor::testing::nested(80000, R"({"server":)", "}", "1"),
        R"({"server":[1,"欢迎回来",-100,"1767225600",20260101,0]})",
        // Server times that the next start would send back as settime, refused.
        R"({"server":[1,"欢迎回来",30,"abc",20260101,0]})",
        R"({"server":[0,"m",0,"-5",20260101,0]})",
        R"({"server":[0,"m",0,"1e+300",20260101,0]})",
        R"({"server":[0,"m",0,")" + std::string(60000, '9') + R"(",20260101,0]})",
    };
    const json dayBefore = stored("每日奖励记录");
    for (const std::string& body : hostile) {
        fake.answer(body);
        // The transcript is cleared for each body, so the counts below belong to this start alone.
        transcript.clear();
        fb = FirstBlood::create();
        frames(1);
        // A refused body is still logged as an answer because the transfer itself succeeded; the
        // raised overlay and the held cycle show the refusal.
        EXPECT_EQ(count("answer"), 1);
        EXPECT_TRUE(overlayUp());
        EXPECT_EQ(GameZYUiAs::speedEvent, 1);
        frameUntil([&] { return fb->GameJZUi->an->visible; }, 600);
        EXPECT_EQ(count("answer"), 6);  // one series of six attempts, then the button
        EXPECT_FALSE(saw("获得："));
        EXPECT_EQ(stored("时间记录"), json("1767223800"));
        EXPECT_EQ(stored("经验记录"), json::array({5000, 100000}));
        EXPECT_EQ(stored("每日奖励记录"), dayBefore);
        // The overlay is taken off its parent before the game object is released, since that
        // parent carries over to the next body and would keep the old overlay among its children.
        fb->GameJZUi->remove();
        fb.reset();

        transcript.clear();
        TimeList::set_lognEvent();
        frames(1);
        EXPECT_EQ(count("toast 80 0xFF0000 网络异常，数据未被保存！"), 1);
        EXPECT_EQ(stored("时间记录"), json("1767223800"));
    }
}

// 40 000 000 minutes at 100 experience each would be 4 000 000 000, more than a signed 32-bit
// number holds, so the grant stops at 2147483647. Reaching level 2 costs 100000 of it and raises
// the next threshold to 200000. The remainder is still far above that, yet one grant gives just
// one level.
TEST_F(TimeSyncTest, HugeMinutesAwayGrantNoMoreThanTheTop) {
    vantor::testing::ScriptedServer fake;
    fake.answer(R"({"server":[1,"欢迎回来，",40000000,"1767225600",20260101,0]})");
    ListConstant::Ip地址 = fake.url("/game/gameTime.php");
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_等级记录", 1);
    Pelmor_SaveALoad::set("Vantor_经验记录", json::array({0, 100000}));
    startNewGame();
    EXPECT_TRUE(saw("欢迎回来，获得：2147483647 的经验奖励"));
    EXPECT_EQ(stored("经验记录"), json::array({2147483647 - 100000, 200000}));
    EXPECT_EQ(stored("等级记录"), json(2));
}

// The answer goes straight to the handler, without a server or overlay. The refused time 999 must
// not replace the stored 100, while the day moves from 20260101 to 20260102, so the day check may
// not be skipped along with the time.
TEST_F(TimeAnswer, ResultCodeTwoStoresNoTimeButStillChecksTheDay) {
    Pelmor_SaveALoad::set("Vantor_时间记录", "100");
    Pelmor_SaveALoad::set("Vantor_每日活动礼包", json::array({0, 0}));
    ListConstant::每日奖励记录 = 20260101;
    auto server = TimeList::readAnswer(R"({"server":[2,"稍后再试",5,"999",20260102,0]})");
    ASSERT_TRUE(server);
    TimeList::handleAnswer(*server);
    EXPECT_EQ(stored("时间记录"), json("100"));
    EXPECT_EQ(stored("每日奖励记录"), json(20260102));
    EXPECT_EQ(ListConstant::礼包在线时间, 0);
}
