/*
 * Builds an overlay of two framed boxes, lives on the left and gold with diamonds in the middle,
 * and hands their labels and icons to GameDataLocal. create runs init, which measures the window,
 * lets CreateLifeBox and CreateTopBox fill the six member pointers, and registers those last.
 * Icons and labels are children of their box, so they follow its position and scale.
 */
#include "ShowResource.h"

#include <string>

#include "GameDataLocal.h"
#include "ScreenArt.h"
#include "engine/base/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace {

// A count label: left edge on its position, vertically centred.
engine::Label* countLabel(const char* font, int value, float scale) {
    engine::Label* label = engine::Label::createWithBMFont(font, std::to_string(value));
    label->setScale(scale);
    // Anchoring the left edge keeps the first digit in place when the count gains or loses a
    // digit; a centred label would creep towards its icon.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    return label;
}

}  // namespace

ShowResource* ShowResource::create() {
    auto* bar = new ShowResource();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ShowResource::init() {
    if (!engine::Layer::init()) return false;
    m_windowSize = engine::Director::getInstance()->getWinSize();
    CreateLifeBox();
    CreateTopBox();
    // Registration has to follow both Create calls, because the six pointers are null until then.
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->setResourceTitleDiamond(m_diamondLabel);
    data->setResourceTitleGold(m_goldLabel);
    data->setResourceIMGDiamond(m_diamondIcon);
    data->setResourceIMGGold(m_goldIcon);
    data->setResourceTitleLife(m_lifeLabel);
    data->setResourceIMGLife(m_lifeIcon);
    return true;
}

void ShowResource::CreateLifeBox() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    engine::Sprite* box = ScreenArt::FrameSprite("UI_Life_inGame.png");
    // With the top left corner as anchor, the box hangs kTopMargin below the window's top edge
    // whatever the height of its picture.
    box->setAnchorPoint(engine::Vec2(0, 1));
    box->setPosition(0, m_windowSize.height - kTopMargin);
    addChild(box, kZBoxes);
    const engine::Size size = box->getContentSize();

    m_lifeIcon = ScreenArt::FrameSpriteOn(box, "Popup_MC.png", engine::Vec2(0.27f, 0.58f), 0.9f, kZContent);

    engine::Label* times = engine::Label::createWithBMFont("MyFont_2.fnt", "x");
    times->setScale(0.5f);
    times->setPosition(0.58f * size.width, 0.625f * size.height);
    box->addChild(times, kZContent);

    m_lifeLabel = countLabel("MyFont_2.fnt", data->GetDataInt("life"), 0.5f);
    m_lifeLabel->setPosition(0.62f * size.width, 0.625f * size.height);
    box->addChild(m_lifeLabel, kZContent);
}

void ShowResource::CreateTopBox() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    engine::Sprite* box = ScreenArt::FrameSprite("Top_Mid_Resource.png");
    box->setAnchorPoint(engine::Vec2(0.5f, 1));
    // The scale reaches the children too: the gold label's own 0.75 shows as 0.75 * 1.1 = 0.825.
    box->setScale(1.1f);
    box->setPosition(0.5f * m_windowSize.width, m_windowSize.height - kTopMargin);
    addChild(box, kZBoxes);
    const engine::Size size = box->getContentSize();

    m_goldIcon = ScreenArt::FrameSpriteOn(box, "UI_Gold.png", engine::Vec2(0.17f, 0.5f), 0.75f, kZContent);

    m_goldLabel = countLabel("MyFont_2_World_1.fnt", data->GetDataInt("gold"), 0.75f);
    m_goldLabel->setPosition(0.23f * size.width, 0.68f * size.height);
    box->addChild(m_goldLabel, kZContent);

    // kZDiamondIcon (1605) is above kZContent (1600), so a long gold number running right passes
    // beneath this icon, not over it.
    m_diamondIcon = ScreenArt::FrameSpriteOn(box, "UI_Diamond.png", engine::Vec2(0.615f, 0.5f), 0.75f, kZDiamondIcon);

    m_diamondLabel = countLabel("MyFont_2_World_1.fnt", data->GetDataInt("diamond"), 0.75f);
    m_diamondLabel->setPosition(0.7f * size.width, 0.68f * size.height);
    box->addChild(m_diamondLabel, kZContent);
}
