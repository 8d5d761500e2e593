/*
 * Turns the source text into runs, the runs into lines, and each line segment into a TextField
 * under content_, which slides up behind the clip of view_ by scroll_. Changes of text, style or
 * size go through relayout(), which rebuilds the fields and ends in place(); scrolling calls only
 * place(), so it costs no new layout. Drags arrive through the area's own touch handler, wheel
 * steps through an engine interceptor that lives until the destructor.
 */
#include "platform/native/HtmlTextArea.h"

#include <algorithm>

#include "platform/native/Pointer.h"
#include "platform/time/Engine.h"

namespace plat {

// wire() needs shared_from_this(), which works only once make_shared has finished, so the setup is
// here and not in a constructor. relayout() comes last because it uses content_ and bar_.
std::shared_ptr<HtmlTextArea> HtmlTextArea::create(double w, double h, double fontSize, uint32_t color) {
    auto a = std::make_shared<HtmlTextArea>();
    a->w_ = w;
    a->h_ = h;
    a->style_ = {color, fontSize, false};
    // Without a skin the box is still there to take drags, only not drawn.
    a->skin_ = Image::create(w, h, 0x000000);
    a->skin_->name = "skin";
    a->skin_->alpha = 0;
    a->view_ = Sprite::create();
    a->view_->name = "view";
    a->view_->clip = true;
    a->view_->clipRect = {0, 0, w, h};
    a->content_ = Sprite::create();
    a->content_->name = "content";
    a->content_->touchable = false;
    a->view_->addChild(a->content_);
    a->bar_ = Image::create(kBarWidth, 0, 0xC8A24A);
    a->bar_->name = "bar";
    a->bar_->radius = kBarWidth / 2;
    a->bar_->touchable = false;
    a->addChild(a->skin_);
    a->addChild(a->view_);
    a->addChild(a->bar_);
    a->wire();
    a->relayout();
    return a;
}

HtmlTextArea::~HtmlTextArea() {
    if (wheelHook_) Engine::get().removeInterceptor(wheelHook_);
}

// Both handlers hold a weak pointer: a strong one stored in the area's own handler would keep the
// area alive for good.
void HtmlTextArea::wire() {
    std::weak_ptr<HtmlTextArea> weak = std::static_pointer_cast<HtmlTextArea>(shared_from_this());
    addTouchHandler([weak](TouchEvent& e) {
        auto self = weak.lock();
        if (!self) return;
        double lx, ly;
        self->globalToLocal(e.stageX, e.stageY, lx, ly);
        if (e.began()) {
            self->dragStartY_ = ly;
            self->dragStartScroll_ = self->scroll_;
        } else if (e.phase == TouchPhase::Moved) {
            // The text follows the pointer: pressed at 80 with scroll 30, then moved up to 50, it
            // scrolls to 30 + (80 - 50) = 60.
            self->setScrollY(self->dragStartScroll_ + (self->dragStartY_ - ly));
        }
    });
    wheelHook_ = Engine::get().addInterceptor([weak](const InputEvent& e) {
        if (e.type != InputEvent::Type::Wheel) return false;
        auto self = weak.lock();
        return self && self->onWheel(e.x, e.y, e.wheel);
    });
}

// Returning false passes the event on, as when the text fits the box or the pointer is outside it.
// At either end of the text the step is still taken. A positive step scrolls towards the top; at
// font size 24 one step is 24 * 1.3 * 3 = 93.6.
bool HtmlTextArea::onWheel(double wx, double wy, double steps) {
    if (!takesInput(*this) || maxScroll() <= 0) return false;
    double lx, ly;
    windowToLocal(*this, wx, wy, lx, ly);
    if (!localBounds().contains(lx, ly)) return false;
    setScrollY(scroll_ - steps * wheelStep());
    return true;
}

void HtmlTextArea::setHtml(std::string html) {
    source_ = std::move(html);
    html_ = true;
    scroll_ = 0;
    relayout();
}

void HtmlTextArea::setText(std::string plain) {
    source_ = std::move(plain);
    html_ = false;
    scroll_ = 0;
    relayout();
}

void HtmlTextArea::setSkin(const std::string& texture) {
    skin_->texture = texture;
    skin_->color = texture.empty() ? 0x000000 : 0xFFFFFF;
    skin_->alpha = texture.empty() ? 0 : 1;
}

void HtmlTextArea::setScrollSkin(const std::string& texture) {
    bar_->texture = texture;
    bar_->color = texture.empty() ? 0xC8A24A : 0xFFFFFF;
    bar_->radius = texture.empty() ? kBarWidth / 2 : 0;
}

// The runs carry their style, so a new style means parsing again. The scroll position is kept, as
// far as the new height allows.
void HtmlTextArea::setStyle(double fontSize, uint32_t color) {
    style_.size = fontSize;
    style_.color = color;
    relayout();
}

void HtmlTextArea::setSize(double w, double h) {
    w_ = w;
    h_ = h;
    skin_->w = w;
    skin_->h = h;
    view_->clipRect = {0, 0, w, h};
    relayout();
}

double HtmlTextArea::maxScroll() const { return std::max(0.0, contentH_ - h_); }

bool HtmlTextArea::scrollBarShown() const { return maxScroll() > 0; }

void HtmlTextArea::setScrollY(double y) {
    scroll_ = std::clamp(y, 0.0, maxScroll());
    place();
}

// The bar's need is known only after a layout, so the text is measured at full width first and
// again, narrower, if it is too high. A box 200 wide wraps at 188, or at 174 beside the bar.
void HtmlTextArea::relayout() {
    const auto runs = html_ ? parseHtml(source_, style_) : plainRuns(source_, style_);
    auto measure = [&](double wrap) {
        lines_ = layoutRuns(runs, wrap, style_.size);
        contentH_ = (lines_.empty() ? 0 : lines_.back().y + lines_.back().height) + 2 * kPadding;
    };
    double wrap = w_ - 2 * kPadding;
    measure(wrap);
    if (contentH_ > h_) {
        wrap -= kBarWidth + 4;  // room for the bar
        measure(wrap);
    }
    // Last first: each removal then leaves the rest of the list where it is (a long
    // text has a field per line and style).
    const std::vector<DisplayPtr> old = content_->children();
    for (auto it = old.rbegin(); it != old.rend(); ++it) (*it)->dispose();
    for (auto& line : lines_) {
        // Alignment is relative to the wrap width in use: with 174 and a line of 100, centred text
        // starts at 37 and right-aligned text at 74.
        const double offset = line.align == Align::Center ? (wrap - line.width) / 2
                              : line.align == Align::Right ? wrap - line.width
                                                           : 0;
        for (auto& seg : line.segments) {
            // A little slack so a font that measures a hair wider is not cut.
            auto t = TextField::create(seg.width + seg.style.size, line.height, seg.text, seg.style.size, seg.style.color);
            t->bold = seg.style.bold;
            t->valign = VAlign::Bottom;
            // A line wider than the wrap width would get a negative offset; it starts at the
            // padding instead.
            t->x = kPadding + std::max(0.0, offset) + seg.x;
            t->y = kPadding + line.y;
            t->touchable = false;
            content_->addChild(t);
        }
    }
    // Shorter text or a larger box can leave the old position beyond the new end.
    scroll_ = std::clamp(scroll_, 0.0, maxScroll());
    place();
}

void HtmlTextArea::place() {
    content_->y = -scroll_;
    bar_->visible = scrollBarShown();
    if (!bar_->visible) return;
    const double track = h_ - 4;
    // The bar's length is the visible share of the text, but at least 24. For a box of 100 and
    // content of 200 the track is 96 and the bar 48; at scroll 50 of 100 it sits at 2 + 48 * 0.5 =
    // 26. The division by maxScroll() is sound because a hidden bar has returned above.
    bar_->h = std::max(24.0, track * h_ / contentH_);
    bar_->x = w_ - kBarWidth - 2;
    bar_->y = 2 + (track - bar_->h) * (scroll_ / maxScroll());
}

}  // namespace plat
