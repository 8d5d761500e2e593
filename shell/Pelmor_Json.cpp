/*
 * Reads a JSON file from a timer callback, keeps the document if it is an object with an "info"
 * array, and serves the entries of that array by index. setOne() schedules the read and returns;
 * the callback fills jsonObj, writes a transcript line and then calls onComplete. Until a load has
 * succeeded the accessors answer with null, 0 or an empty string.
 */
#include "shell/Pelmor_Json.h"

#include <cstdio>

#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/time/Engine.h"

std::optional<nlohmann::json> Pelmor_Json::parse(const std::string& text, std::string* why) {
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // The last argument turns exceptions off: malformed text gives a discarded value, tested
    // below, instead of a throw.
    auto doc = nlohmann::json::parse(text.begin() + long(start), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        if (why) *why = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("info") || !doc["info"].is_array()) {
        if (why) *why = "no \"info\" array";
        return std::nullopt;
    }
    return doc;
}

void Pelmor_Json::setOne(const std::string& path) {
    path_ = path;
    std::weak_ptr<Pelmor_Json> weak = weak_from_this();
    auto self = weak.lock();
    // Loaders kept by shared_ptr complete through a weak reference; a plain one must outlive the read.
    Pelmor_Json* raw = this;
    plat::setTimeout(0, [weak, raw, hadOwner = bool(self)] {
        Pelmor_Json* me = raw;
        std::shared_ptr<Pelmor_Json> keep;
        // An empty weak reference cannot tell a loader that never had a shared owner from one
        // whose last owner has gone, hence the flag taken in setOne(). In the second case the read
        // is dropped and onComplete is not called.
        if (hadOwner) {
            keep = weak.lock();
            if (!keep) return;
            me = keep.get();
        }
        std::string file = me->path_;
        const std::string prefix = "assets/";
        // "assets/data/x.json" is looked up as "data/x.json" under the asset root; a path without
        // the prefix is used as it stands.
        if (file.compare(0, prefix.size(), prefix) == 0) file = plat::AssetManager::path(file.substr(prefix.size()));
        std::string text, why;
        if (!plat::AssetManager::readFile(file, text)) {
            std::fprintf(stderr, "data: cannot read %s\n", me->path_.c_str());
        } else if (auto doc = parse(text, &why)) {
            me->jsonObj = std::move(doc);
        } else {
            std::fprintf(stderr, "data: %s: %s\n", me->path_.c_str(), why.c_str());
        }
        plat::transcript((me->jsonObj ? "loaded " : "notloaded ") + me->path_);
        // Called through a copy, so the callback may replace or clear onComplete while it runs.
        if (auto cb = me->onComplete) cb(*me);
    });
}

namespace {
const nlohmann::json* infoOf(const std::optional<nlohmann::json>& doc) {
    // Checked again because jsonObj is public and can be set without parse().
    if (!doc || !doc->is_object()) return nullptr;
    auto it = doc->find("info");
    return it != doc->end() && it->is_array() ? &*it : nullptr;
}
}  // namespace

const nlohmann::json* Pelmor_Json::record(size_t i) const {
    const nlohmann::json* info = infoOf(jsonObj);
    if (!info || i >= info->size()) return nullptr;
    // Points into jsonObj, so it is valid only until the document is replaced or the loader
    // destroyed.
    return &(*info)[i];
}

size_t Pelmor_Json::records() const {
    const nlohmann::json* info = infoOf(jsonObj);
    return info ? info->size() : 0;
}

std::string Pelmor_Json::field(size_t i, const char* key) const {
    const nlohmann::json* r = record(i);
    if (!r || !r->is_object()) return "";
    auto it = r->find(key);
    if (it == r->end()) return "";
    // Values other than strings come back as JSON text: the number 12 as "12", a null as "null".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void Pelmor_Json::fillNames(const Pelmor_Json& table, std::vector<std::string>& list) {
    // Three records give four elements, with the names in 1 to 3; no records leave the list empty,
    // without even element 0.
    list.assign(table.records() + (table.records() ? 1 : 0), std::string());
    for (size_t i = 0; i < table.records(); ++i) list[i + 1] = table.field(i, "name");
}
