/*
 * Keeps the display tree consistent and answers questions about its geometry. A parent owns its
 * children through shared pointers, while a child points back with a plain pointer that adding,
 * removing and destruction have to keep right. Positions are not cached: they are worked out on
 * demand by walking the parent links, while hit tests walk down from a parent to its topmost
 * child. Handlers run from a copy of the object's list, so that a running one may change handlers
 * or the tree. dispose() takes an object and its whole subtree out of use.
 */
#include "platform/display/Display.h"

#include <algorithm>

#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"

namespace plat {

// A rectangle of exactly zero size counts as nothing, so its position does not stretch the result;
// one with a single zero side still counts. {0,0,10,10} with {5,5,10,10} gives {0,0,15,15}.
Rect Rect::united(const Rect& o) const {
    if (empty() && w == 0 && h == 0) return o;
    if (o.w == 0 && o.h == 0) return *this;
    double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool TouchEvent::beganOn(const DisplayObject* obj) const { return began() && isOn(obj); }

// The target is the innermost object hit, so a handler on a panel also sees touches on the label
// inside it. A null object or a touch without a target gives false.
bool TouchEvent::isOn(const DisplayObject* obj) const {
    if (!obj || !target) return false;
    return obj == target || obj->isAncestorOf(target);
}

DisplayObject::~DisplayObject() {
    // Children outlive nothing of ours: detach them so their parent pointer never dangles.
    for (auto& c : children_) c->parent_ = nullptr;
    // The engine holds these handlers by id and would go on calling them after this object is
    // gone.
    if (!frameHandlers_.empty()) {
        for (int id : frameHandlers_) Engine::get().removeFrameHandler(id);
    }
}

// The index is past the end on purpose: addChildAt() cuts it to the size left after the removal,
// which is the top even for an object that was already in this list.
void DisplayObject::addChild(const DisplayPtr& child) { addChildAt(child, children_.size() + 1); }

// The index counts positions after the child has left its old parent. With children A, B, C,
// moving A to index 1 gives B, A, C.
void DisplayObject::addChildAt(const DisplayPtr& child, size_t index) {
    if (!child || child.get() == this) return;
    DisplayPtr keep = child;  // removal below may drop the last reference
    if (child->parent_) child->parent_->removeChild(child.get());
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + long(index), keep);
    keep->parent_ = this;
}

// Only direct children are found; anything else is ignored. The parent link is cleared before the
// erase, which may destroy the child.
void DisplayObject::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const DisplayPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

DisplayPtr DisplayObject::childByName(std::string_view n) const {
    for (auto& c : children_)
        if (c->name == n) return c;
    return nullptr;
}

// Checks all direct children before entering any of them, so a direct child wins over a deeper one
// in an earlier branch.
DisplayPtr DisplayObject::findDescendant(std::string_view n) const {
    for (auto& c : children_)
        if (c->name == n) return c;
    for (auto& c : children_)
        if (auto d = c->findDescendant(n)) return d;
    return nullptr;
}

// Settles on the first match for each part and never goes back to try another. Empty parts are
// skipped, so "a//b" equals "a/b"; an empty path gives null, not this object.
DisplayPtr DisplayObject::findPath(std::string_view path) const {
    const DisplayObject* cur = this;
    DisplayPtr found;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        found = cur->childByName(part);
        if (!found) found = cur->findDescendant(part);
        if (!found) return nullptr;
        cur = found.get();
    }
    return found;
}

