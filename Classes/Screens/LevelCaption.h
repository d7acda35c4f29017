// The level's name on the result and pause boards: "Tutorial_Level_Name.png"
// in the tutorial; elsewhere "Level_Name_inGame.png" with the level's number
// in two digits ("MyFont_4.fnt") to its right. The boards differ only by the
// layout: heights are fractions of the board's height, x a fraction of its
// width, shifts in points (the tutorial's picture, and the longer English
// texts, which sit further right).
#pragma once

namespace engine {
class Node;
}  // namespace engine

namespace LevelCaption {

struct Layout {
    float captionB, numberB;  // heights of the picture and the number
    float scale;              // of the picture and the number
    float tutorialScale;
    float tutorialShiftX, tutorialShiftY;  // from where the level's picture sits
    float englishShift;       // of the picture
    float numberA;
    float numberEnglishShift;
    int zOrder;
};

// Adds the caption of level `levelID` of world `worldID` to `board`.
void AddTo(engine::Node* board, int worldID, int levelID, const Layout& layout);

}  // namespace LevelCaption
