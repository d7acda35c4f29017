/*
 * Places a board's caption from the fractions and shifts in the caller's Layout, so that boards of
 * different sizes share one routine. The tutorial gets a single picture and leaves early; other
 * worlds get a picture and a number, each with its own shift for English.
 */
#include "LevelCaption.h"

#include <cstdio>

#include "LevelFiles.h"
#include "NativeJava.h"
#include "ScreenArt.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace LevelCaption {

namespace {
// Fraction of the board's width at which both caption pictures are placed, before their shifts.
constexpr float kCaptionA = 0.47f;
}  // namespace

void AddTo(engine::Node* board, int worldID, int levelID, const Layout& layout) {
    const engine::Size size = board->getContentSize();
    const bool english = NativeJava::getInstance()->getEN();
    if (worldID == LevelFiles::kTutorialWorld) {
        engine::Sprite* caption = ScreenArt::FrameSprite("Tutorial_Level_Name.png");
        caption->setScale(layout.tutorialScale);
        caption->setPosition(kCaptionA * size.width + layout.tutorialShiftX,
                             layout.captionB * size.height + layout.tutorialShiftY);
        board->addChild(caption, layout.zOrder);
        // The tutorial picture contains its whole name, so no number follows and the English
        // shifts are not used.
        return;
    }
    engine::Sprite* caption = ScreenArt::FrameSprite("Level_Name_inGame.png");
    caption->setScale(layout.scale);
    caption->setPosition(kCaptionA * size.width + (english ? layout.englishShift : 0.0f), layout.captionB * size.height);
    board->addChild(caption, layout.zOrder);
    char text[16];
    // The precision pads with zeros: level 7 gives "07" and level 12 gives "12". Sixteen bytes
    // hold any 32-bit int.
    std::snprintf(text, sizeof text, "%.2d", levelID);
    engine::Label* number = engine::Label::createWithBMFont("MyFont_4.fnt", text);
    number->setScale(layout.scale);
    number->setPosition(layout.numberA * size.width + (english ? layout.numberEnglishShift : 0.0f),
                        layout.numberB * size.height);
    board->addChild(number, layout.zOrder);
}

}  // namespace LevelCaption
