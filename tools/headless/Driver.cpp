/*
 * Runs the game from a text script. parseArgs fills the options; run then prepares assets, font,
 * servers, save folder, random seed and window size, launches the game and hands each script line
 * to Run::line. The commands there step the engine, queue input, touch the save store or print
 * state. Transcript lines arrive through a sink in Run::emit, which prints them and keeps them for
 * until to search. The first line that fails ends the script with exit code 1, after which the
 * store is still flushed.
 */
#include "tools/headless/Driver.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/GameReset.h"
#include "game/GameWiring.h"
#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/net/Http.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/Servers.h"
#include "shell/Vantor.h"

namespace headless {
namespace {

using plat::Engine;

// Accepts "540x900" style sizes with both sides from 16 to 8192, and leaves w and h alone on
// failure. The first number must end exactly at the x and the second at the end of the text, so
// "540 x900" and "540x900px" are refused.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}

// Splits a script line into words; "double quotes" group words, # starts a comment.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    // any records that the current word had quotes, so that "" still counts as a word although cur
    // is empty.
    bool inQuote = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            // Inside quotes a backslash takes the next character literally, so \" does not close
            // the quote and \n yields a plain n.
            if (c == '\\' && i + 1 < line.size()) { cur += line[++i]; continue; }
            if (c == '"') { inQuote = false; continue; }
            cur += c;
            continue;
        }
        if (c == '"') { inQuote = true; any = true; continue; }
        // A # opens a comment only at the start of a word: a#b stays one word, and a quoted "#" is
        // kept.
        if (c == '#' && !any && cur.empty()) break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (any || !cur.empty()) out.push_back(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += c;
    }
    if (any || !cur.empty()) out.push_back(cur);
    return out;
}

// The rest of the line after the first `n` words (for JSON and typed text).
std::string restAfter(const std::string& line, int n) {
    // Works on the raw line because words() would strip the quotes and inner blanks that JSON
    // needs: for put k {"a": 1} and n = 2 the result is {"a": 1}.
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string r = line.substr(i);
    while (!r.empty() && (r.back() == '\r' || r.back() == ' ')) r.pop_back();
    return r;
}

// Digits only, so an empty text, a sign or a decimal point is refused: "500" passes, "-5" and
// "1.5" do not. Callers check with this before converting, since std::stol and its kin throw on
// text that is not a number.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The state of one script run and its commands. A command returns false to end the script, and
// reports the reason through fail.
struct Run {
    const Options& opt;
    std::ostream& out;
    std::ostream& err;
    // The transcript printed since the last `until` matched: all that the next one
    // looks at. Older lines are on standard output only.
    std::vector<std::string> lines;
    // Stays null until the first shot, so a script that takes no pictures never creates a
    // renderer.
    std::unique_ptr<plat::Renderer> renderer;

    // Takes the game's transcript as well as the output of show and get, so until can match any of
    // these.
    void emit(const std::string& line) {
        lines.push_back(line);
        out << line << "\n";
    }

    void frames(long n) {
        for (long i = 0; i < n; ++i) Engine::get().frame();
    }

    // Runs whole frames until the clock reaches the end, so it may overshoot by part of a frame.
    // The tolerance keeps a sum that rounds just below the end from adding one more frame.
    void waitMs(double ms) {
        const double end = Engine::get().nowMs() + ms;
        while (Engine::get().nowMs() + 1e-6 < end) Engine::get().frame();
    }

