// Where an icon may be dropped: the platform found under a dragged icon, and
// the placement check with its column colours, icon spacing and drill margins.
// Icons have the game's art size (128 x 128 at scale 0.5: 64 x 64 on the
// map); the screen is 2048 x 1536, so an icon's bottom may sit up to
// 0.05 x 1536 x (1536 / 1280) = 92.16 pixels over a top.
#include <gtest/gtest.h>

#include <vector>

#include "ActionIcon.h"
#include "Helper.h"
#include "Platform.h"
#include "support/LevelFixture.h"

namespace {

using engine::Vec2;

// The code decides which rules apply: with 80 the piece must allow drilling and the icon must keep
// a margin from its ends, while 20 needs neither.
constexpr int kJump = 20;
constexpr int kDrill = 80;

// The defaults describe a flat piece from 100 to 900 with its top at 200, which takes icons but no
// drill. Cases change only what they are about.
struct Piece {
    float left = 100, right = 900, top = 200;
    // Any negative value means a flat top; makePiece() then uses top for the left corner too.
    float topLeft = -1;  // the top-left corner's height when it differs (a slope)
    bool canDrill = false;
    bool canDropIcon = true;
    // A sliding falling piece: its picture spans pictureLeft .. + pictureWidth.
    bool leftRight = false;
    float pictureLeft = 0, pictureWidth = 0;
};

// Both lists begin with a placeholder, so real pieces and icons start at index 1. Tests add their
// own and run the Helper's checks on them.
class PlacementTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        preloadArt();
        platforms.pushBack(Platform::Create());   // the list's placeholder
        icons.pushBack(makeIcon(ActionIcon::kPlaceholderCode, Vec2(0, 0)));
    }

    Platform* makePiece(const Piece& piece) {
        Platform* platform = Platform::Create();
        platform->m_left = piece.left;
        platform->m_right = piece.right;
        platform->m_top = piece.top;
        platform->m_topLeftHeight = piece.topLeft >= 0 ? piece.topLeft : piece.top;
        platform->m_canDig = platform->m_canDrill = piece.canDrill;
        platform->m_canDropIcon = piece.canDropIcon;
        platform->m_leftRight = piece.leftRight;
        // With the anchor in the lower left corner, the position is the picture's left bottom. The
        // picture is 40 high, so its upper edge lies at the piece's top.
        platform->setAnchorPoint(Vec2(0, 0));
        platform->setContentSize(engine::Size(piece.pictureWidth, 40));
        platform->setPosition(piece.pictureLeft, piece.top - 40);
        return platform;
    }

    ActionIcon* makeIcon(int code, const Vec2& at) {
        // The placeholder borrows the picture of code 110; its own code is set below, and that
        // code is what marks it.
        ActionIcon* icon = ActionIcon::CreateWithSpriteFrameName(
            ActionIcon::FrameNameForCode(code == ActionIcon::kPlaceholderCode ? 110 : code));
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and null is returned.
        EXPECT_NE(icon, nullptr);
        if (!icon) return nullptr;
        icon->code = code;
        icon->setScale(0.5f);
        icon->setPosition(at);
        // The drag point is kept equal to the position, because CountDistane() is given no point
        // of its own, only the icon.
        icon->dragPoint = at;
        icon->GreenCover();
        icon->RedCover();
        return icon;
    }

    Helper helper{engine::Size(2048, 1536)};
    engine::RefVector<Platform> platforms;
    engine::RefVector<ActionIcon> icons;
};

struct PlacementCase {
    const char* what;
    Piece piece;
    int code;
    Vec2 at;                   // the icon's centre; its bottom is 32 lower
    std::vector<Vec2> others;  // icons already lying on the map
    bool valid;
};

Piece drillable() {
    Piece piece;
    piece.canDrill = true;
    return piece;
}

// Falls from 400 at its left end to 200 at its right end: 350 at x 300.
Piece slope() {
    Piece piece;
    piece.topLeft = 400;
    return piece;
}

// The picture (1000 to 1300) and the piece's own edges (100 to 900) do not overlap, so each case
// shows which of the two spans was used.
Piece sliding() {
    Piece piece;
    piece.leftRight = true;
    piece.pictureLeft = 1000;
    piece.pictureWidth = 300;
    return piece;
}

