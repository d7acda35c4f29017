// The yes/no prompt before any spending: a package of the life shop (kind
// 1000), of the gold shop (kind 2000), or the next level for 5 diamonds
// (kind 4000, from the game-over board or the level select). Yes hands the
// choice back to the screen that opened it (its parent scene); no changes
// nothing. Either button closes the prompt, and only the first press acts.
//
// The skip from the game-over board goes through the level select: the board
// sets the game state's call-shop flag, yes replaces the running scene with
// the level select, which sees the flag and opens the next level there. No
// clears the flag, so a later visit to the level select charges nothing.
#pragma once

#include "YesNoPrompt.h"

class ConfirmScene : public YesNoPrompt {
public:
    static constexpr int kBuyLife = 1000;
    static constexpr int kBuyGold = 2000;
    static constexpr int kSkipLevel = 4000;

    static ConfirmScene* createScene(engine::Node* parent, int kind, int packet);
    const char* getTypeName() const override { return "ConfirmScene"; }

private:
    ConfirmScene() = default;
    void CreateContent();
    void Accepted() override;
    void Declined() override;
};