// An object is not its own ancestor, which is why isOn() compares for equality as well.
bool DisplayObject::isAncestorOf(const DisplayObject* o) const {
    for (const DisplayObject* p = o ? o->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

bool DisplayObject::onStage() const {
    const DisplayObject* p = this;
    while (p->parent_) p = p->parent_;
    return p->isRoot;
}

Rect DisplayObject::localBounds() const { return {}; }

// The pivot is the point that lands on x, y. With x = 100, pivotX = 10, scaleX = 2 and local
// bounds from 0 to 50, the result starts at 80 and is 100 wide.
Rect DisplayObject::bounds() const {
    Rect l = localBounds();
    return {x + (l.x - pivotX) * scaleX, y + (l.y - pivotY) * scaleY, l.w * scaleX, l.h * scaleY};
}

// Divides by the unscaled width, so repeated calls do not add up: a natural width of 50 set to 100
// gives scale 2 each time. Without a natural width, as in an empty sprite, the scale stays.
void DisplayObject::setWidth(double w) {
    double lw = localBounds().w;
    if (lw > 0) scaleX = w / lw;
}

void DisplayObject::setHeight(double h) {
    double lh = localBounds().h;
    if (lh > 0) scaleY = h / lh;
}

// Stops below the layer root, so the root's own position and scale are not applied.
void DisplayObject::localToGlobal(double lx, double ly, double& gx, double& gy) const {
    double px = lx, py = ly;
    for (const DisplayObject* o = this; o && !o->isRoot; o = o->parent_) {
        px = o->x + (px - o->pivotX) * o->scaleX;
        py = o->y + (py - o->pivotY) * o->scaleY;
    }
    gx = px;
    gy = py;
}

// Undoes localToGlobal(). The chain is gathered upwards and run backwards, because the outermost
// transform has to be undone first. An axis with zero scale cannot be undone and gives 0.
void DisplayObject::globalToLocal(double gx, double gy, double& lx, double& ly) const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = this; o && !o->isRoot; o = o->parent_) chain.push_back(o);
    double px = gx, py = gy;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const DisplayObject* o = *it;
        px = o->scaleX != 0 ? (px - o->x) / o->scaleX + o->pivotX : 0;
        py = o->scaleY != 0 ? (py - o->y) / o->scaleY + o->pivotY : 0;
    }
    lx = px;
    ly = py;
}

double DisplayObject::globalAlpha() const {
    double a = 1;
    for (const DisplayObject* o = this; o; o = o->parent_) a *= o->alpha;
    return a;
}

bool DisplayObject::globallyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible) return false;
    return true;
}

// Touch, click and event ids come from one counter per object. The function sits behind a shared
// pointer, so the dispatcher's copy keeps it alive even when it removes itself while running.
int DisplayObject::addTouchHandler(TouchHandler h) {
    int id = nextHandlerId_++;
    touchHandlers_.push_back({id, std::make_shared<TouchHandler>(std::move(h))});
    return id;
}

void DisplayObject::removeTouchHandler(int id) {
    std::erase_if(touchHandlers_, [&](const TouchEntry& e) { return e.id == id; });
}

bool DisplayObject::hasTouchHandlers() const { return !touchHandlers_.empty(); }

int DisplayObject::addClickHandler(ClickHandler h) {
    int id = nextHandlerId_++;
    clickHandlers_.push_back({id, std::make_shared<ClickHandler>(std::move(h))});
    return id;
}

void DisplayObject::removeClickHandler(int id) {
    std::erase_if(clickHandlers_, [&](const ClickEntry& e) { return e.id == id; });
}

bool DisplayObject::hasClickHandlers() const { return !clickHandlers_.empty(); }

// This id comes from the engine, not from the object's own counter, so only removeEnterFrame() may
// be given it.
int DisplayObject::addEnterFrame(std::function<void()> fn) {
    int id = Engine::get().addFrameHandler(std::move(fn));
    frameHandlers_.push_back(id);
    return id;
}

void DisplayObject::removeEnterFrame(int id) {
    std::erase(frameHandlers_, id);
    Engine::get().removeFrameHandler(id);
}

