/*
 * Loads queued folders into maps keyed by file name, one file per frame. loadQueue lists the files
 * and registers a frame handler; step then takes one file at a time, reports progress and removes
 * the handler at the end. For a PNG only the path is kept, while other files are read into memory.
 */
#include "platform/assets/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/time/Engine.h"

namespace fs = std::filesystem;

namespace plat {

std::string& AssetManager::root() {
    static std::string r = "assets";
    return r;
}

std::string AssetManager::findRoot(const std::string& built, const std::string& exeDir) {
    std::error_code ec;
    if (fs::is_directory(built, ec)) return built;
    if (exeDir.empty()) return built;
    for (const fs::path& candidate : {fs::path(exeDir) / "assets", fs::path(exeDir) / ".." / "share" / "vantor" / "assets"})
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    return built;
}

bool AssetManager::readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

AssetManager::~AssetManager() {
    // The handler captures this, so it must not outlive the manager.
    if (frameHandler_) Engine::get().removeFrameHandler(frameHandler_);
}

void AssetManager::enqueueFolder(const std::string& path) { folders_.push_back(path); }

void AssetManager::loadQueue(std::function<void(double)> onProgress) {
    onProgress_ = std::move(onProgress);
    files_.clear();
    for (auto& folder : folders_) {
        std::error_code ec;
        std::vector<std::string> found;
        // A missing folder sets ec, which skips the loop and adds no files.
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_regular_file(ec)) found.push_back(it->path().string());
        }
        // Directory order is unspecified. Sorting settles which file wins when two in a folder
        // share a stem, as the later one replaces the earlier.
        std::sort(found.begin(), found.end());
        files_.insert(files_.end(), found.begin(), found.end());
    }
    folders_.clear();
    next_ = 0;
    frameHandler_ = Engine::get().addFrameHandler([this] { step(); });
}

void AssetManager::step() {
    if (next_ < files_.size()) {
        const std::string& f = files_[next_++];
        fs::path p(f);
        std::string name = p.stem().string();
        if (p.extension() == ".png") {
            textures_[name] = f;
        } else {
            std::string data;
            if (readFile(f, data)) bytes_[name] = std::move(data);
        }
    }
    const bool done = next_ >= files_.size();
    double progress = files_.empty() ? 1.0 : double(next_) / double(files_.size());
    if (done) {
        // Removed before the last report, so a callback may queue and start another load without
        // losing its new handler.
        Engine::get().removeFrameHandler(frameHandler_);
        frameHandler_ = 0;
        progress = 1.0;
    }
    // The copy keeps the callable alive if the callback replaces onProgress_ through loadQueue.
    auto cb = onProgress_;
    if (cb) cb(progress);
}

const std::string* AssetManager::bytes(const std::string& name) const {
    auto it = bytes_.find(name);
    return it == bytes_.end() ? nullptr : &it->second;
}

const std::string* AssetManager::texturePath(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace plat
