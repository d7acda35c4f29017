// The maker's other games, a popup the main menu lays over itself
// (PopupBoard::kZOrder): one button per entry of the per-build list
// (MoreGamesList.h) in a bouncing list on the board. A tap on an entry opens
// its store page through NativeJava::openURL; an index outside the list, or
// an address that is not a plain http or https one, opens nothing and logs.
// Close removes the popup.
#pragma once

#include <string>
#include <vector>

#include "MoreGamesList.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class ListView;
class Ref;
class Sprite;
}  // namespace engine

class MoreScene : public engine::Layer {
public:
    static constexpr int kTagClose = 0;
    static constexpr float kListWidth = 645;
    static constexpr float kListHeight = 390;
    static constexpr float kItemsMargin = 15;

    static MoreScene* create(const std::string& listFile = MoreGamesList::kFile);
    bool initWithList(const std::string& listFile);

    // Opens the store page of entry `index`; whether it was handed on.
    bool reviewGame(long index);
    void ButtonCallBack(engine::Ref* sender);

    engine::ListView* GetListView() const { return m_list; }
    const std::vector<MoreGamesEntry>& GetEntries() const { return m_entries; }

private:
    MoreScene() = default;
    void ShowPressed(long index, bool pressed);

    engine::Size m_winSize;
    engine::Sprite* m_board = nullptr;
    engine::ListView* m_list = nullptr;
    std::vector<MoreGamesEntry> m_entries;
    std::vector<engine::Sprite*> m_buttons;
    engine::RefPtr<engine::Action> m_entry;
};
