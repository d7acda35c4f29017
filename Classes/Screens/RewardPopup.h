// What the two gold rewards share: a board that scales in, a title, a message
// picture and one button that collects the gold (counted on the registered
// gold label, the gold icon bounced), saves it and closes the popup. A reward
// is collected once however often the button is pressed; one never collected
// is lost. Gold stops at Purse::kMaxCount.
#pragma once

#include "PopupLayer.h"

class RewardPopup : public PopupLayer {
public:
    void ConfirmYesCallBack(engine::Ref* sender);
    void ConfirmNoCallBack(engine::Ref* sender);
    int getGold() const { return m_gold; }

protected:
    enum class ScaleIn { ElasticOut, ElasticInOut };
    RewardPopup(int gold, const char* messageFrame, const char* buttonFrame, ScaleIn scaleIn)
        : m_gold(gold), m_messageFrame(messageFrame), m_buttonFrame(buttonFrame), m_scaleIn(scaleIn) {}
    void CreateContent();

private:
    int m_gold;
    const char* m_messageFrame;
    const char* m_buttonFrame;
    ScaleIn m_scaleIn;
};
