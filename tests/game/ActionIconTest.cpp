// The action icon itself: what a dock icon and a placed icon are made of, and
// what missing art does (no icon, a log line, nothing spent, no crash).
#include <gtest/gtest.h>

#include "../fixtures/icons/IconLevelFixture.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"

namespace {

using engine::Vec2;

// The codes by which dockIcon and CreateActionIcon pick a kind of icon.
constexpr int kWalk = 60, kRun = 100, kDrill = 80;

class ActionIconTest : public IconLevelFixture {};

// The art is loaded first, so the null result comes from this one unknown name and not from an
// empty frame cache. Both ways of making an icon, from a cached frame and from a picture file,
// must give null.
TEST_F(ActionIconTest, AMissingFrameMakesNoIconAndIsReported) {
    preloadArt();
    testsupport::LogCapture log;
    EXPECT_EQ(ActionIcon::CreateWithSpriteFrameName("Nosuchicon.png"), nullptr);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Nosuchicon.png"));
    EXPECT_EQ(ActionIcon::Create("no/such/picture.png"), nullptr);
}

TEST_F(ActionIconTest, ADockIconGreysOutAndComesBackWithItsOverlay) {
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    ActionIcon* run = dockIcon(kRun);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->usedUpOverlay);
    // The available flag and the overlay have to change together in both directions, or the dock
    // would show a state that differs from the one it acts on.
    run->EnableOutOfCapacity();
    EXPECT_EQ(run->available, 0);
    EXPECT_TRUE(run->usedUpOverlay->isVisible());
    run->DisableOutOfCapacity();
    EXPECT_EQ(run->available, 1);
    EXPECT_FALSE(run->usedUpOverlay->isVisible());
    run->capacity = 17;
    // Setting the capacity is a plain field write, so the label is brought up to date by this
    // separate call.
    run->UpdateLabelCap();
    EXPECT_EQ(run->capacityLabel->getString(), "17");
}

// The overlay is a child of the HUD layer and not of the icon, so its place is checked as an
// offset from the icon's own position.
TEST_F(ActionIconTest, ADockIconCarriesItsOverlayCountFrameAndLabelBesideIt) {
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    ActionIcon* walk = dockIcon(kWalk);
    ASSERT_NE(walk, nullptr);
    const Vec2 at = walk->getPosition();
    // The art is 128 x 128; the count frame 58 x 58.
    EXPECT_EQ(walk->usedUpOverlay->getParent(), scene_->getHudLayer());
    EXPECT_EQ(walk->usedUpOverlay->getLocalZOrder(), 99);
    EXPECT_FLOAT_EQ(walk->usedUpOverlay->getPositionX(), at.x + 8);
    EXPECT_FLOAT_EQ(walk->usedUpOverlay->getPositionY(), at.y + 20);
    EXPECT_EQ(walk->capacityFrame->getLocalZOrder(), 98);
    // With art 128 wide and high, the count frame sits 49.92 to the right of the icon's position
    // and 76.8 above it. The tolerance absorbs float rounding.
    EXPECT_NEAR(walk->capacityFrame->getPositionX(), at.x + 0.39f * 128, 0.01);
    EXPECT_NEAR(walk->capacityFrame->getPositionY(), at.y + 0.6f * 128, 0.01);
    EXPECT_EQ(walk->capacityLabel->getParent(), walk->capacityFrame.get());
    // The label is a child of the count frame, so its position is in the frame's coordinates: 29
    // is the middle of 58.
    EXPECT_FLOAT_EQ(walk->capacityLabel->getPositionX(), 29);
    EXPECT_FLOAT_EQ(walk->capacityLabel->getPositionY(), 29);
    EXPECT_EQ(walk->getLocalZOrder(), 5);
}

