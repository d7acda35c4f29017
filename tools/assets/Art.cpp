/*
 * Maps the art name of a catalogue item to the routine that paints it on a cairo context. A single
 * table feeds both the check for a name and the drawing, so the two can't disagree about which
 * names exist. A routine gets the whole item and can use phaseOf to learn how far along its run of
 * frames the item stands.
 */
#include "Art.h"

#include <cstring>

namespace assets {

namespace {

struct Entry {
    const char* name;
    ArtFn fn;
};

// The one table from catalogue "art" names to routines.
const Entry kRoutines[] = {
    {"hero", artHero}, {"heroFace", artHeroFace}, {"parachute", artParachute}, {"enemy", artEnemy},
    {"icon", artIcon}, {"iconBorder", artIconBorder}, {"iconOut", artIconOut},
    {"capacityBorder", artCapacityBorder}, {"cover", artCover}, {"dock", artDock},
    {"button", artButton}, {"roundButton", artRoundButton}, {"caption", artCaption},
    {"textBlock", artTextBlock}, {"board", artBoard}, {"ribbon", artRibbon}, {"hudPanel", artHudPanel},
    {"star", artStar}, {"glow", artGlow}, {"coin", artCoin}, {"diamond", artDiamond}, {"heart", artHeart},
    {"tag", artTag}, {"plank", artPlank}, {"infoBorder", artInfoBorder}, {"levelBox", artLevelBox},
    {"padlock", artPadlock}, {"selectBorder", artSelectBorder}, {"digit", artDigit}, {"corner", artCorner},
    {"priceTable", artPriceTable}, {"dot", artDot}, {"gear", artGear}, {"titleLetter", artTitleLetter},
    {"logo", artLogo}, {"rays", artRays}, {"hand", artHand}, {"dashedBorder", artDashedBorder},
    {"pointer", artPointer}, {"ring", artRing}, {"pinch", artPinch}, {"helpPage", artHelpPage},
    {"flag", artFlag}, {"background", artBackground}, {"story", artStory}, {"tree", artTree},
    {"pond", artPond}, {"bridge", artBridge}, {"stone", artStone}, {"grass", artGrass}, {"leaf", artLeaf},
    {"plane", artPlane}, {"worldMap", artWorldMap}, {"ocean", artOcean}, {"ripple", artRipple},
    {"whirl", artWhirl}, {"ship", artShip}, {"dolphin", artDolphin}, {"firework", artFirework},
    {"island", artIsland}, {"signpost", artSignpost}, {"cloud", artCloud}, {"balloon", artBalloon},
    {"inside", artInside}, {"sideBorder", artSideBorder}, {"rock", artRock}, {"torch", artTorch},
    {"tileset", artTileset}, {"backdrop", artBackdrop}, {"branch", artBranch}, {"bigLeaf", artBigLeaf}, {"mine", artMine},
    {"heavyFrame", artHeavyFrame}, {"heavyWeight", artHeavyWeight}, {"gunBase", artGunBase},
    {"gunBarrel", artGunBarrel}, {"cannonBall", artCannonBall}, {"portal", artPortal}, {"door", artDoor},
    {"goalDoor", artGoalDoor},
    {"arrow", artArrow}, {"pebble", artPebble}, {"shield", artShield}, {"puff", artPuff},
    {"fallingPlatform", artFallingPlatform}, {"mask", artMask}, {"clawHead", artClawHead},
    {"chainLink", artChainLink}, {"switchPart", artSwitchPart},
};

// Compares exactly, case included, from the top of the table; a repeated name would reach only its
// first entry. Answers null for an unknown name.
ArtFn find(const std::string& name) {
    for (const Entry& e : kRoutines)
        if (name == e.name) return e.fn;
    return nullptr;
}

}  // namespace

bool hasArt(const std::string& name) { return find(name) != nullptr; }

// Answers false for an unknown art name and leaves the context untouched.
bool drawArt(cairo_t* cr, const Item& item) {
    ArtFn fn = find(item.art);
    if (!fn) return false;
    // Transforms, clips, colours and line settings made by the routine end with the restore, so
    // they don't leak into the next drawing on this context.
    cairo_save(cr);
    fn(cr, item);
    cairo_restore(cr);
    return true;
}

// Position in the run as a fraction: with first 1 and count 8, index 3 gives 2 / 8 = 0.25. The
// last frame gives 7 / 8, so a looping run doesn't repeat its start. Items with "ranges" count by
// index2 instead, and an empty run answers 0.
double phaseOf(const Item& item) {
    const int pos = (item.params.contains("ranges") ? item.index2 : item.index) - item.first;
    return item.count > 0 ? static_cast<double>(pos) / item.count : 0.0;
}

}  // namespace assets
