// Art routines: one function per kind of picture, chosen by the catalogue's
// "art" key. Each draws into a cairo context sized exactly to the item.
#pragma once

#include <cairo.h>

#include "Catalogue.h"

namespace assets {

using ArtFn = void (*)(cairo_t*, const Item&);

// Draws item with its routine; false when the catalogue names an unknown one.
bool drawArt(cairo_t* cr, const Item& item);
// The name alone is enough here, with no item and no cairo context, so a check can run before any
// surface exists.
bool hasArt(const std::string& name);

// Phase of an animation frame in [0, 1): frame index within its family.
double phaseOf(const Item& item);

// The routines, by file.
void artHero(cairo_t*, const Item&);
// Reads only the item's width and height, so the face is the same for each frame. It reuses the
// head of the full figure in its default pose, and a change to that head changes this picture too.
// The scale and translation stay on the context, so a caller that draws more afterwards needs a
// save and restore around the call.
void artHeroFace(cairo_t*, const Item&);
// Ignores params and frame number as well. The canopy follows the item's size, while the hero
// under it is drawn at a fixed 0.75 of his 64 x 76 canvas, that is 48 x 57, so a smaller item
// would cut him off.
void artParachute(cairo_t*, const Item&);
// Reads "kind" and "anim" from params, with Tiny and walk as the defaults, and counts frames from
// item.first. An unknown kind is drawn as Tiny without any report, so a misspelt catalogue entry
// shows up only in the picture.
void artEnemy(cairo_t*, const Item&);
// This and the declarations below must keep the signature of ArtFn, or a pointer of that type can
// no longer hold them.
void artIcon(cairo_t*, const Item&);
void artIconBorder(cairo_t*, const Item&);
void artIconOut(cairo_t*, const Item&);
void artCapacityBorder(cairo_t*, const Item&);
void artCover(cairo_t*, const Item&);
void artDock(cairo_t*, const Item&);
void artButton(cairo_t*, const Item&);
void artRoundButton(cairo_t*, const Item&);
void artCaption(cairo_t*, const Item&);
void artTextBlock(cairo_t*, const Item&);
void artBoard(cairo_t*, const Item&);
void artRibbon(cairo_t*, const Item&);
void artHudPanel(cairo_t*, const Item&);
void artStar(cairo_t*, const Item&);
void artGlow(cairo_t*, const Item&);
void artCoin(cairo_t*, const Item&);
void artDiamond(cairo_t*, const Item&);
void artHeart(cairo_t*, const Item&);
void artTag(cairo_t*, const Item&);
void artPlank(cairo_t*, const Item&);
void artInfoBorder(cairo_t*, const Item&);
void artLevelBox(cairo_t*, const Item&);
void artPadlock(cairo_t*, const Item&);
void artSelectBorder(cairo_t*, const Item&);
void artDigit(cairo_t*, const Item&);
void artCorner(cairo_t*, const Item&);
void artPriceTable(cairo_t*, const Item&);
void artDot(cairo_t*, const Item&);
void artGear(cairo_t*, const Item&);
void artTitleLetter(cairo_t*, const Item&);
void artLogo(cairo_t*, const Item&);
void artRays(cairo_t*, const Item&);
void artHand(cairo_t*, const Item&);
void artDashedBorder(cairo_t*, const Item&);
void artPointer(cairo_t*, const Item&);
void artRing(cairo_t*, const Item&);
void artPinch(cairo_t*, const Item&);
void artHelpPage(cairo_t*, const Item&);
void artFlag(cairo_t*, const Item&);
void artBackground(cairo_t*, const Item&);
void artStory(cairo_t*, const Item&);
void artTree(cairo_t*, const Item&);
void artPond(cairo_t*, const Item&);
void artBridge(cairo_t*, const Item&);
void artStone(cairo_t*, const Item&);
void artGrass(cairo_t*, const Item&);
void artLeaf(cairo_t*, const Item&);
void artPlane(cairo_t*, const Item&);
void artWorldMap(cairo_t*, const Item&);
void artOcean(cairo_t*, const Item&);
void artRipple(cairo_t*, const Item&);
void artWhirl(cairo_t*, const Item&);
void artShip(cairo_t*, const Item&);
void artDolphin(cairo_t*, const Item&);
void artFirework(cairo_t*, const Item&);
void artIsland(cairo_t*, const Item&);
void artSignpost(cairo_t*, const Item&);
void artCloud(cairo_t*, const Item&);
void artBalloon(cairo_t*, const Item&);
void artInside(cairo_t*, const Item&);
void artSideBorder(cairo_t*, const Item&);
void artRock(cairo_t*, const Item&);
void artTorch(cairo_t*, const Item&);
void artTileset(cairo_t*, const Item&);
void artBackdrop(cairo_t*, const Item&);
void artBranch(cairo_t*, const Item&);
void artBigLeaf(cairo_t*, const Item&);
void artMine(cairo_t*, const Item&);
void artHeavyFrame(cairo_t*, const Item&);
void artHeavyWeight(cairo_t*, const Item&);
void artGunBase(cairo_t*, const Item&);
void artGunBarrel(cairo_t*, const Item&);
void artCannonBall(cairo_t*, const Item&);
void artPortal(cairo_t*, const Item&);
void artDoor(cairo_t*, const Item&);
void artGoalDoor(cairo_t*, const Item&);
void artArrow(cairo_t*, const Item&);
void artPebble(cairo_t*, const Item&);
void artShield(cairo_t*, const Item&);
void artPuff(cairo_t*, const Item&);
void artFallingPlatform(cairo_t*, const Item&);
void artMask(cairo_t*, const Item&);
void artClawHead(cairo_t*, const Item&);
void artChainLink(cairo_t*, const Item&);
void artSwitchPart(cairo_t*, const Item&);

}  // namespace assets
