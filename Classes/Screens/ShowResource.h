// The resource bar: the player's lives (top left, beside the hero's face),
// gold and diamonds (top middle), shown over the pause and end-of-level
// boards. It reads "life", "gold" and "diamond" once, when it is built, and
// then registers its three labels and three icons in the game state, so that
// a shop or reward opened over it counts the numbers it changes. The
// registrations are weak: once the bar has gone, a shop finds null handles
// and only saves.
//
// The last bar (or level select) to register wins. The caller adds the bar
// with z-order 2000.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ShowResource : public engine::Layer {
public:
    static constexpr int kZBoxes = 1500;
    static constexpr int kZContent = 1600;
    static constexpr int kZDiamondIcon = 1605;
    static constexpr float kTopMargin = 5.0f;

    static ShowResource* create();
    bool init() override;
    const char* getTypeName() const override { return "ShowResource"; }

    engine::Label* getLifeLabel() const { return m_lifeLabel; }
    engine::Label* getGoldLabel() const { return m_goldLabel; }
    engine::Label* getDiamondLabel() const { return m_diamondLabel; }

private:
    ShowResource() = default;
    void CreateLifeBox();
    void CreateTopBox();

    engine::Size m_windowSize;
    engine::Label* m_lifeLabel = nullptr;
    engine::Label* m_goldLabel = nullptr;
    engine::Label* m_diamondLabel = nullptr;
    engine::Sprite* m_lifeIcon = nullptr;
    engine::Sprite* m_goldIcon = nullptr;
    engine::Sprite* m_diamondIcon = nullptr;
};
