// Named animations, shared by the scenes that play them.
//
// The cache retains what it holds until it is removed or the cache is
// destroyed (destroyInstance, which tests and engine resets call).
// An unknown name answers null with a log line.
#pragma once

#include <map>
#include <string>

#include "engine/actions/Animation.h"

namespace engine {

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Replaces an animation already stored under the name; null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace engine
