// The notification centre: delivery by name and sender, and changes made
// while a post is being delivered.
#include "engine/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/String.h"

namespace engine {
namespace {

// The centre is a singleton, so observers would leak from one test into the next. Most callbacks
// here also capture locals of their test by reference, which makes the purge on the way out
// necessary.
class Notification : public ::testing::Test {
protected:
    void SetUp() override { center()->purge(); }
    void TearDown() override {
        center()->purge();
        // Releases the autoreleased strings that a test posted.
        AutoreleasePool::getInstance()->clear();
    }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

    // Targets: any Ref will do.
    String first{"first"}, second{"second"}, third{"third"};
    std::vector<std::string> heard;
};

TEST_F(Notification, AnObserverReceivesThePostedStringObject) {
    std::string received;
    center()->addObserver(&first, [&](Ref* object) {
        // The callback gets a plain Ref, so the cast proves that the very kind of object posted
        // has arrived.
        auto* text = dynamic_cast<String*>(object);
        received = text ? text->getCString() : "<not a string>";
    }, "close_popup");
    center()->postNotification("close_popup", String::create("level_1_3"));
    EXPECT_EQ(received, "level_1_3");
}

TEST_F(Notification, OnlyObserversOfThePostedNameHearItInTheOrderTheyWereAdded) {
    // second is added ahead of first, so the expected order can come from nothing but arrival.
    center()->addObserver(&second, [&](Ref*) { heard.push_back("second"); }, "pause");
    center()->addObserver(&first, [&](Ref*) { heard.push_back("first"); }, "pause");
    center()->addObserver(&third, [&](Ref*) { heard.push_back("third"); }, "resume");
    center()->postNotification("pause");
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "first"}));
}

TEST_F(Notification, ASenderFilterLetsThroughItsSenderAndAnonymousPostsOnly) {
    // These strings serve as senders by their address; their text plays no part.
    String sender("sender"), stranger("stranger");
    struct Case {
        Ref* posted;
        bool heard;
    } cases[] = {{&sender, true}, {nullptr, true}, {&stranger, false}};
    for (const Case& c : cases) {
        int calls = 0;
        center()->addObserver(&first, [&](Ref*) { ++calls; }, "tick", &sender);
        center()->postNotification("tick", c.posted);
        EXPECT_EQ(calls, c.heard ? 1 : 0);
        // The next row observes the same name with the same target, which would be ignored as a
        // duplicate if this entry stayed. The callback also refers to a counter that ends with
        // this pass.
        center()->removeAllObservers(&first);
    }
}

TEST_F(Notification, ATargetObservesANameOnlyOnce) {
    int calls = 0;
    center()->addObserver(&first, [&](Ref*) { ++calls; }, "tick");
    // The weights tell the outcomes apart: 1 means the first registration stands, 100 that it was
    // replaced, 101 that both were kept.
    center()->addObserver(&first, [&](Ref*) { calls += 100; }, "tick");
    center()->postNotification("tick");
    EXPECT_EQ(calls, 1);
}

TEST_F(Notification, AnObserverRemovedDuringAPostIsNotCalledLaterInThatPost) {
    center()->addObserver(&first, [&](Ref*) {
        heard.push_back("first");
        // second is still waiting its turn in this very post, so the removal has to take effect at
        // once.
        center()->removeObserver(&second, "closed");
    }, "closed");
    center()->addObserver(&second, [&](Ref*) { heard.push_back("second"); }, "closed");
    center()->addObserver(&third, [&](Ref*) { heard.push_back("third"); }, "closed");
    center()->postNotification("closed");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(center()->hasObserver(&second, "closed"));
    EXPECT_EQ(center()->getObserverCount(), 2u);
}

TEST_F(Notification, AnObserverMayRemoveItselfAndEverythingElseWhileItRuns) {
    int calls = 0;
    center()->addObserver(&first, [&](Ref*) {
        ++calls;
        // The observer's own entry goes first, then the rest, while its callback is still running.
        // Delivery must survive losing the entry it is working on.
        center()->removeObserver(&first, "once");
        center()->purge();
    }, "once");
    // Were second still called after the purge, the total would jump by 100.
    center()->addObserver(&second, [&](Ref*) { calls += 100; }, "once");
    center()->postNotification("once");
    center()->postNotification("once");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center()->getObserverCount(), 0u);
}

TEST_F(Notification, AnObserverAddedDuringAPostHearsFromTheNextPostOn) {
    int lateCalls = 0;
    center()->addObserver(&first, [&](Ref*) {
        // This runs again in the second post, where the repeated registration of second is
        // ignored. That is why lateCalls ends at 1.
        center()->addObserver(&second, [&](Ref*) { ++lateCalls; }, "tick");
    }, "tick");
    center()->postNotification("tick");
    EXPECT_EQ(lateCalls, 0);
    center()->postNotification("tick");
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(Notification, RemovingAllObserversOfATargetLeavesTheOthers) {
    int calls = 0;
    center()->addObserver(&first, [&](Ref*) { calls += 100; }, "a");
    center()->addObserver(&first, [&](Ref*) { calls += 100; }, "b");
    center()->addObserver(&second, [&](Ref*) { ++calls; }, "a");
    // The return value counts the entries removed, here the ones under "a" and "b". The weight of
    // 100 would reveal either if it were still called.
    EXPECT_EQ(center()->removeAllObservers(&first), 2);
    center()->postNotification("a");
    center()->postNotification("b");
    EXPECT_EQ(calls, 1);
}

TEST_F(Notification, AnObserverWhoseTargetWasDestroyedIsDroppedInsteadOfCalled) {
    // Created with new and not autoreleased, so the release below drops the last reference,
    // provided the centre does not keep the target alive itself.
    auto* doomed = new String("popup");
    bool called = false;
    center()->addObserver(doomed, [&called, doomed](Ref*) {
        called = true;
        doomed->setString("touched after death");  // AddressSanitizer would report this
    }, "closed");
    doomed->release();
    // The post must notice that the target is gone before calling. It also discards the entry, so
    // the count falls to 0.
    center()->postNotification("closed");
    EXPECT_FALSE(called);
    EXPECT_EQ(center()->getObserverCount(), 0u);
}

}  // namespace
}  // namespace engine