    // Searches the kept lines first, then runs a frame at a time and searches what it added. A
    // match drops the lines up to and including it: with A, B, C kept, until B leaves C for the
    // next call. So successive calls check the order of events, and a line is matched once at
    // most.
    bool until(const std::string& text, double ms) {
        const double end = Engine::get().nowMs() + ms;
        size_t seen = 0;  // lines already searched in this call
        for (;;) {
            for (size_t i = seen; i < lines.size(); ++i)
                if (lines[i].find(text) != std::string::npos) {
                    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(i + 1));
                    return true;
                }
            seen = lines.size();
            // Checked after the search, so the lines of the last frame still count, and a limit of
            // 0 looks only at what is already there. A timeout forgets the kept lines.
            if (Engine::get().nowMs() >= end) {
                lines.clear();
                return false;
            }
            Engine::get().frame();
        }
    }

    // Which layer an object lies on, by its topmost ancestor.
    enum class Layer { Accelerated, Native, Top };
    // Anything whose topmost ancestor is neither the native nor the top stage counts as
    // accelerated, which includes an object attached to no stage.
    static Layer layerOf(const plat::DisplayObject* o) {
        while (o->parent()) o = o->parent();
        Engine& e = Engine::get();
        if (o == &e.nativeStage()) return Layer::Native;
        if (o == &e.topStage()) return Layer::Top;
        return Layer::Accelerated;
    }

    // The part before the first slash picks the root and the rest is looked up below it:
    // native/a/b finds a/b under the native stage. A head that is no reserved word names a tree
    // registered with GameUiList. Gives null when the root is absent or disposed.
    plat::DisplayPtr resolve(const std::string& path) {
        auto slash = path.find('/');
        std::string head = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        plat::DisplayPtr base;
        if (head == "native") base = Engine::get().nativeStagePtr();
        else if (head == "stage") base = Engine::get().stagePtr();
        else if (head == "top") base = Engine::get().topStagePtr();
        else if (head == "overlay") base = busyOverlay();
        else base = GameUiList::tree(head);
        if (!base || base->disposed()) return nullptr;
        if (rest.empty()) return base;
        return base->findPath(rest);
    }

    // The busy overlay on top: the start-up sync's or an arena exchange's, whichever
    // was put over the screens last.
    static plat::DisplayPtr busyOverlay() {
        auto& kids = McConstant::GameMaxSUi->children();
        // Later children are drawn over earlier ones, so the walk runs backwards to find the
        // topmost overlay. Disposed ones still in the list are skipped.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->name == "spr_GameJZUi" && !(*it)->disposed()) return *it;
        return nullptr;
    }

    // Centre of an object in window pixels.
    void centre(const plat::DisplayPtr& o, double& wx, double& wy) {
        plat::Rect b = o->localBounds();
        double gx, gy;
        o->localToGlobal(b.x + b.w / 2, b.y + b.h / 2, gx, gy);
        // Only the accelerated layer has logical units that need scaling to window pixels; the
        // other two layers' coordinates are used as they are.
        if (layerOf(o.get()) == Layer::Accelerated) {
            gx *= Engine::get().contentScale();
            gy *= Engine::get().contentScale();
        }
        wx = gx;
        wy = gy;
    }

    bool touchAt(const std::string& path) {
        auto o = resolve(path);
        if (!o) return fail("unknown path " + path);
        double wx, wy;
        centre(o, wx, wy);
        // Press and release are both queued before the one frame, and go by position, so an object
        // lying over the centre can take the touch instead.
        Engine::get().queueTouch(plat::TouchPhase::Began, wx, wy);
        Engine::get().queueTouch(plat::TouchPhase::Ended, wx, wy);
        Engine::get().frame();
        return true;
    }

    bool show(const std::string& path) {
        auto o = resolve(path);
        if (!o) return fail("unknown path " + path);
        double gx, gy;
        // The object's own origin in its layer's units, not its centre and not scaled to window
        // pixels as a touch is.
        o->localToGlobal(0, 0, gx, gy);
        std::string text;
        if (auto t = plat::as<plat::TextField>(o)) text = t->text();
        else if (auto b = plat::as<plat::Button>(o)) text = b->text();
        std::string esc;
        for (char c : text) {
            // Quotes, backslashes and line breaks are escaped so that the report stays on one line
            // and its text field has a clear end.
            if (c == '"' || c == '\\') esc += '\\';
            if (c == '\n') { esc += "\\n"; continue; }
            esc += c;
        }
        emit("show " + path + " visible=" + (o->globallyVisible() ? "1" : "0") + " x=" + vantor::realText(gx) +
             " y=" + vantor::realText(gy) + " text=\"" + esc + "\"");
        return true;
    }

    bool get(const std::string& key) {
        auto v = Pelmor_SaveALoad::get(key);
        // A key that is not stored prints absent, which differs from a stored JSON null, printed
        // as null.
        emit("store " + key + " = " + (v ? v->dump() : std::string("absent")));
        return true;
    }

    bool put(const std::string& key, const std::string& jsonText) {
        // Parsing with exceptions off gives a discarded value for bad JSON, so the script fails
        // with a message and the store is left unchanged. A string value needs its quotes: put k
        // "x" stores the text x.
        auto v = nlohmann::json::parse(jsonText, nullptr, false);
        if (v.is_discarded()) return fail("put " + key + ": not JSON: " + jsonText);
        Pelmor_SaveALoad::set(key, v);
        return true;
    }

    bool shot(const std::string& file) {
        // The renderer takes the window size at the first shot and is reused by later ones. Taking
        // a shot runs no frame, so it shows the state the last command left.
        if (!renderer) renderer = plat::Renderer::createOffscreen(Engine::get().windowWidth(), Engine::get().windowHeight());
        if (!renderer) return fail("shot: no offscreen renderer");
        renderer->draw();
        if (!renderer->savePng(file)) return fail("shot: cannot write " + file);
        return true;
    }

    bool typeText(const std::string& text) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::Text;
        e.text = text;
        e.x = e.y = -1;  // set the box's text, not a key-by-key typing
        Engine::get().queueInput(e);
        Engine::get().frame();
        return true;
    }

    // Always returns false, so that a command can report and fail in one return statement.
    bool fail(const std::string& msg) {
        err << "vantor-headless: " << msg << "\n";
        return false;
    }

    // Blank and comment lines give no words and succeed. The number is the line's place in the
    // script, counted from 1, for messages.
    bool line(const std::string& raw, int number) {
        auto w = words(raw);
        if (w.empty()) return true;
        const std::string& cmd = w[0];
        auto need = [&](size_t n) {
            if (w.size() < n) {
                fail("line " + std::to_string(number) + ": " + cmd + " needs an argument");
                return false;
            }
            return true;
        };
        // The comma turns the void call into true. As && binds tighter than ?:, a missing argument
        // also ends in the fail branch, before w[1] is read.
        if (cmd == "frames") return need(2) && isNumber(w[1]) ? (frames(std::stol(w[1])), true) : fail("frames N");
        if (cmd == "wait") return need(2) && isNumber(w[1]) ? (waitMs(std::stod(w[1])), true) : fail("wait MS");
        if (cmd == "until") {
            if (!need(2)) return false;
            double ms = 60000;
            std::string text = w[1];
            // A trailing number is the time limit only when some text stands before it: until
            // ready 500 waits 500 ms for "ready", while until 500 looks for the text "500" for the
            // default 60000 ms.
            if (w.size() >= 3 && isNumber(w.back())) ms = std::stod(w.back());
            if (w.size() > 3 || (w.size() == 3 && !isNumber(w.back()))) {
                // Unquoted text with blanks: everything but a trailing number.
                size_t last = isNumber(w.back()) ? w.size() - 1 : w.size();
                text.clear();
                // Joins the words with single blanks, so until game is ready 500 searches for
                // "game is ready". Text with wider gaps has to be quoted.
                for (size_t i = 1; i < last; ++i) text += (i > 1 ? " " : "") + w[i];
            }
            if (until(text, ms)) return true;
            return fail("until \"" + text + "\": not seen within " + vantor::realText(ms) + " ms");
        }
        if (cmd == "tap" || cmd == "click") return need(2) && touchAt(w[1]);
        if (cmd == "type") return typeText(restAfter(raw, 1));
        if (cmd == "show") return need(2) && show(w[1]);
        if (cmd == "get") return need(2) && get(w[1]);
        if (cmd == "put") return need(3) && put(w[1], restAfter(raw, 2));
        if (cmd == "shot") return need(2) && shot(w[1]);
        return fail("line " + std::to_string(number) + ": unknown command " + cmd);
    }
};

