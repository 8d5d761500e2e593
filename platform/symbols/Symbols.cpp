/*
 * Loads named symbol definitions from JSON tables and builds a new tree of display objects from
 * them on request. Loading empties the map, then merges the table and the folders it includes,
 * with a later definition replacing an earlier one of the same name. Building looks the symbol up
 * and turns its child nodes into objects recursively, following references to other symbols as it
 * meets them. Since references are resolved only then, tables may name symbols defined later. Node
 * types added by the caller must be registered before a build that uses them.
 */
#include "platform/symbols/Symbols.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <filesystem>

#include "platform/assets/Assets.h"

namespace fs = std::filesystem;

namespace plat {

using nlohmann::json;

uint32_t parseColor(const json& v, uint32_t fallback) {
    // Only the low 24 bits are kept, so 0xFF112233 gives 0x112233. A number with a fraction is
    // neither case here and ends in the fallback.
    if (v.is_number_unsigned() || v.is_number_integer()) return uint32_t(v.get<int64_t>()) & 0xFFFFFFu;
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) s = s.substr(2);
    else if (!s.empty() && s[0] == '#') s = s.substr(1);
    // A bare prefix such as "#" leaves nothing and gives the fallback. The limit of six digits
    // keeps the result within 24 bits.
    if (s.empty() || s.size() > 6) return fallback;
    uint32_t out = 0;
    for (char c : s) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return fallback;
        // Fewer digits are read as a plain hex number: "#1A" gives 1 * 16 + 10 = 26.
        out = out * 16 + uint32_t(d);
    }
    return out;
}

bool SymbolLibrary::load(const std::string& bytes, const std::string& label) {
    // Clearing comes before parsing, so symbols of an earlier load never survive, even when the
    // new table is broken. Registered node types stay.
    symbols_.clear();
    return merge(bytes, label, 0);
}

// Adds one table to the map without clearing it. The first table has depth 0 and each include adds
// 1; refusing depth 5 also ends a folder that includes itself.
bool SymbolLibrary::merge(const std::string& bytes, const std::string& label, int depth) {
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || depth > 4) {
        std::fprintf(stderr, "symbols: %s is not a symbol table\n", label.c_str());
        return false;
    }
    bool ok = true;
    if (auto it = doc.find("symbols"); it != doc.end() && it->is_object()) {
        // Entries that are not objects are skipped without making the load fail.
        for (auto& [name, def] : it->items())
            if (def.is_object()) symbols_[name] = def;
    }
    // A table may pull in every *.json of a folder under the asset root, in name order.
    if (auto it = doc.find("includeFolder"); it != doc.end() && it->is_string()) {
        // Included tables are merged after this table's own symbols, so on a shared name the
        // included definition wins.
        std::vector<std::string> files;
        std::error_code ec;
        for (auto e = fs::directory_iterator(AssetManager::path(it->get<std::string>()), ec);
             !ec && e != fs::directory_iterator(); e.increment(ec))
            if (e->path().extension() == ".json") files.push_back(e->path().string());
        // Directory order is unspecified. Sorting fixes which duplicate wins: b.json replaces what
        // a.json defined.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::string data;
            // One bad table makes the result false, but the remaining ones are still merged.
            if (!AssetManager::readFile(f, data) || !merge(data, f, depth + 1)) ok = false;
        }
    }
    return ok;
}