TEST_F(ActionIconTest, APlacedIconIsHalfSizeOnTheWorldLayerWithHiddenColumns) {
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    ActionIcon* icon = scene_->CreateActionIcon(kDrill, 3, Vec2(700, 260));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), scene_->getWorldLayer());
    EXPECT_EQ(icon->getLocalZOrder(), HelloWorld::kZPlacedIcon);
    // The bounding box includes the icon's own scale, so art 128 wide at half size measures 64.
    EXPECT_FLOAT_EQ(icon->getBoundingBox().size.width, 64);
    EXPECT_EQ(icon->home, Vec2(700, 260));
    EXPECT_EQ(icon->code, kDrill);
    EXPECT_EQ(icon->capacity, 3);
    EXPECT_EQ(icon->state, ActionIcon::kStateInDock);
    ASSERT_TRUE(icon->dropPlatform);
    // The covers are children of the icon, so their positions and scales are in its unscaled
    // space. The x of 64 is therefore the middle of the art and not its right edge, and the icon's
    // half size also applies to them: 1.8 by 50 ends up as 0.9 by 25 in the world layer.
    for (engine::Sprite* cover : {icon->greenCover.get(), icon->redCover.get()}) {
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->getParent(), icon);
        EXPECT_FALSE(cover->isVisible());
        EXPECT_FLOAT_EQ(cover->getPositionX(), 64);   // the middle of the 128-wide art
        EXPECT_FLOAT_EQ(cover->getPositionY(), 0);
        EXPECT_FLOAT_EQ(cover->getScaleX(), 1.8f);
        EXPECT_FLOAT_EQ(cover->getScaleY(), 50);
    }
}

TEST_F(ActionIconTest, AnUnknownCodeMakesNoPlacedIcon) {
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(scene_->CreateActionIcon(65, 1, Vec2(700, 260)), nullptr);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName"));
}

TEST_F(ActionIconTest, AKindWhoseArtIsMissingLeavesTheDockWithoutItAndStillPlayable) {
    preloadArt();
    // The frame has to go before play() builds the dock, because the dock's icons are made from
    // the cache at that point.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Runicon.png");
    testsupport::LogCapture log;
    ASSERT_TRUE(play());
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Runicon.png"));
    EXPECT_EQ(scene_->m_dockIcons.size(), 12u);   // placeholder + eleven kinds
    EXPECT_EQ(dockIcon(kRun), nullptr);
    // A kind without an icon adds nothing to the total: its two uses are left out, which makes 64.
    EXPECT_EQ(scene_->m_totalCapacity, 66 - 2);
    dragFromDock(kWalk, Vec2(1000, kGroundTop + 40));
    EXPECT_EQ(placedCount(), 1u);
}

TEST_F(ActionIconTest, ADockWithoutItsDecorationsArtKeepsItsIconsAndCounts) {
    preloadArt();
    for (const char* name : {"IconOut.png", "CapacityBorder.png"})
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    testsupport::LogCapture log;
    ASSERT_TRUE(play());
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: IconOut.png"));
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: CapacityBorder.png"));
    ActionIcon* walk = dockIcon(kWalk);
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->usedUpOverlay);
    EXPECT_FALSE(walk->capacityFrame);
    EXPECT_FALSE(walk->capacityLabel) << "the count sits in its frame";
    // Walk has a single use in this level, so one drag empties it and takes the used-up path while
    // there is no overlay to show.
    dragFromDock(kWalk, Vec2(1000, kGroundTop + 40));
    EXPECT_EQ(placedCount(), 1u);
    EXPECT_EQ(walk->available, 0) << "the last walk icon is used up, without an overlay to show it";
}

// The first load builds a dock from the old frames, then clones take over their names. A clone
// looks the same but is another object, so the pointer comparisons at the end would fail if the
// second dock reused decorations remembered from the first.
TEST_F(ActionIconTest, EachDockShowsTheDecorationsTheFrameCacheHoldsWhenItIsBuilt) {
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    // The atlas loaded again: new frames of the same names for the next level.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* name : {"IconOut.png", "CapacityBorder.png"}) {
        engine::SpriteFrame* old = cache->findSpriteFrame(name);
        ASSERT_NE(old, nullptr) << name;
        cache->addSpriteFrame(old->clone(), name);
    }
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    ActionIcon* run = dockIcon(kRun);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->usedUpOverlay);
    ASSERT_TRUE(run->capacityFrame);
    EXPECT_EQ(run->usedUpOverlay->getSpriteFrame(), cache->findSpriteFrame("IconOut.png"));
    EXPECT_EQ(run->capacityFrame->getSpriteFrame(), cache->findSpriteFrame("CapacityBorder.png"));
}

// Here the art goes after the dock is built, so the dock icon exists but the icon to be placed
// cannot be made.
TEST_F(ActionIconTest, TakingAnIconWhoseArtVanishedSpendsNothing) {
    ASSERT_TRUE(play());
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Walkicon.png");
    testsupport::LogCapture log;
    // The press alone already tries to make the placed icon, as the log line shows. The use must
    // be taken off only once that has worked, so both capacity and available stay at 1.
    down(onDock(kWalk));
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(dockIcon(kWalk)->capacity, 1);
    EXPECT_EQ(dockIcon(kWalk)->available, 1);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Walkicon.png"));
}

}  // namespace
