/*
 * Fills the texture table with the paths of PNG packs, one folder a frame, and builds the native
 * layer's symbol library on first use. Loading a pack here only records names and paths; no
 * picture is opened. The library gets a "textarea" node type whose factory turns a JSON node into
 * an HtmlTextArea.
 */
#include "platform/native/NativeKit.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/assets/Textures.h"
#include "platform/native/HtmlTextArea.h"
#include "platform/time/Engine.h"

namespace fs = std::filesystem;

namespace plat {
namespace {
bool g_started = false;

// The folder's last path part names the pack, so "x/icons" with star.png gives "png.icons.star"; a
// trailing slash would leave that part empty. Subfolders are not entered, and a name registered
// twice keeps the later path. A folder that can't be read sets ec and adds nothing.
void registerPack(const std::string& folder) {
    std::string pack = fs::path(folder).filename().string();
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".png")
            textureFiles()["png." + pack + "." + it->path().stem().string()] = it->path().string();
    }
}
}  // namespace

void NativeKit::start(DisplayObject&) {
    g_started = true;
    Engine::get().setFrameRate(50);
}

bool NativeKit::started() { return g_started; }

void NativeKit::loadPacks(const std::vector<std::string>& packFolders, std::function<void()> done) {
    // One pack a frame, in order.
    auto queue = std::make_shared<std::vector<std::string>>(packFolders);
    auto index = std::make_shared<size_t>(0);
    // The handler needs its own id to remove itself, but the id exists only after addFrameHandler
    // returns, hence the shared slot.
    auto id = std::make_shared<int>(0);
    *id = Engine::get().addFrameHandler([queue, index, id, done] {
        if (*index < queue->size()) {
            registerPack((*queue)[*index]);
            ++*index;
            return;
        }
        // Reached on the frame after the last pack, or on the first frame for an empty list.
        Engine::get().removeFrameHandler(*id);
        if (done) done();
    });
}

namespace {
DisplayPtr makeTextArea(const nlohmann::json& n) {
    // A missing key and one of the wrong type both give the fallback.
    auto number = [&](const char* key, double fallback) {
        auto it = n.find(key);
        return it != n.end() && it->is_number() ? it->get<double>() : fallback;
    };
    auto text = [&](const char* key) {
        auto it = n.find(key);
        return it != n.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto area = HtmlTextArea::create(number("w", 200), number("h", 100), number("size", 24),
                                     parseColor(n.value("color", nlohmann::json()), 0xFFFFFF));
    area->setSkin(text("skin"));
    area->setScrollSkin(text("scrollSkin"));
    auto html = n.find("html");
    // HTML is the default: only an explicit false selects plain text.
    if (html == n.end() || !html->is_boolean() || html->get<bool>()) area->setHtml(text("text"));
    else area->setText(text("text"));
    return area;
}
}  // namespace

SymbolLibrary& NativeKit::symbols() {
    static SymbolLibrary lib;
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, so a nested call gets the library instead of loading it again.
        loaded = true;
        lib.addNodeType("textarea", makeTextArea);
        lib.load(R"({"includeFolder": "ui"})", "ui");
    }
    return lib;
}

}  // namespace plat
