// A full-screen container for one screen's content. Its content size is the
// director's visible size when made, its position names its bottom-left
// corner and it scales and rotates about its middle. No cascading by default.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getTypeName() const override { return "Layer"; }

protected:
    Layer();
};

}  // namespace engine
