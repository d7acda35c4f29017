// The root of a screen's node tree, run by the director. A scene's content
// size is the director's visible size when it is made; its position names its
// bottom-left corner. Opacity and colour do not cascade from a scene.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getTypeName() const override { return "Scene"; }

protected:
    Scene();
};

}  // namespace engine
