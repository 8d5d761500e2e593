#pragma once
// Draws both display layers through SDL2: into a window, or into an offscreen
// surface (no window, no video subsystem) for the headless driver and tests.
// This header stays free of SDL so that anyone may include it.

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class Renderer {
public:
    // A window of w × h pixels; an accelerated renderer, else the software one.
    // Null (and a line on stderr) when no window can be made.
    static std::unique_ptr<Renderer> createWindow(const std::string& title, int w, int h);
    // An offscreen picture of w × h pixels drawn by the software renderer.
    static std::unique_ptr<Renderer> createOffscreen(int w, int h);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears with the engine's background, then draws the accelerated layer, the
    // native layer and the top layer. A window shows the result at once.
    void draw();
    // The last drawn picture as a PNG file.
    bool savePng(const std::string& path);
    // Window mode: turns pending SDL events into engine input. False once the
    // user asked to quit.
    bool pumpEvents();

    bool isWindow() const;
    int width() const;   // output size in pixels
    int height() const;

    // How many times text was rasterised since creation, and how many rendered
    // texts are cached now (the cache forgets texts not drawn for a while).
    uint64_t textRenders() const;
    size_t cachedTexts() const;

    // Per-user folder for the save ("" when the platform has none).
    static std::string prefPath();
    // Folder of the running executable ("" when unknown).
    static std::string basePath();
    // Largest portrait window of aspect 9:16, at most maxH tall, that fits the
    // desktop's usable area; false when the desktop size is unknown.
    static bool fitPortrait(int maxH, int& w, int& h);
    // The on-screen keyboard / IME for the text-input box, placed at a window rect.
    static void startTextInput(int x, int y, int w, int h);
    static void stopTextInput();
    // Text layout (the HTML text area, the input box's caret) measures with the real
    // font from now on instead of an estimate.
    static void useFontMetrics();
    // The text-input box starts and stops SDL's text input (the IME) through these.
    static void connectTextInput();

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
