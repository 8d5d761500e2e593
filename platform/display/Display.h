#pragma once
// The display tree shared by both layers: sprites (containers), images (a texture
// or a plain coloured rectangle), text fields and buttons. Coordinates are in the
// parent's space; an object's origin is its pivot. There is no rotation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class DisplayObject;
using DisplayPtr = std::shared_ptr<DisplayObject>;

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    Rect united(const Rect& o) const;
};

enum class Kind { Sprite, Image, Text, Button };
enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

enum class TouchPhase { Began, Moved, Ended };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double stageX = 0, stageY = 0;         // in the layer's root coordinates
    DisplayObject* target = nullptr;        // the topmost object hit when the touch began
    DisplayObject* current = nullptr;       // the object whose handler is running

    bool began() const { return phase == TouchPhase::Began; }
    // True at the start of a touch that hit `obj` or something inside it.
    bool beganOn(const DisplayObject* obj) const;
    bool beganOn(const DisplayPtr& obj) const { return beganOn(obj.get()); }
    // True for any phase of a touch that hit `obj` or something inside it.
    bool isOn(const DisplayObject* obj) const;
};

using TouchHandler = std::function<void(TouchEvent&)>;
using ClickHandler = std::function<void()>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(Kind k) : kind_(k) {}
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }

    std::string name;
    double x = 0, y = 0;
    double pivotX = 0, pivotY = 0;
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    bool visible = true;
    bool touchable = true;

    // --- tree ---
    DisplayObject* parent() const { return parent_; }
    const std::vector<DisplayPtr>& children() const { return children_; }
    // Adds on top; an object already in a tree moves (so this also brings to front).
    void addChild(const DisplayPtr& child);
    void addChildAt(const DisplayPtr& child, size_t index);
    void removeChild(DisplayObject* child);
    void removeFromParent();
    DisplayPtr childByName(std::string_view n) const;
    // "a/b/c": children by instance name, depth first at each step.
    DisplayPtr findPath(std::string_view path) const;
    // Depth-first search for the first descendant with this name.
    DisplayPtr findDescendant(std::string_view n) const;
    DisplayPtr self() { return shared_from_this(); }
    bool isAncestorOf(const DisplayObject* o) const;
    bool onStage() const;  // true when the topmost ancestor is a layer root
    bool isRoot = false;

    // --- geometry ---
    // Bounds in own coordinates (children included, unscaled).
    virtual Rect localBounds() const;
    // Bounds in the parent's coordinates.
    Rect bounds() const;
    double width() const { return localBounds().w * scaleX; }
    double height() const { return localBounds().h * scaleY; }
    // Setting a size scales the object so that it is drawn at that size.
    void setWidth(double w);
    void setHeight(double h);
    void setScale(double s) { scaleX = scaleY = s; }
    // Point conversions between this object's space and its layer root's space.
    void localToGlobal(double lx, double ly, double& gx, double& gy) const;
    void globalToLocal(double gx, double gy, double& lx, double& ly) const;
    double globalAlpha() const;
    bool globallyVisible() const;

    // --- events ---
    int addTouchHandler(TouchHandler h);
    void removeTouchHandler(int id);
    bool hasTouchHandlers() const;
    // Native-layer controls: press and release on the same control.
    int addClickHandler(ClickHandler h);
    void removeClickHandler(int id);
    bool hasClickHandlers() const;
    // Per-frame handler owned by this object; removed when it is disposed.
    int addEnterFrame(std::function<void()> fn);
    void removeEnterFrame(int id);

    // Named events ("GsLogOpenOnEvent"): listeners run in the order they were added.
    int addEventListener(const std::string& type, std::function<void()> fn);
    void removeEventListener(int id);
    void dispatchEvent(const std::string& type);

    // Dispatches the touch to this object's handlers (not the ancestors').
    void dispatchTouch(TouchEvent& e);
    void dispatchClick();
    // Drops every touch, click, event and per-frame handler of this object.
    void removeAllHandlers();

    // Removes from the parent, disposes every child and drops every handler,
    // timer-free per-frame handler and tween on this object.
    void dispose();
    bool disposed() const { return disposed_; }

    // Changes that need a redraw of cached text bump this counter.
    uint64_t revision() const { return revision_; }

    // Hit test in the parent's coordinates; returns the topmost hit object.
    virtual DisplayObject* hitTest(double px, double py, bool needTouchable);

