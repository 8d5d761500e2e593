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
    // native layer and the top layer, scaled to fit the output whole when it has not
    // the layout's size (black bars beside). A window shows the result at once.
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
    size_t cachedTextBytes() const;  // pixels of the cached texts, 4 bytes each, and their keys
    size_t openFonts() const;        // sizes of the font open for drawing
    size_t openFontBytes() const;    // what those may hold (faces and their glyph caches)

    // What the renderer keeps at most; past these it forgets the least recently drawn.
    // Together they bound what text in many sizes or many strings can cost.
    static constexpr size_t kMaxTexts = 2048;
    static constexpr size_t kMaxTextBytes = size_t(48) << 20;
    static constexpr size_t kMaxFonts = 16;
    static constexpr size_t kMaxFontBytes = size_t(32) << 20;

    // The game's one font: reads the TrueType file at `path` once and keeps its bytes;
    // every text drawn or measured from then on uses it (no system font is looked
    // up). False, with the reason in `error`, when the file is missing, unreadable or
    // not a font with Chinese glyphs; text then stays undrawn.
    static bool loadFont(const std::string& path, std::string& error);
    static bool fontLoaded();
    // Window mode: an error message box over the window (start-up failures).
    void showError(const std::string& title, const std::string& message);

    // Ends SDL once the last renderer is gone: its video, event and D-Bus state go too.
    static void shutdown();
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
    // Text layout (the HTML text area, the input box's caret) measures with the loaded
    // font from now on instead of an estimate; each call starts with empty metrics.
    // Widths are summed from cached glyph advances, so a long text lays out quickly.
    static void useFontMetrics();
    // The text-input box starts and stops SDL's text input (the IME) through these.
    static void connectTextInput();

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