// The checks use the icon's bottom, 32 below its centre: centre 324 gives 292, which is 92 over
// the top at 200 and within 92.16, while 325 gives 93 and fails. Below the top, 49 passes and 50
// fails. Another icon blocks only when it is near on both axes, under 45 across and under 100 in
// height. A drill needs 40 to each end, so 140 passes and 139 fails. For sliding pieces, a plain
// icon is judged by the picture, but the drill margin by the edges.
const PlacementCase kPlacementCases[] = {
    {"bottom on the top", {}, kJump, {500, 232}, {}, true},
    {"bottom 92 over the top", {}, kJump, {500, 324}, {}, true},
    {"bottom 93 over the top", {}, kJump, {500, 325}, {}, false},
    {"bottom 49 under the top", {}, kJump, {500, 183}, {}, true},
    {"bottom 50 under the top", {}, kJump, {500, 182}, {}, false},
    {"on the left end", {}, kJump, {100, 232}, {}, false},
    {"just inside the left end", {}, kJump, {101, 232}, {}, true},
    {"just inside the right end", {}, kJump, {899, 232}, {}, true},
    {"on the right end", {}, kJump, {900, 232}, {}, false},
    {"another icon 44 across", {}, kJump, {500, 232}, {{544, 232}}, false},
    {"another icon 45 across", {}, kJump, {500, 232}, {{545, 232}}, true},
    {"another icon 99 above", {}, kJump, {500, 232}, {{500, 331}}, false},
    {"another icon 100 above", {}, kJump, {500, 232}, {{500, 332}}, true},
    {"another icon 44 across to the left, lower", {}, kJump, {500, 232}, {{456, 180}}, false},
    {"drill 40 from the left end", drillable(), kDrill, {140, 232}, {}, true},
    {"drill 39 from the left end", drillable(), kDrill, {139, 232}, {}, false},
    {"drill 40 from the right end", drillable(), kDrill, {860, 232}, {}, true},
    {"drill 39 from the right end", drillable(), kDrill, {861, 232}, {}, false},
    {"drill on a piece that cannot be drilled", {}, kDrill, {500, 232}, {}, false},
    {"jump 10 from the end of a drillable piece", drillable(), kJump, {110, 232}, {}, true},
    {"slope: bottom on the top under it", slope(), kJump, {300, 382}, {}, true},
    {"slope: bottom on its lower end's height, far below the top there", slope(), kJump, {300, 232}, {}, false},
    {"a piece that takes no icons", [] { Piece p; p.canDropIcon = false; return p; }(), kJump, {500, 232}, {}, false},
    {"sliding piece: over its picture", sliding(), kJump, {1100, 232}, {}, true},
    {"sliding piece: over its edges but off its picture", sliding(), kJump, {500, 232}, {}, false},
    {"sliding piece: drill judged by its own edges", [] { Piece p = sliding(); p.canDrill = true; return p; }(),
     kDrill, {1100, 232}, {}, false},
};

TEST_F(PlacementTest, AcceptsOnlyDropsOnTheTopWithinTheSpanAwayFromOtherIcons) {
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.what);
        Platform* platform = makePiece(c.piece);
        // Each case works on its own copy of the list, so icons added for one case cannot block
        // the drop in the next.
        engine::RefVector<ActionIcon> list = icons;
        for (const Vec2& other : c.others) list.pushBack(makeIcon(kJump, other));
        ActionIcon* icon = makeIcon(c.code, c.at);
        ASSERT_NE(icon, nullptr);
        list.pushBack(icon);   // the dragged icon is in the list too, and skips itself

        // The returned answer, the two colours and the remembered platform must all agree; a
        // refused drop must not leave this platform in dropPlatform.
        EXPECT_EQ(helper.CheckCollisonPlatformWithIcon(platform, icon, list, c.at), c.valid);
        EXPECT_EQ(icon->IsGreenShown(), c.valid);
        EXPECT_EQ(icon->IsRedShown(), !c.valid);
        EXPECT_EQ(icon->dropPlatform.get() == platform, c.valid);
    }
}

TEST_F(PlacementTest, TheListsPlaceholderIsNoObstacle) {
    ActionIcon* icon = makeIcon(kJump, Vec2(500, 232));
    // The placeholder is moved to the very spot of the drop, where an ordinary icon would block
    // it. Only its code exempts it.
    icons.at(0)->setPosition(500, 232);
    icons.pushBack(icon);
    EXPECT_TRUE(helper.CheckCollisonPlatformWithIcon(makePiece({}), icon, icons, icon->getPosition()));
}

