// The player's three counts ("life", "gold", "diamond") as the shops and the
// rewards change them.
//
// An exchange takes the price and gives the goods in one store transaction:
// the disk holds both changes or neither, whatever stops the save (a crash,
// a full disk), so currency is never lost nor made twice. A count is never
// taken below 0 (a price above the balance is refused) and never raised past
// kMaxCount: an exchange whose goods would pass it is refused whole, and a
// gift stops at it. kMaxCount is a billion, well inside a saved int, so no
// sum of two counts can overflow.
//
// The counting animations are only a view of a change already saved: they
// run on the labels and icons the resource bar or the level select
// registered in the game state, and are skipped for a node that has gone.
#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

namespace Purse {

constexpr int kMaxCount = 1000000000;

enum class Trade { Made, NotEnough, TooMuch };

// Takes `price` from `payKey` and adds `amount` to `getKey`, as one write.
Trade Exchange(const std::string& payKey, int price, const std::string& getKey, int amount);
// Adds `amount` to `key`, stopping at kMaxCount; answers the new count.
int Give(const std::string& key, int amount);
// The saved count, read as 0 when below 0.
int Count(const std::string& key);

// A scrolling number from `from` to `to` over a second on a label; nothing
// for a null node.
void CountOn(engine::Node* label, int from, int to);
// Scale by 1.5 over half a second and back; nothing for a null node or one
// that is already bouncing (its scale above 1).
void Bounce(engine::Node* icon);

}  // namespace Purse