bool SymbolLibrary::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Returning before load() means an unreadable path leaves the present symbols as they were.
    if (!in) {
        std::fprintf(stderr, "symbols: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return load(ss.str(), path);
}

namespace {
double num(const json& n, const char* key, double fallback) {
    // A value of the wrong type counts as missing: "12" in quotes gives the fallback. str() and
    // flag() follow the same rule.
    auto it = n.find(key);
    return it != n.end() && it->is_number() ? it->get<double>() : fallback;
}
std::string str(const json& n, const char* key, const std::string& fallback = {}) {
    auto it = n.find(key);
    return it != n.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool flag(const json& n, const char* key, bool fallback) {
    auto it = n.find(key);
    return it != n.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
Align alignOf(const std::string& s) {
    return s == "center" ? Align::Center : s == "right" ? Align::Right : Align::Left;
}
VAlign valignOf(const std::string& s) {
    return s == "top" ? VAlign::Top : s == "bottom" ? VAlign::Bottom : VAlign::Middle;
}
// The rectangle that images and buttons share: size, texture or fill, outline, corners.
template <class Box>
void readBox(Box& b, const json& n, double w, double h, uint32_t fill) {
    b.w = num(n, "w", w);
    b.h = num(n, "h", h);
    b.texture = str(n, "texture");
    // A missing key yields a null value, which parseColor answers with its fallback.
    b.color = parseColor(n.value("color", json()), fill);
    b.borderColor = parseColor(n.value("border", json()), 0);
    // The width is read only when "border" is present, so "borderWidth" alone has no effect.
    b.borderWidth = n.contains("border") ? num(n, "borderWidth", 1) : 0;
    b.radius = num(n, "radius", 0);
}
}  // namespace

// Makes one object with everything below it, or null for a node to leave out, which callers skip.
// The depth limit stops a symbol that contains itself, directly or through others, from recursing
// forever.
DisplayPtr SymbolLibrary::buildNode(const json& n, int depth) const {
    if (!n.is_object() || depth > 32) return nullptr;
    const std::string type = str(n, "type", "sprite");
    DisplayPtr obj;
    // Registered types are looked up first, so a factory named "text" takes the place of the
    // built-in one. A null from a factory drops the node together with its children.
    if (auto f = factories_.find(type); f != factories_.end()) {
        obj = f->second(n);
        if (!obj) return nullptr;
    } else if (type == "image") {
        auto img = std::make_shared<Image>();
        readBox(*img, n, 0, 0, 0xFFFFFF);
        obj = img;
    } else if (type == "text") {
        auto t = std::make_shared<TextField>();
        t->w = num(n, "w", 100);
        t->h = num(n, "h", 20);
        t->setText(str(n, "text"));
        t->setFontSize(num(n, "size", 12));
        t->setColor(parseColor(n.value("color", json()), 0xFFFFFF));
        t->align = alignOf(str(n, "align", "left"));
        t->valign = valignOf(str(n, "valign", "middle"));
        t->bold = flag(n, "bold", false);
        t->multiline = flag(n, "multiline", false);
        obj = t;
    } else if (type == "button") {
        auto b = std::make_shared<Button>();
        readBox(*b, n, 60, 24, 0x555555);
        b->setText(str(n, "text"));
        b->textColor = parseColor(n.value("textColor", json()), 0xFFFFFF);
        b->fontSize = num(n, "size", 12);
        obj = b;
    } else if (type == "symbol") {
        std::string ref = str(n, "symbol");
        auto it = symbols_.find(ref);
        // The nested symbol's children go into a sprite of their own, which then takes this node's
        // position and scale. An unknown name still leaves that empty sprite in the tree.
        auto s = Sprite::create();
        if (it != symbols_.end()) {
            if (auto kids = it->second.find("children"); kids != it->second.end() && kids->is_array())
                for (auto& c : *kids)
                    if (auto child = buildNode(c, depth + 1)) s->addChild(child);
        } else {
            std::fprintf(stderr, "symbols: unknown nested symbol %s\n", ref.c_str());
        }
        obj = s;
    } else {
        // A node with no type, or with one not recognised, becomes a plain sprite that can hold
        // children.
        auto s = Sprite::create();
        // contains() has to come first: reading a missing key with [] from a const object is
        // undefined.
        if (n.contains("clip") && n["clip"].is_array() && n["clip"].size() == 4) {
            s->clip = true;
            s->clipRect = {n["clip"][0].get<double>(), n["clip"][1].get<double>(), n["clip"][2].get<double>(),
                           n["clip"][3].get<double>()};
        }
        obj = s;
    }
    // These assignments run for every type and overwrite what a factory set, with the default
    // where the node lacks the key.
    obj->name = str(n, "name");
    obj->x = num(n, "x", 0);
    obj->y = num(n, "y", 0);
    obj->pivotX = num(n, "pivotX", 0);
    obj->pivotY = num(n, "pivotY", 0);
    // "scale" serves both axes unless one has its own key: scale 2 with scaleX 3 gives 3 and 2.
    obj->scaleX = num(n, "scaleX", num(n, "scale", 1));
    obj->scaleY = num(n, "scaleY", num(n, "scale", 1));
    obj->alpha = num(n, "alpha", 1);
    obj->visible = flag(n, "visible", true);
    obj->touchable = flag(n, "touchable", true);
    // For a "symbol" node these children are added after those of the nested symbol.
    if (auto kids = n.find("children"); kids != n.end() && kids->is_array())
        for (auto& c : *kids)
            if (auto child = buildNode(c, depth + 1)) obj->addChild(child);
    return obj;
}

std::shared_ptr<Sprite> SymbolLibrary::build(const std::string& symbol) const {
    auto root = Sprite::create();
    // The name is set before the lookup, so the empty sprite for an unknown symbol carries it too.
    root->name = symbol;
    auto it = symbols_.find(symbol);
    if (it == symbols_.end()) {
        std::fprintf(stderr, "symbols: unknown symbol %s\n", symbol.c_str());
        return root;
    }
    const json& def = it->second;
    // Of the definition itself only "children" is read; position, scale and the like belong to the
    // nodes inside it.
    if (auto kids = def.find("children"); kids != def.end() && kids->is_array())
        for (auto& c : *kids)
            if (auto child = buildNode(c, 1)) root->addChild(child);
    return root;
}

}  // namespace plat
