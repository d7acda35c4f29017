/*
 * Reads the weak node link; the downcast needs Node's complete type.
 */
#include "engine/events/EventListener.h"

#include "engine/scene/Node.h"

namespace engine {

Node* EventListener::getAssociatedNode() const { return static_cast<Node*>(_node.get()); }

}  // namespace engine
