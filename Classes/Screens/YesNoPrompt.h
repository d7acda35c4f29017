// What the two yes/no prompts of the shops share (ConfirmScene and
// AskChangeToBuyGold): the screen that opened the prompt (its parent scene),
// the kind of spending asked about and the package chosen, and one board:
// "Popup_Table.png" 1.5 across and 1 high, the title "ConfirmTitle.png" at
// (0.7 H, 0.85 H), the message at (0.7 H, 0.6 H), yes at (0.48 H, 0.3 H) and
// "Popup_No.png" at (0.88 H, 0.3 H), both buttons 0.7 across and 1 high.
//
// Either button plays the click sound and closes the prompt; only the first
// press acts. Yes runs Accepted() first, no runs Declined().
#pragma once

#include "PopupLayer.h"

class YesNoPrompt : public PopupLayer {
public:
    void ConfirmYesCallBack(engine::Ref* sender);
    void ConfirmNoCallBack(engine::Ref* sender);

    engine::Node* getParentScene() const { return m_parentScene; }
    void setParentScene(engine::Node* parent) { m_parentScene = parent; }
    int getBuyType() const { return m_buyType; }
    void setBuyType(int kind) { m_buyType = kind; }
    int getIDPacket() const { return m_idPacket; }
    void setIDPacket(int packet) { m_idPacket = packet; }

protected:
    struct Buttons {
        engine::MenuItemSprite* yes;
        engine::MenuItemSprite* no;
    };

    YesNoPrompt() = default;
    // init(), then the three values; false when init() fails.
    bool InitWith(engine::Node* parent, int kind, int packet);
    // The board, the title (`titleScaleY` high), the message and the two buttons.
    Buttons AddContent(float titleScaleY, const std::string& messageFrame, const std::string& yesFrame);
    virtual void Accepted() = 0;
    virtual void Declined() {}

    // The screen that opened the prompt; the prompt is its child, so it
    // outlives the prompt.
    engine::Node* m_parentScene = nullptr;
    int m_buyType = 0;
    int m_idPacket = 0;
};
