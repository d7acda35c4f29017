/*
 * Turns the animation's per-bone deltas into armature-space matrices and draws each slot's sprite
 * through its bone's matrix. A frame update only advances the animation; the matrices are
 * recomputed on demand, when drawing or a bone query finds that the pose revision has moved on.
 * Slot sprites are not children of the node, so drawing composes their transforms and passes
 * opacity and colour down itself.
 */
#include "engine/skeletal/Armature.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeletal/ArmatureDataManager.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Scale, then rotate clockwise, then move: the same convention as a node.
AffineTransform placementTransform(const Placement& p) {
    const float radians = p.rotation * kDegreesToRadians;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform t;
    t.a = cosR * p.scaleX;
    t.b = -sinR * p.scaleX;
    t.c = sinR * p.scaleY;
    t.d = cosR * p.scaleY;
    t.tx = p.x;
    t.ty = p.y;
    return t;
}

}  // namespace

Armature::Armature(ArmatureDataPtr data)
    : _data(std::move(data)), _animation(new ArmatureAnimation(_data)), _boneTransforms(_data->bones.size()) {}

Armature* Armature::create(const std::string& name) {
    ArmatureDataPtr data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Armature::create: no armature \"%s\" is loaded", name.c_str());
        return nullptr;
    }
    Armature* armature = new Armature(std::move(data));
    if (!armature->init()) {
        armature->release();
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

bool Armature::init() {
    const Rect& b = _data->bounds;
    setContentSize(Size(b.size.width, b.size.height));
    // Bounds with origin (-50, -20) and size 200 x 100 give the anchor (0.25, 0.2). An empty side
    // gets 0 instead of a division by zero.
    setAnchorPoint(Vec2(b.size.width > 0 ? -b.origin.x / b.size.width : 0.0f,
                        b.size.height > 0 ? -b.origin.y / b.size.height : 0.0f));
    _cascadeOpacity = true;
    _cascadeColor = true;
    _slotSprites.reserve(_data->slots.size());
    for (const SlotData& slot : _data->slots) {
        Sprite* sprite = slot.frame.empty() ? nullptr : Sprite::createWithSpriteFrameName(slot.frame);
        if (sprite) {
            sprite->setPosition(slot.placement.x, slot.placement.y);
            sprite->setRotation(slot.placement.rotation);
            sprite->setScale(slot.placement.scaleX, slot.placement.scaleY);
        }
        // A null is stored too, so that an index into _slotSprites is also the index into
        // _data->slots; draw and getSlotSprite rely on that.
        _slotSprites.emplace_back(sprite);
    }
    // A fresh animation and a fresh armature both count from 0, so without the offset refreshBones
    // would return early and leave the bones at their default matrices.
    _poseRevision = _animation->getPoseRevision() + 1;  // the setup pose is still to compute
    refreshBones();
    scheduleUpdate();
    return true;
}

void Armature::refreshBones() const {
    if (_poseRevision == _animation->getPoseRevision()) return;
    _poseRevision = _animation->getPoseRevision();
    const std::vector<Placement>& deltas = _animation->getBoneDeltas();
    for (size_t i = 0; i < _data->bones.size(); ++i) {
        const BoneData& bone = _data->bones[i];
        const Placement& d = deltas[i];
        // A setup x of 10 with a delta of 5 gives 15; a setup scale of 2 with a delta of 1.5 gives
        // 3.
        Placement pose = bone.setup;
        pose.x += d.x;
        pose.y += d.y;
        pose.rotation += d.rotation;
        pose.scaleX *= d.scaleX;
        pose.scaleY *= d.scaleY;
        const AffineTransform local = placementTransform(pose);
        // Parents come before children in the data, so the parent's matrix already belongs to this
        // pose when the child reads it.
        _boneTransforms[i] =
            bone.parent >= 0 ? _boneTransforms[static_cast<size_t>(bone.parent)].concat(local) : local;
    }
}

void Armature::update(float dt) { _animation->update(dt); }

AffineTransform Armature::getBoneTransform(const std::string& bone) const {
    // Makes the answer match the current pose even when the animation has moved since the last
    // draw.
    refreshBones();
    for (size_t i = 0; i < _data->bones.size(); ++i)
        if (_data->bones[i].name == bone) return _boneTransforms[i];
    return AffineTransform::IDENTITY;
}

Sprite* Armature::getSlotSprite(const std::string& slot) const {
    for (size_t i = 0; i < _data->slots.size(); ++i)
        if (_data->slots[i].name == slot) return _slotSprites[i].get();
    return nullptr;
}

void Armature::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    refreshBones();
    // The content box starts at the bounds' corner, so the armature's origin
    // sits at minus that corner in node space.
    AffineTransform origin = AffineTransform::IDENTITY;
    origin.tx = -_data->bounds.origin.x;
    origin.ty = -_data->bounds.origin.y;
    const AffineTransform armatureToWorld = nodeToWorld.concat(origin);
    for (size_t i = 0; i < _slotSprites.size(); ++i) {
        Sprite* sprite = _slotSprites[i].get();
        if (!sprite || !sprite->isVisible()) continue;
        sprite->updateDisplayedOpacity(getDisplayedOpacity());
        sprite->updateDisplayedColor(getDisplayedColor());
        const AffineTransform& bone = _boneTransforms[static_cast<size_t>(_data->slots[i].bone)];
        // Applied from right to left: the slot's placement on its bone, the bone in armature
        // space, the shift to the content box, then the node's own transform.
        sprite->draw(queue, armatureToWorld.concat(bone).concat(sprite->getNodeToParentTransform()));
    }
}

}  // namespace engine
