// The loading screen between the splash and the main menu. It loads the
// sprite atlases named in "Data/ListOfAtlases.plist" into the sprite-frame
// cache, one every 0.4-second tick, while three dots after the caption count
// none, one, two, three; at the tick after the last atlas it opens the main
// menu under a 1-second fade, once.
//
// With N atlases the screen shows for (N + 1) x 0.4 s plus the fade. An atlas
// that is missing or broken logs one line (the cache says why); it still
// counts, so the screen always goes on to the menu. A missing or malformed
// list loads nothing and opens the menu at the first tick.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class LoadingScene1 : public engine::Layer {
public:
    static engine::Scene* scene();
    static LoadingScene1* create();

    void onEnter() override;
    void onExit() override;

    void createScreen();
    void startLoading();
    // Reads the list and appends its atlas paths; answers how many it read.
    int prepareAtlasList();
    // One tick: the dots move on, then one atlas loads or the menu opens.
    void updateTime(float dt);
    void endLoading();

    int GetTotal() const { return m_total; }
    int GetLoadedCount() const { return m_loadedCount; }
    bool IsDone() const { return m_done; }
    // 0 to 3: how many dots show.
    int GetDotState() const { return m_dotState; }

protected:
    LoadingScene1();

private:
    static constexpr float kTickSeconds = 0.4f;

    engine::Size m_winSize;
    std::vector<std::string> m_atlases;
    int m_total = 0;
    int m_loadedCount = 0;
    bool m_done = false;
    int m_dotState = -1;
    engine::Sprite* m_dots[3] = {nullptr, nullptr, nullptr};
};
