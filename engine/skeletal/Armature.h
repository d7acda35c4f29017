// A node that shows one armature of the skeletal-animation cache: a tree of
// bones, each slot a sprite fixed to its bone.
//
// create(name) builds the armature from the cache (ArmatureDataManager); an
// unknown name logs and answers null. The content size is the armature's
// bounds and the anchor point is where its own origin lies in them, so the
// node's position names the armature's origin until the game sets another
// anchor. It starts in the setup pose. Its movements are played through
// getAnimation(); they advance with the node's update (so they pause with
// it) and stop on their own when a movement played once ends.
//
// Drawing: the slots are drawn in the file's drawing order through the
// render queue; consecutive slots on one atlas texture go out as one batch,
// so an armature whose frames share an atlas costs one draw call. A slot
// whose frame is missing draws nothing (the sprite-frame cache logs it).
// Opacity and colour cascade to the slots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/skeletal/ArmatureAnimation.h"
#include "engine/skeletal/ArmatureData.h"

namespace engine {

class Armature : public Node {
public:
    static Armature* create(const std::string& name);
    const char* getTypeName() const override { return "Armature"; }

    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    const std::string& getArmatureName() const { return _data->name; }
    const ArmatureData& getArmatureData() const { return *_data; }

    // A bone's transform into the armature's own space (origin at its
    // origin, as in the file); identity for an unknown bone.
    AffineTransform getBoneTransform(const std::string& bone) const;
    // The sprite of a slot, null for an unknown slot or a missing frame.
    Sprite* getSlotSprite(const std::string& slot) const;

    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    explicit Armature(ArmatureDataPtr data);
    bool init() override;

private:
    // Recomputes the bones when the animation's pose changed since the last time.
    void refreshBones() const;

    ArmatureDataPtr _data;
    std::unique_ptr<ArmatureAnimation> _animation;
    mutable std::vector<AffineTransform> _boneTransforms;  // armature space
    mutable unsigned _poseRevision = 0;
    std::vector<RefPtr<Sprite>> _slotSprites;      // null where the frame is missing
};

}  // namespace engine
