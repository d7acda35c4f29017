// The prompt of the life shop when the player lacks gold for a package: yes
// opens the gold shop on the life shop (so cancelling it returns there), no
// only closes. Nothing is bought here. Only the first press acts.
#pragma once

#include "PopupLayer.h"

class AskChangeToBuyGold : public PopupLayer {
public:
    static constexpr int kZGoldShop = 100;

    static AskChangeToBuyGold* createScene(engine::Node* parent, int kind, int packet);
    bool init() override;
    const char* getTypeName() const override { return "AskChangeToBuyGold"; }

    void ConfirmYesCallBack(engine::Ref* sender);
    void ConfirmNoCallBack(engine::Ref* sender);

    engine::Node* getParentScene() const { return m_parentScene; }
    void setParentScene(engine::Node* parent) { m_parentScene = parent; }
    int getBuyType() const { return m_buyType; }
    void setBuyType(int kind) { m_buyType = kind; }
    int getIDPacket() const { return m_idPacket; }
    void setIDPacket(int packet) { m_idPacket = packet; }

private:
    AskChangeToBuyGold() = default;

    engine::Node* m_parentScene = nullptr;  // the life shop, which holds the prompt
    int m_buyType = 0;
    int m_idPacket = 0;
};
