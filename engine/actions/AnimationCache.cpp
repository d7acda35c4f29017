/*
 * Keeps animations by name in one shared map, made at the first getInstance().
 */
#include "engine/actions/AnimationCache.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
AnimationCache* instance = nullptr;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!instance) instance = new AnimationCache();
    return instance;
}

void AnimationCache::destroyInstance() {
    delete instance;
    // Cleared so that the next getInstance() makes a new, empty cache instead of answering the
    // deleted one.
    instance = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: no animation to store under %s", name.c_str());
        return;
    }
    _animations[name] = RefPtr<Animation>(animation);
}

// The answer is not retained for the caller: one who needs it after its name is removed or
// replaced must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    if (it == _animations.end()) {
        log("AnimationCache: no animation named %s", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }

void AnimationCache::removeAllAnimations() { _animations.clear(); }

}  // namespace engine
