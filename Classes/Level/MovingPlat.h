// The record of one pinned falling platform: the prismatic joint that holds
// it in place until the hero stands on it, and two flags. `dropped`: the hero
// has stepped on it and its drop is scheduled. `released`: the joint has been
// destroyed (the platform falls). The play scene owns the joint through its
// physics world; this record only points at it.
#pragma once

class b2Joint;
class Platform;

class MovingPlat {
public:
    MovingPlat() = default;
    MovingPlat(b2Joint* joint, Platform* platform) : m_joint(joint), m_platform(platform) {}

    b2Joint* getJoint() const { return m_joint; }
    Platform* getPlatform() const { return m_platform; }
    bool isDropped() const { return m_dropped; }
    void setDropped(bool dropped) { m_dropped = dropped; }
    bool isReleased() const { return m_released; }
    // Marks the joint destroyed; the record keeps no pointer to it any more.
    void setReleased() {
        m_released = true;
        m_joint = nullptr;
    }

private:
    b2Joint* m_joint = nullptr;
    Platform* m_platform = nullptr;
    bool m_dropped = false;
    bool m_released = false;
};
