#pragma once
// The native layer's component kit: its start, the image-pack loader and the
// editor-made symbols of the native layer.

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/symbols/Symbols.h"

namespace plat {

class NativeKit {
public:
    // Starts the kit on a native root: 50 frames a second, no scaling, top-left.
    static void start(DisplayObject& root);
    // Loads image packs (folders of PNG pictures) one a frame; their pictures are
    // known as "png.<pack>.<image>". Missing packs still complete.
    static void loadPacks(const std::vector<std::string>& packFolders, std::function<void()> done);
    // Editor-made symbols of the native layer (assets/ui/native_symbols.json).
    static SymbolLibrary& symbols();
    static bool started();
};

}  // namespace plat
