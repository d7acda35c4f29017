// Reference counting: the pool, weak handles, retaining holders and arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"

using namespace engine;

namespace {

// Notes its destruction in a shared journal.
class Tracked : public Ref {
public:
    // The journal is borrowed and must outlive the object, because the destructor writes to it.
    Tracked(std::vector<std::string>* journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    // The line is written before the hook runs, so whatever the hook destroys appears in the
    // journal after this object.
    ~Tracked() override {
        _journal->push_back("destroyed " + _name);
        if (onDestroy) onDestroy();
    }
    // Optional: an empty function tests false and is skipped. It runs inside the destructor, which
    // lets a test use the pool while a drain is under way.
    std::function<void()> onDestroy;

private:
    std::vector<std::string>* _journal;
    std::string _name;
};

class RefTest : public ::testing::Test {
protected:
    // The pool is shared by all tests. Draining it here, while the journal member still exists,
    // keeps a leftover Tracked from writing to a destroyed journal later.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
    std::vector<std::string> journal;
};

TEST_F(RefTest, AnAutoreleasedObjectLivesUntilThePoolDrainsUnlessRetained) {
    auto* kept = new Tracked(&journal, "kept");
    auto* dropped = new Tracked(&journal, "dropped");
    kept->autorelease();
    dropped->autorelease();
    // The count of kept goes from 1 to 2, and the drain takes it back to 1. The other object has
    // only the reference the pool will release, so it dies in the drain.
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(dropped));
    EXPECT_TRUE(journal.empty());
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed dropped"}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(journal.back(), "destroyed kept");
}

TEST_F(RefTest, ObjectsAutoreleasedWhileThePoolDrainsWaitForTheNextDrain) {
    auto* first = new Tracked(&journal, "first");
    first->onDestroy = [this] { (new Tracked(&journal, "late"))->autorelease(); };
    first->autorelease();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed first"}));
    // The late object went into the pool during the drain and is still there: a single clear()
    // does not loop until the pool is empty.
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 1u);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(journal.back(), "destroyed late");
}

TEST_F(RefTest, ADrainStartedFromADestructorReleasesEachObjectOnce) {
    auto* first = new Tracked(&journal, "first");
    auto* second = new Tracked(&journal, "second");
    first->onDestroy = [this] {
        (new Tracked(&journal, "late"))->autorelease();
        AutoreleasePool::getInstance()->clear();
    };
    first->autorelease();
    second->autorelease();
    AutoreleasePool::getInstance()->clear();
    // The inner drain frees the late object but leaves second to the outer one, which was already
    // working through it. Releasing second in both drains would destroy it twice.
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed first", "destroyed late", "destroyed second"}));
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
    // Repeated rounds after the nested drain show that the pool still takes in and releases
    // objects normally.
    for (int frame = 0; frame < 3; ++frame) {
        (new Tracked(&journal, "frame"))->autorelease();
        AutoreleasePool::getInstance()->clear();
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "destroyed frame"), 3) << "the kept lists still drain";
}

TEST_F(RefTest, AWeakHandleBecomesNullWhenItsObjectDies) {
    auto* object = new Tracked(&journal, "o");
    WeakRef<Tracked> weak(object);
    // A copy has to follow the object by itself: both handles are checked for null after the
    // release.
    WeakRef<Tracked> copy = weak;
    EXPECT_EQ(weak.get(), object);
    object->release();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(weak);
}

TEST_F(RefTest, AWeakHandleThatDiesFirstLeavesTheObjectUntouched) {
    auto* object = new Tracked(&journal, "o");
    {
        WeakRef<Tracked> weak(object);
    }
    object->release();  // would write through a stale slot if the handle had not unregistered
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed o"}));
}

TEST_F(RefTest, RefPtrHoldsAReferenceForItsLifetime) {
    auto* object = new Tracked(&journal, "o");
    {
        // The count runs 1 at creation, 2 with holder, 1 after the release, 2 with second, 1 after
        // the reset and 0 when the scope ends.
        RefPtr<Tracked> holder(object);
        object->release();  // the creator's reference
        EXPECT_TRUE(journal.empty());
        RefPtr<Tracked> second = holder;
        holder.reset();
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed o"}));
}

TEST_F(RefTest, ARefVectorRetainsWhatItHoldsAndReleasesWhatLeaves) {
    auto* a = new Tracked(&journal, "a");
    auto* b = new Tracked(&journal, "b");
    {
        RefVector<Tracked> list;
        list.pushBack(a);
        list.pushBack(b);
        a->release();
        b->release();
        EXPECT_TRUE(journal.empty());
        // Copying the list retains each element again. For a the count is now 2, then 1 after the
        // erase and 0 after copy.clear().
        RefVector<Tracked> copy = list;
        list.erase(0);
        EXPECT_TRUE(journal.empty());  // the copy still holds a
        // Erasing closes the gap, so b moves from index 1 to 0.
        EXPECT_EQ(list.getIndex(b), 0);
        EXPECT_FALSE(list.contains(a));
        copy.clear();
        EXPECT_EQ(journal, (std::vector<std::string>{"destroyed a"}));
    }
    // The list still held b when the copy was cleared; its own destructor at the end of the scope
    // gave up the last reference.
    EXPECT_EQ(journal.back(), "destroyed b");
}

TEST_F(RefTest, ReplacingAnElementWithItselfKeepsItAlive) {
    auto* a = new Tracked(&journal, "a");
    RefVector<Tracked> list;
    list.pushBack(a);
    a->release();
    // The list now holds the only reference. Releasing the old element before retaining the new
    // one would destroy a in the middle of the call.
    list.replace(0, a);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

}  // namespace