protected:
    void touch() { ++revision_; }

private:
    Kind kind_;
    DisplayObject* parent_ = nullptr;
    std::vector<DisplayPtr> children_;
    struct TouchEntry { int id; std::shared_ptr<TouchHandler> fn; };
    struct ClickEntry { int id; std::shared_ptr<ClickHandler> fn; };
    std::vector<TouchEntry> touchHandlers_;
    std::vector<ClickEntry> clickHandlers_;
    std::vector<int> frameHandlers_;
    struct EventEntry { int id; std::string type; std::shared_ptr<std::function<void()>> fn; };
    std::vector<EventEntry> eventListeners_;
    int nextHandlerId_ = 1;
    bool disposed_ = false;
    uint64_t revision_ = 0;
};

class Sprite : public DisplayObject {
public:
    Sprite() : DisplayObject(Kind::Sprite) {}
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }
    // A sprite may clip its children to a rectangle in its own space.
    bool clip = false;
    Rect clipRect;
    Rect localBounds() const override;
    DisplayObject* hitTest(double px, double py, bool needTouchable) override;
};

// A texture (by asset name) or, without a texture, a filled rectangle.
class Image : public DisplayObject {
public:
    Image() : DisplayObject(Kind::Image) {}
    static std::shared_ptr<Image> create(double w, double h, uint32_t rgb = 0xFFFFFF);
    double w = 0, h = 0;            // natural size
    std::string texture;            // empty: a plain rectangle of `color`
    uint32_t color = 0xFFFFFF;      // fill, or tint of the texture
    uint32_t borderColor = 0;       // drawn when borderWidth > 0
    double borderWidth = 0;
    double radius = 0;              // rounded corners of a plain rectangle
    Rect localBounds() const override { return {0, 0, w, h}; }
};

class TextField : public DisplayObject {
public:
    TextField() : DisplayObject(Kind::Text) {}
    static std::shared_ptr<TextField> create(double w, double h, std::string text = {}, double size = 12,
                                             uint32_t rgb = 0xFFFFFF);
    double w = 0, h = 0;
    const std::string& text() const { return text_; }
    void setText(std::string t);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);
    double fontSize() const { return fontSize_; }
    void setFontSize(double s);
    Align align = Align::Left;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool multiline = false;         // wrap at the box width and honour '\n'
    Rect localBounds() const override { return {0, 0, w, h}; }

private:
    std::string text_;
    uint32_t color_ = 0xFFFFFF;
    double fontSize_ = 12;
};

// A touchable box with a background and a centred label.
class Button : public DisplayObject {
public:
    Button() : DisplayObject(Kind::Button) {}
    double w = 0, h = 0;
    std::string texture;
    uint32_t color = 0x555555;
    uint32_t borderColor = 0;
    double borderWidth = 0;
    double radius = 0;
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); touch(); }
    uint32_t textColor = 0xFFFFFF;
    double fontSize = 12;
    Rect localBounds() const override { return {0, 0, w, h}; }

private:
    std::string text_;
};

// Walk helpers.
template <class T>
std::shared_ptr<T> as(const DisplayPtr& p) {
    return std::dynamic_pointer_cast<T>(p);
}

// Edits of a child that a layout may lack: on a missing child each does nothing (a read
// gives ""), so a screen whose layout is short of a part runs without it.
template <class T>  // a text field or a button
void setText(const std::shared_ptr<T>& t, std::string text) {
    if (t) t->setText(std::move(text));
}
// Puts text in front of what the field shows: the newest line of a log on top.
inline void prependText(const std::shared_ptr<TextField>& t, const std::string& text) {
    if (t) t->setText(text + t->text());
}
inline std::string textOf(const std::shared_ptr<TextField>& t) { return t ? t->text() : std::string(); }
inline void setColour(const std::shared_ptr<TextField>& t, uint32_t rgb) {
    if (t) t->setColor(rgb);
}
template <class T>
void setShown(const std::shared_ptr<T>& o, bool shown) {
    if (o) o->visible = shown;
}

}  // namespace plat
