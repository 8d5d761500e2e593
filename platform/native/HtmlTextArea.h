#pragma once
// A read-only multi-line text area of the native layer: simple HTML (or plain text)
// laid out into lines of text fields inside a clipped box, scrolled by dragging and by
// the mouse wheel, with a vertical scroll bar when the text is longer than the box.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/native/HtmlText.h"

namespace plat {

class HtmlTextArea : public Sprite {
public:
    static std::shared_ptr<HtmlTextArea> create(double w, double h, double fontSize = 24, uint32_t color = 0xFFFFFF);
    ~HtmlTextArea() override;

    void setHtml(std::string html);
    void setText(std::string plain);
    const std::string& source() const { return source_; }
    bool html() const { return html_; }

    // Looks: the box's picture and the scroll bar's (texture names; empty draws plain shapes).
    void setSkin(const std::string& texture);
    void setScrollSkin(const std::string& texture);
    void setStyle(double fontSize, uint32_t color);
    void setSize(double w, double h);
    double boxWidth() const { return w_; }
    double boxHeight() const { return h_; }

    double scrollY() const { return scroll_; }
    void setScrollY(double y);  // clamped to 0..maxScroll()
    double maxScroll() const;
    double contentHeight() const { return contentH_; }
    bool scrollBarShown() const;
    const std::vector<HtmlLine>& lines() const { return lines_; }
    // Vertical distance of one wheel step.
    double wheelStep() const { return style_.size * 1.3 * 3; }

    Rect localBounds() const override { return {0, 0, w_, h_}; }

    static constexpr double kPadding = 6;
    static constexpr double kBarWidth = 10;

private:
    void wire();
    void relayout();
    void place();
    bool onWheel(double wx, double wy, double lines);

    double w_ = 0, h_ = 0;
    HtmlStyle style_;
    std::string source_;
    bool html_ = true;
    std::vector<HtmlLine> lines_;
    double contentH_ = 0, scroll_ = 0;
    std::shared_ptr<Image> skin_, bar_;
    std::shared_ptr<Sprite> view_, content_;
    double dragStartY_ = 0, dragStartScroll_ = 0;
    int wheelHook_ = 0;
};

}  // namespace plat