int DisplayObject::addEventListener(const std::string& type, std::function<void()> fn) {
    int id = nextHandlerId_++;
    eventListeners_.push_back({id, type, std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

void DisplayObject::removeEventListener(int id) {
    std::erase_if(eventListeners_, [&](const EventEntry& e) { return e.id == id; });
}

// A listener removed by an earlier one in the same round is skipped, and one added during the
// round waits for the next. Disposal empties the list, which ends the round too.
void DisplayObject::dispatchEvent(const std::string& type) {
    auto list = eventListeners_;
    DisplayPtr keep = weak_from_this().lock();
    for (auto& l : list) {
        if (l.type != type) continue;
        bool stillThere = std::any_of(eventListeners_.begin(), eventListeners_.end(),
                                      [&](const EventEntry& t) { return t.id == l.id; });
        if (stillThere) (*l.fn)();
    }
}

void DisplayObject::dispatchTouch(TouchEvent& e) {
    if (touchHandlers_.empty() || disposed_) return;
    // Copy: a handler may add or remove handlers, or dispose this object.
    auto list = touchHandlers_;
    // Holds the object until the loop ends, as a handler may drop the last other reference. This
    // needs an object owned by a shared pointer.
    DisplayPtr keep = shared_from_this();
    for (auto& h : list) {
        bool stillThere = std::any_of(touchHandlers_.begin(), touchHandlers_.end(),
                                      [&](const TouchEntry& t) { return t.id == h.id; });
        if (!stillThere || disposed_) continue;
        e.current = this;
        (*h.fn)(e);
    }
}

void DisplayObject::dispatchClick() {
    if (clickHandlers_.empty() || disposed_) return;
    auto list = clickHandlers_;
    DisplayPtr keep = shared_from_this();
    for (auto& h : list) {
        bool stillThere = std::any_of(clickHandlers_.begin(), clickHandlers_.end(),
                                      [&](const ClickEntry& t) { return t.id == h.id; });
        if (!stillThere || disposed_) continue;
        (*h.fn)();
    }
}

void DisplayObject::removeAllHandlers() {
    for (int id : frameHandlers_) Engine::get().removeFrameHandler(id);
    frameHandlers_.clear();
    touchHandlers_.clear();
    clickHandlers_.clear();
    eventListeners_.clear();
}

// The flag is set first, so a second or nested call returns at once. The local reference is taken
// before leaving the parent, which may hold the last one.
void DisplayObject::dispose() {
    if (disposed_) return;
    disposed_ = true;
    DisplayPtr keep = weak_from_this().lock();
    removeFromParent();
    removeAllHandlers();
    Engine::get().tweens().killTweensOf(this);
    // Each child removes itself from children_ while being disposed, which would break a loop over
    // the list itself.
    auto kids = children_;
    for (auto& c : kids) c->dispose();
    children_.clear();
}

// Brings the point into own space, then asks the children from last to first, since the last is
// drawn on top. With x = 100, scaleX = 2 and pivotX = 10, px = 120 becomes 20. A hidden or, if
// asked for, untouchable object shuts out its whole subtree.
DisplayObject* DisplayObject::hitTest(double px, double py, bool needTouchable) {
    if (!visible || (needTouchable && !touchable) || disposed_) return nullptr;
    if (scaleX == 0 || scaleY == 0) return nullptr;
    double lx = (px - x) / scaleX + pivotX, ly = (py - y) / scaleY + pivotY;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (DisplayObject* h = (*it)->hitTest(lx, ly, needTouchable)) return h;
    }
    // A sprite is never hit itself, only through its children, so its empty areas let a touch
    // through to what lies below.
    if (kind_ != Kind::Sprite && localBounds().contains(lx, ly)) return this;
    return nullptr;
}

// Hidden children count as well, and the clip rectangle does not narrow the result.
Rect Sprite::localBounds() const {
    Rect r;
    bool any = false;
    for (auto& c : children()) {
        Rect b = c->bounds();
        if (!any) { r = b; any = true; }
        else r = r.united(b);
    }
    return r;
}

// Children outside the clip rectangle are not drawn, so they must not be hit either. The base
// class gets the untransformed point, because it does the same conversion again.
DisplayObject* Sprite::hitTest(double px, double py, bool needTouchable) {
    if (clip) {
        if (scaleX == 0 || scaleY == 0) return nullptr;
        double lx = (px - x) / scaleX + pivotX, ly = (py - y) / scaleY + pivotY;
        if (!clipRect.contains(lx, ly)) return nullptr;
    }
    return DisplayObject::hitTest(px, py, needTouchable);
}

std::shared_ptr<Image> Image::create(double w, double h, uint32_t rgb) {
    auto i = std::make_shared<Image>();
    i->w = w;
    i->h = h;
    i->color = rgb;
    return i;
}

std::shared_ptr<TextField> TextField::create(double w, double h, std::string text, double size, uint32_t rgb) {
    auto t = std::make_shared<TextField>();
    t->w = w;
    t->h = h;
    t->text_ = std::move(text);
    t->fontSize_ = size;
    t->color_ = rgb;
    return t;
}

// The revision moves only on a real change, so setting the same text every frame causes no redraw
// of cached text. The colour and size setters follow the same rule.
void TextField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    touch();
}

void TextField::setColor(uint32_t rgb) {
    if (rgb == color_) return;
    color_ = rgb;
    touch();
}

void TextField::setFontSize(double s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    touch();
}

}  // namespace plat
