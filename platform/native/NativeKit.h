#pragma once
// The native layer's component kit: its start, the image-pack loader and the
// editor-made symbols of the native layer.

#include <functional>
#include <memory>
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
    // The native layer's symbols and panel layouts: every *.json of assets/ui/ merged
    // (editor-made GameMaxUi, the boards and panels; format in assets/ui/README.md),
    // with the extra node type "textarea" (an HtmlTextArea).
    static SymbolLibrary& symbols();
    // A fresh tree of a layout (an empty sprite for an unknown name).
    static std::shared_ptr<Sprite> layout(const std::string& name) { return symbols().build(name); }
    static bool started();
};

}  // namespace plat