std::string freshSaveDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantor-save-XXXXXX").string();
    // mkdtemp writes the final name into its argument, so it gets a writable, null-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "";
    return buf.data();
}

}  // namespace

bool parseArgs(int argc, char** argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the flag's value and moves i past it, so the loop does not
        // read it as a flag. A flag that comes last fails here.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--save") { if (!value(opt.saveDir)) return false; }
        else if (a == "--game-server") { if (!value(opt.gameServer)) return false; }
        else if (a == "--notice-server") { if (!value(opt.noticeServer)) return false; }
        else if (a == "--script") { if (!value(opt.scriptPath)) return false; }
        else if (a == "--assets") { if (!value(opt.assetDir)) return false; }
        else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, opt.width, opt.height)) { error = "--size takes WxH, e.g. 540x900"; return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!isNumber(v)) { error = "--seed takes a whole number"; return false; }
            opt.seed = std::stoull(v);
        } else {
            error = "unknown flag " + a;
            return false;
        }
    }
    return true;
}

int run(const Options& opt, std::istream& script, std::ostream& out, std::ostream& err) {
    // Each run is a launch of its own, also when one process makes several (tests).
    vantor::resetGame();
    // Set before the font is loaded, because AssetManager::path below is asked for the font's
    // place.
    plat::AssetManager::root() =
        opt.assetDir.empty() ? plat::AssetManager::findRoot(VANTOR_ASSET_DIR, plat::Renderer::basePath()) : opt.assetDir;
    // No text could be drawn or measured without the game's font.
    std::string error;
    if (!plat::Renderer::loadFont(plat::AssetManager::path(Starup::font), error)) {
        err << "vantor-headless: " << error << "\n";
        return 3;
    }
    Run r{opt, out, err, {}, nullptr};
    // Installed before the launch so that lines printed during it are kept as well. The sink holds
    // a reference to the local r, so it must be removed before run returns.
    plat::setTranscriptSink([&r](const std::string& l) { r.emit(l); });
    if (!opt.gameServer.empty()) {
        vantor::Servers::game = opt.gameServer;
        ListConstant::Ip地址 = opt.gameServer + "/game/gameTime.php";
    }
    if (!opt.noticeServer.empty()) vantor::Servers::notice = opt.noticeServer;
    std::string save = opt.saveDir.empty() ? freshSaveDir() : opt.saveDir;
    if (!save.empty()) std::filesystem::create_directories(save);
    Pelmor_SaveALoad::setFolder(save);
    // Seeded before the launch, so that random draws made while the game starts also follow the
    // seed.
    vantor::seedRandom(opt.seed);
    // Every request completes before the next frame, so runs repeat exactly.
    plat::HttpClient::get().setBlocking(true);

    // Lay text out with the font's real widths, as the window does.
    plat::Renderer::useFontMetrics();
    Engine& e = Engine::get();
    e.setWindowSize(opt.width, opt.height);
    // The result is held in a local so that it lasts until the script is done.
    auto vantorRoot = vantor::launchGame();

    std::string raw;
    int number = 0;
    int code = 0;
    while (std::getline(script, raw)) {
        ++number;
        if (!r.line(raw, number)) {
            code = 1;
            break;
        }
    }
    // Reached after a failed line as well, so what the script stored up to then is written out.
    Pelmor_SaveALoad::flushToDisk();
    plat::setTranscriptSink(nullptr);
    out.flush();
    return code;
}

}  // namespace headless
