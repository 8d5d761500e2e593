#pragma once
// Loads whole asset folders, a file a frame, and reports progress from 0 to 1.
// PNG files become textures (by file name without extension); other files become
// byte assets under the same kind of name.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

class AssetManager {
public:
    explicit AssetManager(int contentScale = 1) : scale_(contentScale) {}
    ~AssetManager();
    int contentScale() const { return scale_; }
    void enqueueFolder(const std::string& path);
    // Loads the queue; progress is reported once per loaded file and ends with 1.
    // An empty or missing folder still ends with the report of 1.
    void loadQueue(std::function<void(double)> onProgress);
    bool hasBytes(const std::string& name) const { return bytes_.count(name) != 0; }
    const std::string* bytes(const std::string& name) const;
    const std::string* texturePath(const std::string& name) const;
    const std::map<std::string, std::string>& textures() const { return textures_; }

    // Folder of the running game's assets (a build setting, overridable for tests).
    static std::string& root();
    static std::string path(const std::string& rel) { return root() + "/" + rel; }
    // Where a program finds its assets: the folder it was built with while that
    // exists, else an installed copy's, beside the executable in `exeDir` ("assets")
    // or under its prefix ("../share/vantor/assets"); `built` when none exists.
    static std::string findRoot(const std::string& built, const std::string& exeDir);
    static bool readFile(const std::string& path, std::string& out);

private:
    void step();
    int scale_;
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
    size_t next_ = 0;
    int frameHandler_ = 0;
    std::function<void(double)> onProgress_;
    std::map<std::string, std::string> bytes_;
    std::map<std::string, std::string> textures_;
};

}  // namespace plat