TEST_F(PlacementTest, ARedIconTurnsGreenOnceItIsMovedToAValidSpot) {
    Platform* platform = makePiece({});
    // The bottom is at 368, which is 168 over the top, so the first check must turn the icon red.
    ActionIcon* icon = makeIcon(kJump, Vec2(500, 400));
    icons.pushBack(icon);
    ASSERT_FALSE(helper.CheckCollisonPlatformWithIcon(platform, icon, icons, icon->getPosition()));
    icon->setPosition(500, 232);
    // The same icon is checked again, so the red of the first answer has to be taken back and not
    // merely covered by green.
    ASSERT_TRUE(helper.CheckCollisonPlatformWithIcon(platform, icon, icons, icon->getPosition()));
    EXPECT_TRUE(icon->IsGreenShown());
    EXPECT_FALSE(icon->IsRedShown());
}

TEST_F(PlacementTest, NoPlatformMeansNoDrop) {
    ActionIcon* icon = makeIcon(kJump, Vec2(500, 232));
    icons.pushBack(icon);
    EXPECT_FALSE(helper.CheckCollisonPlatformWithIcon(nullptr, icon, icons, icon->getPosition()));
    EXPECT_TRUE(icon->IsRedShown());
    // The list holds just its placeholder here, and that must not be returned as a found piece.
    EXPECT_EQ(helper.CountDistane(platforms, icon), nullptr);
}

// The drag point is compared with the top directly, without the 32 of the icon's lower half: up to
// 100 over the top and up to 49 under it count as a hit.
struct SearchCase {
    const char* what;
    Vec2 drag;
    int expected;   // index in the list; 0: no piece
};

// Pieces: 1 refuses icons (0..2000, top 200), 2 low (100..900, top 200),
// 3 high (100..900, top 600), 4 a slope (1000..1800, from 600 down to 200).
// When none qualifies there is no piece: the first one, which refuses
// icons, is never handed out in its stead.
const SearchCase kSearchCases[] = {
    {"on the low top", {500, 200}, 2},
    {"100 over the low top", {500, 300}, 2},
    {"101 over the low top: none", {500, 301}, 0},
    {"49 under the low top", {500, 151}, 2},
    {"50 under the low top: none", {500, 150}, 0},
    {"on the low piece's left end: none", {100, 250}, 0},
    {"just inside its right end", {899.5f, 250}, 2},
    {"over the high top", {500, 650}, 3},
    {"off every piece", {1900, 250}, 0},
    {"over the slope's middle, 400 high there", {1400, 420}, 4},
    {"over the slope's middle at its lower end's height: none", {1400, 220}, 0},
};

// The order of adding fixes the indexes that the cases expect. The refusing piece comes first and
// lies under every drag point, so a search that did not skip it would go wrong at once. At (1900,
// 250) it is the only piece below, and the answer is none.
TEST_F(PlacementTest, FindsTheFirstPieceAllowingIconsUnderTheDragPointOrNone) {
    Piece refusing;
    refusing.left = 0;
    refusing.right = 2000;
    refusing.canDropIcon = false;
    Piece high;
    high.top = 600;
    platforms.pushBack(makePiece(refusing));
    platforms.pushBack(makePiece({}));
    platforms.pushBack(makePiece(high));
    Piece sloped;
    sloped.left = 1000;
    sloped.right = 1800;
    // The top falls by 400 over a width of 800, so it is 400 high at x 1400. A drag at 420 is 20
    // over it and hits; one at 220 is 180 under it and misses.
    sloped.topLeft = 600;
    platforms.pushBack(makePiece(sloped));
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(c.what);
        ActionIcon* icon = makeIcon(kJump, c.drag);
        // Index 0 stands for no piece and is turned into null, as at(0) would give the list's
        // placeholder.
        EXPECT_EQ(helper.CountDistane(platforms, icon), c.expected ? platforms.at(c.expected) : nullptr);
    }
}

TEST_F(PlacementTest, HeightAllowanceFollowsTheScreenHeight) {
    // 1280 high: 0.05 x 1280 x 1 = 64 pixels over the top at most.
    Helper small(engine::Size(1920, 1280));
    Platform* platform = makePiece({});
    // The bottom is 63 over the top, just inside the limit of 64. The limit itself is already
    // refused, as the second position shows. On the 1536 high screen both would pass.
    ActionIcon* icon = makeIcon(kJump, Vec2(500, 232 + 63));
    icons.pushBack(icon);
    EXPECT_TRUE(small.CheckCollisonPlatformWithIcon(platform, icon, icons, icon->getPosition()));
    icon->setPosition(500, 232 + 64);
    EXPECT_FALSE(small.CheckCollisonPlatformWithIcon(platform, icon, icons, icon->getPosition()));
    // At 1920 x 1280 both scale factors are 1, which is why the limit here is the plain 0.05 of
    // the height.
    EXPECT_FLOAT_EQ(small.ScaleWidth(), 1);
    EXPECT_FLOAT_EQ(small.ScaleHeight(), 1);
}

}  // namespace
