/*
 * Reads and changes the saved counts and animates the nodes that show them. Exchange and Give work
 * out new totals through Count and store them; CountOn and Bounce touch no saved data, so the
 * caller saves first and animates afterwards.
 */
#include "Purse.h"

#include <algorithm>

#include "GameDataLocal.h"
#include "ScrollingNumberAction.h"
#include "engine/actions/Actions.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"

namespace Purse {

namespace {

constexpr float kCountSeconds = 1.0f;
constexpr float kBounceSeconds = 0.5f;
constexpr float kBounceScale = 1.5f;

GameDataLocal* data() { return GameDataLocal::sharedGameDataLocal(); }

}  // namespace

int Count(const std::string& key) { return std::max(0, data()->GetDataInt(key)); }

Trade Exchange(const std::string& payKey, int price, const std::string& getKey, int amount) {
    const int balance = Count(payKey);
    if (price < 0 || amount < 0 || balance < price) return Trade::NotEnough;
    const int goods = Count(getKey);
    // Subtracting from the limit avoids overflow in the sum: with 999999990 held and 20 to add,
    // 999999990 is above 999999980, so the trade is refused before anything is written.
    if (goods > kMaxCount - amount) return Trade::TooMuch;
    // Must stay a named object: it lives to the end of the function, so both saves fall inside it.
    engine::UserDefault::Transaction oneWrite;
    data()->SaveDataInt(payKey, balance - price);
    data()->SaveDataInt(getKey, goods + amount);
    return Trade::Made;
}

int Give(const std::string& key, int amount) {
    const int count = Count(key);
    const int after = count > kMaxCount - std::max(0, amount) ? kMaxCount : count + std::max(0, amount);
    data()->SaveDataInt(key, after);
    return after;
}

void CountOn(engine::Node* label, int from, int to) {
    if (!label) return;
    label->runAction(ScrollingNumberAction::create(from, to, kCountSeconds));
}

void Bounce(engine::Node* icon) {
    if (!icon || icon->getScale() > 1.0f) return;
    engine::ActionInterval* grow = engine::ScaleBy::create(kBounceSeconds, kBounceScale);
    icon->runAction(engine::Sequence::create(grow, grow->reverse(), nullptr));
}

}  // namespace Purse
