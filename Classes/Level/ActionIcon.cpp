/*
 * Keeps the table of icon kinds and builds the icons and the parts that hang on them. A kind is
 * found by its code, and a factory hands back an autoreleased icon or null. For the dock,
 * FindDockArt looks the pictures up once; then the overlay, the capacity frame and the label are
 * made, the label after the frame it sits in. A placed icon gets its two columns as hidden
 * children, which the enable and disable methods only show or hide. A part that could not be made
 * leaves its field null, and setShown skips it.
 */
#include "ActionIcon.h"

#include <string>

#include "Platform.h"
#include "engine/base/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"

namespace {

// Dock order. The stack code of a carried action is the icon code / 10.
const std::array<ActionIconKind, 12> kKinds = {{
    {60, "walk", "Walkicon.png", "ICON_WALK", 0.08f, true},
    {100, "run", "Runicon.png", "ICON_RUN", 0.1866667f, true},
    {10, "back", "Backicon.png", "ICON_BACK", 0.29333333f, true},
    {50, "stop", "Stopicon.png", "ICON_STOP", 0.4f, true},
    {20, "jump", "Jumpicon.png", "ICON_JUMP", 0.5066667f, true},
    {30, "climb", "Climbicon.png", "ICON_CLIMB", 0.613333f, false},
    {90, "claw", "Claw.png", "ICON_CLAW", 0.72f, true},
    {40, "umbrella", "Umbrellaicon.png", "ICON_UMBRELLA", 0.8266667f, false},
    {120, "defence", "Defenceicon.png", "ICON_DEFFENCE", 0.933333f, false},
    {110, "attack", "Attackicon.png", "ICON_ATTACK", 1.04f, false},
    {70, "dig", "Digicon.png", "ICON_DIG", 1.1466667f, false},
    {80, "drill", "Drillicon.png", "ICON_THRILL", 1.253333f, true},
}};

// Dock decorations, relative to the icon.
const char* const kUsedUpFrame = "IconOut.png";
const engine::Vec2 kUsedUpAnchor(0.49f, 0.49f);
const engine::Vec2 kUsedUpOffset(8, 20);
constexpr int kZUsedUp = 99;
// A string made once: a name this long would be copied to the heap at each use.
const std::string kCapacityFrame = "CapacityBorder.png";
constexpr float kCapacityFrameX = 0.39f;   // of the icon's width
constexpr float kCapacityFrameY = 0.6f;    // of the icon's height
constexpr int kZCapacityFrame = 98;
const std::string kCapacityFont = "fonts/Marker Felt.ttf";
constexpr float kCapacityFontSize = 50;
constexpr int kZCapacityLabel = 10;

// Placement columns: tall thin strips standing on the icon's bottom centre.
const char* const kGreenCoverFrame = "Green_cover.png";
const char* const kRedCoverFrame = "Red_cover.png";
constexpr float kCoverScaleX = 1.8f;
constexpr float kCoverScaleY = 50;
constexpr int kZCover = 1;

// Serves any node type held by a RefPtr; a null one is skipped, so callers need no test of their
// own.
template <class T>
void setShown(const engine::RefPtr<T>& node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

const std::array<ActionIconKind, 12>& ActionIcon::Kinds() { return kKinds; }

const ActionIconKind* ActionIcon::FindKind(int code) {
    for (const ActionIconKind& kind : kKinds) {
        if (kind.code == code) return &kind;
    }
    return nullptr;
}

std::string ActionIcon::FrameNameForCode(int code) {
    const ActionIconKind* kind = FindKind(code);
    return kind ? kind->frameName : "";
}

ActionIcon* ActionIcon::CreateWithSpriteFrameName(const std::string& name) {
    // The cache logs "Invalid spriteFrameName: <name>" for a missing frame.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return nullptr;
    ActionIcon* icon = Create();
    if (!icon) return nullptr;
    icon->setSpriteFrame(frame);
    return icon;
}

ActionIcon* ActionIcon::Create() {
    auto* icon = new ActionIcon();
    if (!icon->init()) {
        // The reference that new gave is dropped here on failure. On success autorelease hands it
        // on, so a caller that keeps the icon must add it to a parent or retain it.
        icon->release();
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

ActionIcon* ActionIcon::Create(const std::string& file) {
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    ActionIcon* icon = Create();
    if (!icon) return nullptr;
    icon->setTexture(texture);
    // The rectangle spans the texture's content size, so the icon shows the whole picture.
    icon->setTextureRect(engine::Rect(engine::Vec2::ZERO, texture->getContentSize()));
    icon->_resourceName = file;
    return icon;
}

bool ActionIcon::init() { return engine::Sprite::init(); }

// ---- dock icon

void ActionIcon::EnableOutOfCapacity() {
    available = 0;
    setShown(usedUpOverlay, true);
}

void ActionIcon::DisableOutOfCapacity() {
    // Only the flag and the overlay change; a new count needs setting capacity and calling
    // UpdateLabelCap as well.
    available = 1;
    setShown(usedUpOverlay, false);
}

void ActionIcon::UpdateLabelCap() {
    if (capacityLabel) capacityLabel->setString(std::to_string(capacity));
}

ActionIcon::DockArt ActionIcon::FindDockArt() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The struct holds plain pointers, so it is for immediate use while the cache still has the
    // frames.
    DockArt art;
    art.usedUp = cache->getSpriteFrameByName(kUsedUpFrame);
    art.capacityFrame = cache->getSpriteFrameByName(kCapacityFrame);
    return art;
}

void ActionIcon::CreateIconWhenOutOfCap(engine::Node* layer, const DockArt& art) {
    if (!art.usedUp) return;
    engine::Sprite* overlay = engine::Sprite::createWithSpriteFrame(art.usedUp);
    if (!overlay || !layer) return;
    overlay->setAnchorPoint(kUsedUpAnchor);
    // The overlay is a sibling on the layer, not a child, so it takes the icon's position once;
    // set the icon's position before this call.
    overlay->setPosition(getPosition() + kUsedUpOffset);
    overlay->setScale(1);
    // Reads the capacity once: set it before this call, and later switch the overlay with the
    // OutOfCapacity methods.
    overlay->setVisible(capacity < 1);
    layer->addChild(overlay, kZUsedUp);
    usedUpOverlay = overlay;
}

void ActionIcon::CreateBorder(engine::Node* layer, const DockArt& art) {
    if (!art.capacityFrame) return;
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrame(art.capacityFrame);
    if (!frame || !layer) return;
    const engine::Size size = getContentSize();
    frame->setScale(1);
    // getContentSize is unscaled, hence the factors: an icon 100 wide at scale 0.5 puts the frame
    // 0.39 x 100 x 0.5 = 19.5 to the right of its position.
    frame->setPosition(getPositionX() + kCapacityFrameX * size.width * getScaleX(),
                       getPositionY() + kCapacityFrameY * size.height * getScaleY());
    layer->addChild(frame, kZCapacityFrame);
    capacityFrame = frame;
}

void ActionIcon::CreateLabelCap(engine::Node* /*layer: the label sits in the capacity frame*/) {
    if (!capacityFrame) return;
    // Made with the count it shows, so that its text is laid out once.
    engine::Label* label = engine::Label::createWithTTF(std::to_string(capacity), kCapacityFont, kCapacityFontSize);
    if (!label) return;
    const engine::Size frameSize = capacityFrame->getContentSize();
    // Half the frame's size is its middle in the frame's own coordinates, which the label uses as
    // its child.
    label->setPosition(frameSize.width / 2, frameSize.height / 2);
    capacityFrame->addChild(label, kZCapacityLabel);
    capacityLabel = label;
}

// ---- placed icon

engine::Sprite* ActionIcon::AddCover(const std::string& frameName) {
    engine::Sprite* cover = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!cover) return nullptr;
    cover->setPosition(getContentSize().width / 2, 0);
    // A child also takes the icon's scale: at 0.5 the strip is drawn at 0.9 across and 25 upwards.
    cover->setScale(kCoverScaleX, kCoverScaleY);
    cover->setVisible(false);
    addChild(cover, kZCover);
    return cover;
}

void ActionIcon::GreenCover() { greenCover = AddCover(kGreenCoverFrame); }
void ActionIcon::RedCover() { redCover = AddCover(kRedCoverFrame); }
void ActionIcon::EnableGreen() { setShown(greenCover, true); }
void ActionIcon::DisableGreen() { setShown(greenCover, false); }
void ActionIcon::EnableRed() { setShown(redCover, true); }
void ActionIcon::DisableRed() { setShown(redCover, false); }

void ActionIcon::RemoveCover() {
    DisableGreen();
    DisableRed();
}

// A column that was never made counts as not shown.
bool ActionIcon::IsGreenShown() const { return greenCover && greenCover->isVisible(); }
bool ActionIcon::IsRedShown() const { return redCover && redCover->isVisible(); }
