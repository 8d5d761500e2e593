// The announcement, as any server may send it: a board comes up exactly when the
// answer is a JSON array within the answer limits led by a text, its HTML text area
// holds that text, and the lines it lays out keep every character and fit the box.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Check.h"
#include "game/GameReset.h"
#include "platform/assets/Assets.h"
#include "platform/native/HtmlTextArea.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_Sprite.h"
#include "shell/tefaUi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    vantor::resetGame();
    plat::AssetManager::root() = VANTOR_ASSET_DIR;
    Pelmor_Sprite::Vis_Null = true;
    // The board's own part: the entry label and its fetch are not what is read here.
    tefaUi::spr = std::make_shared<tefaUi>();
    tefaUi::spr->onAnnouncement(body);
    const auto board = tefaUi::spr->ggSpr;

    const auto doc = fuzz::answerDocument(body);
    const bool shown = doc && doc->is_array() && !doc->empty() && (*doc)[0].is_string();
    FUZZ_CHECK((board != nullptr) == shown);
    if (board) {
        FUZZ_CHECK(board->wz != nullptr);
        const auto& area = *board->wz;
        FUZZ_CHECK(area.source() == (*doc)[0].get<std::string>());
        double wrap = area.boxWidth() - 2 * plat::HtmlTextArea::kPadding;
        if (area.scrollBarShown()) wrap -= plat::HtmlTextArea::kBarWidth + 4;
        fuzz::checkLayout(plat::parseHtml(area.source(), {}), area.lines(), wrap);
        FUZZ_CHECK(std::isfinite(area.contentHeight()) && std::isfinite(area.maxScroll()));
    }
    vantor::resetGame();
    return 0;
}
