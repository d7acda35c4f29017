// Timing of interval actions and of the actions built from them: when each
// child starts, what time it is shown, when it ends, and how leftover time
// carries over. A probe action records every call it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Writes "name start", "name 0.25", "name stop" into a journal.
class Probe : public ActionInterval {
public:
    // The journal is borrowed and must outlive the probe. The probe itself is autoreleased, so a
    // test needs no cleanup for it.
    static Probe* create(float seconds, const std::string& name, Journal* journal) {
        auto* probe = new Probe();
        probe->initWithDuration(seconds);
        probe->_name = name;
        probe->_journal = journal;
        probe->autorelease();
        return probe;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _journal->push_back(_name + " start");
    }
    // %g prints six significant digits and drops trailing zeros, so the end reads "1" and a half
    // "0.5". A time that misses 1 by a tiny rounding error would also read "1", which is why tests
    // check isDone() as well.
    void update(float t) override {
        char text[32];
        snprintf(text, sizeof text, "%g", t);
        _journal->push_back(_name + " " + text);
    }
    void stop() override {
        _journal->push_back(_name + " stop");
        ActionInterval::stop();
    }
    // Copies write into the same journal under the same name; a test tells them apart by clearing
    // the journal between steps.
    Probe* clone() const override { return create(_duration, _name, _journal); }
    // The added ' marks entries that come from a reversed child.
    Probe* reverse() const override { return create(_duration, _name + "'", _journal); }

private:
    std::string _name;
    // Used without a null check in each callback, so a probe has to be made through create().
    Journal* _journal = nullptr;
};

class ActionTiming : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        target = Node::create();
        target->retain();
    }
    void TearDown() override {
        target->release();
        DirectorFixture::TearDown();
    }

    // Starts `action` on the target and gives it one step per entry of `dts`
    // (the first step shows the start); answers the journal of the last step.
    Journal run(Action* action, const std::vector<float>& dts) {
        // Each call starts the action anew, so several runs of one action in a test do not add up.
        // The journal is cleared before each step, which also drops whatever startWithTarget
        // wrote: a lone probe's "start" never appears in the answer, while children that a
        // composite starts during a step do.
        action->startWithTarget(target);
        Journal lastStep;
        for (float dt : dts) {
            journal.clear();
            action->step(dt);
            lastStep = journal;
        }
        return lastStep;
    }

    Node* target = nullptr;
    // Shared by the probes of a test, so the order of entries shows the order of calls across
    // different actions.
    Journal journal;
};

// The first step shows time 0 whatever its length, so a 1 s action takes five steps of 0.25 s and
// not four.
TEST_F(ActionTiming, IntervalActionShowsItsStartFirstAndItsEndExactlyAtItsDuration) {
    Probe* probe = Probe::create(1.0f, "a", &journal);
    probe->startWithTarget(target);
    const char* expected[] = {"a 0", "a 0.25", "a 0.5", "a 0.75", "a 1"};
    for (const char* shown : expected) {
        EXPECT_FALSE(probe->isDone()) << "before " << shown;
        journal.clear();
        probe->step(0.25f);
        EXPECT_EQ(journal, Journal{shown});
    }
    EXPECT_TRUE(probe->isDone());
}

TEST_F(ActionTiming, ActionEndsOnTheStepThatReachesItsDurationDespiteRounding) {
    // Frame times are floats: ten 0.1f frames sum to a hair less than 0.3f
    // seconds, sixty 1/60 frames to a hair more than 1. Either way the
    // action must end on the step whose time reaches its duration.
    struct Case { float seconds; float dt; int stepsAfterFirst; };
    // The step count is the duration divided by the frame time, such as 36 * 60 = 2160. The long
    // case gives rounding errors room to pile up, and 2 / 0.5 is exact as a contrast.
    const Case cases[] = {{1.0f, 1.0f / 60.0f, 60}, {0.3f, 0.1f, 3}, {36.0f, 1.0f / 60.0f, 2160}, {2.0f, 0.5f, 4}};
    for (const Case& c : cases) {
        Probe* probe = Probe::create(c.seconds, "a", &journal);
        probe->startWithTarget(target);
        probe->step(c.dt);
        // Runs one step fewer than needed, 59 for the first case, and none of them may end the
        // action. The step after the loop has to.
        for (int step = 1; step < c.stepsAfterFirst; ++step) {
            probe->step(c.dt);
            ASSERT_FALSE(probe->isDone()) << c.seconds << " s, step " << step;
        }
        journal.clear();
        probe->step(c.dt);
        EXPECT_EQ(journal, Journal{"a 1"}) << c.seconds << " s";
        EXPECT_TRUE(probe->isDone()) << c.seconds << " s";
    }
}

// 0.75 + 0.75 is 1.5 s, but the child is shown 1 and not 1.5.
TEST_F(ActionTiming, StepPastTheEndClampsToTheEnd) {
    EXPECT_EQ(run(Probe::create(1.0f, "a", &journal), {0.0f, 0.75f, 0.75f}), Journal{"a 1"});
}

// A negative duration counts as 0. This is the case in which the first step shows the end at once
// instead of the start.
TEST_F(ActionTiming, ZeroOrNegativeDurationCompletesInTheFirstStep) {
    for (float seconds : {0.0f, -2.0f}) {
        Probe* probe = Probe::create(seconds, "a", &journal);
        EXPECT_EQ(probe->getDuration(), 0.0f);
        EXPECT_EQ(run(probe, {1.0f / 60.0f}), Journal{"a 1"});
        EXPECT_TRUE(probe->isDone());
    }
}

// The sequence lasts 1 + 3 = 4 s. At 2.5 s the first action is over and the second is 1.5 s into
// its 3, so it is shown 0.5. At 4 s it is shown 1 and stopped.
TEST_F(ActionTiming, SequenceGivesEachActionItsShareOfTheTime) {
    Sequence* sequence =
        Sequence::create(Probe::create(1.0f, "a", &journal), Probe::create(3.0f, "b", &journal), nullptr);
    EXPECT_EQ(sequence->getDuration(), 4.0f);
    EXPECT_EQ(run(sequence, {0.0f}), (Journal{"a start", "a 0"}));
    EXPECT_EQ(run(sequence, {0.0f, 0.5f}), (Journal{"a 0.5"}));
    EXPECT_EQ(run(sequence, {0.0f, 0.5f, 2.0f}), (Journal{"a 1", "a stop", "b start", "b 0.5"}));
    EXPECT_EQ(run(sequence, {0.0f, 2.5f, 1.5f}), (Journal{"b 1", "b stop"}));
    EXPECT_TRUE(sequence->isDone());
}

// One 5 s step passes the whole 1 s sequence. Each child is still shown its end and stopped, in
// order, so no final state is lost on a slow frame.
TEST_F(ActionTiming, SequenceEndsTheFirstBeforeStartingTheSecondWhenOneStepSpansBoth) {
    Sequence* sequence = Sequence::create({Probe::create(0.5f, "a", &journal), Probe::create(0.5f, "b", &journal)});
    EXPECT_EQ(run(sequence, {0.0f, 5.0f}), (Journal{"a 1", "a stop", "b start", "b 1", "b stop"}));
}

TEST_F(ActionTiming, InstantActionsInASequenceFireExactlyOnceWhenTheirTurnComes) {
    int first = 0, last = 0;
    Sequence* sequence = Sequence::create(CallFunc::create([&] { ++first; }), DelayTime::create(1.0f),
                                          CallFunc::create([&] { ++last; }), nullptr);
    sequence->startWithTarget(target);
    // This step shows the start and uses no time; its 0.25 s does not count towards the delay.
    sequence->step(0.25f);
    EXPECT_EQ(first, 1) << "a leading instant fires on the first step";
    struct Expect { float dt; int last; };
    // The steps reach 0.25, 0.75 and 1.0 s, so the closing call may fire on the third and not
    // before. The leading one must stay at one call throughout.
    for (const Expect& e : {Expect{0.25f, 0}, Expect{0.5f, 0}, Expect{0.25f, 1}}) {
        sequence->step(e.dt);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, e.last);
    }
    EXPECT_TRUE(sequence->isDone());
}

// The total duration is 0, so a single step has to fire both calls and finish.
TEST_F(ActionTiming, SequenceOfInstantsAloneTakesNoTime) {
    int calls = 0;
    Sequence* sequence = Sequence::create(CallFunc::create([&] { ++calls; }), CallFunc::create([&] { ++calls; }),
                                          nullptr);
    sequence->startWithTarget(target);
    sequence->step(1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(sequence->isDone());
}

// The null ends the argument list even with an action behind it; that action is neither kept nor
// counted in the duration.
TEST_F(ActionTiming, SequenceCreateStopsAtTheTerminatingNull) {
    Sequence* sequence = Sequence::create(Probe::create(1.0f, "a", &journal), nullptr,
                                          Probe::create(1.0f, "b", &journal));
    EXPECT_EQ(sequence->getActions().size(), 1u);
    EXPECT_EQ(sequence->getDuration(), 1.0f);
}

// Each child is shown its share of its own duration: at 0.5 s that is 0.5 for the 1 s action and
// 0.25 for the 2 s one.
TEST_F(ActionTiming, SpawnLastsAsLongAsItsLongestActionAndEndsEachOnItsOwnTime) {
    Spawn* spawn = Spawn::create(Probe::create(1.0f, "a", &journal), Probe::create(2.0f, "b", &journal), nullptr);
    EXPECT_EQ(spawn->getDuration(), 2.0f);
    EXPECT_EQ(run(spawn, {0.0f}), (Journal{"a start", "a 0", "b start", "b 0"}));
    EXPECT_EQ(run(spawn, {0.0f, 0.5f}), (Journal{"a 0.5", "b 0.25"}));
    EXPECT_EQ(run(spawn, {0.0f, 0.5f, 1.0f}), (Journal{"a 1", "a stop", "b 0.75"}));
    // The shorter action ended in the earlier step that reached 1 s, so the last step holds no
    // entry for it.
    EXPECT_EQ(run(spawn, {0.0f, 1.0f, 0.5f, 0.5f}), (Journal{"b 1", "b stop"}));
    EXPECT_TRUE(spawn->isDone());
}

// A step to 1.5 s ends the first loop and passes the spare 0.5 s to the second, so no time is lost
// at the seam.
TEST_F(ActionTiming, RepeatCarriesLeftoverTimeIntoTheNextLoop) {
    Repeat* repeat = Repeat::create(Probe::create(1.0f, "a", &journal), 3);
    EXPECT_EQ(repeat->getDuration(), 3.0f);
    EXPECT_EQ(run(repeat, {0.0f, 1.5f}), (Journal{"a 1", "a stop", "a start", "a 0.5"}));
    // A step that overshoots the end finishes every remaining loop.
    EXPECT_EQ(run(repeat, {0.0f, 1.5f, 2.0f}), (Journal{"a 1", "a stop", "a start", "a 1", "a stop"}));
    EXPECT_TRUE(repeat->isDone());
}

// An instant action takes no time, so all the repeats happen within one step. Zero times is
// allowed: the action is done without a single call.
TEST_F(ActionTiming, RepeatRunsAnInstantActionTheGivenNumberOfTimes) {
    struct Case { unsigned int times; int calls; };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{4, 4}}) {
        int calls = 0;
        Repeat* repeat = Repeat::create(CallFunc::create([&] { ++calls; }), c.times);
        repeat->startWithTarget(target);
        repeat->step(1.0f / 60.0f);
        EXPECT_TRUE(repeat->isDone()) << c.times;
        EXPECT_EQ(calls, c.calls) << c.times;
    }
}

// 1.25 s in one step is one full loop and 0.25 s of the next. The child is stopped and started
// again between the two, as it would be with small steps.
TEST_F(ActionTiming, RepeatForeverNeverEndsAndCarriesLeftoverTime) {
    RepeatForever* forever = RepeatForever::create(Probe::create(1.0f, "a", &journal));
    EXPECT_EQ(run(forever, {0.0f}), (Journal{"a start", "a 0"}));
    EXPECT_EQ(run(forever, {0.0f, 1.25f}), (Journal{"a 1", "a stop", "a start", "a 0.25"}));
    // 2.25 seconds in one step: two loops end, the third is a quarter in.
    EXPECT_EQ(run(forever, {0.0f, 2.25f}),
              (Journal{"a 1", "a stop", "a start", "a 1", "a stop", "a start", "a 0.25"}));
    EXPECT_FALSE(forever->isDone());
}

// The first step uses no time, so the steps stand at 0, 0.5, 1.0 and 3.0 s. Loops begin at 0, 1, 2
// and 3 s, which makes four calls; the loop that begins exactly at 3 s fires within that same
// step.
TEST_F(ActionTiming, RepeatForeverFiresACallPerLoop) {
    int calls = 0;
    RepeatForever* forever =
        RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1.0f), nullptr));
    forever->startWithTarget(target);
    forever->step(0.5f);
    EXPECT_EQ(calls, 1);
    forever->step(0.5f);
    EXPECT_EQ(calls, 1);
    forever->step(0.5f);  // 1.0 s: the second loop begins
    EXPECT_EQ(calls, 2);
    forever->step(2.0f);  // 3.0 s: the third and fourth
    EXPECT_EQ(calls, 4);
}

// A loop of zero length uses up none of the step's time, so carrying the leftover over would go on
// forever. One loop per step is the rule here, hence three calls for three steps.
TEST_F(ActionTiming, RepeatForeverOfAnInstantLoopsOncePerStepInsteadOfSpinning) {
    int calls = 0;
    RepeatForever* forever = RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })}));
    forever->startWithTarget(target);
    for (int i = 0; i < 3; ++i) forever->step(1.0f);
    EXPECT_EQ(calls, 3);
}

// The first run stops at 1.5 s, with the second child half done. The new start has to go back to
// the first child and time 0.
TEST_F(ActionTiming, RestartingACompositeStartsItFromTheBeginning) {
    Sequence* sequence = Sequence::create({Probe::create(1.0f, "a", &journal), Probe::create(1.0f, "b", &journal)});
    run(sequence, {0.0f, 1.5f});
    EXPECT_EQ(run(sequence, {0.0f}), (Journal{"a start", "a 0"}));
}

TEST_F(ActionTiming, CloneIsAFreshCopyWithTheSameTiming) {
    Sequence* sequence = Sequence::create({Probe::create(1.0f, "a", &journal), Probe::create(2.0f, "b", &journal)});
    // Takes the original to 2 s, halfway through its second child, before it is cloned.
    run(sequence, {0.0f, 2.0f});
    Sequence* copy = sequence->clone();
    EXPECT_NE(copy, sequence);
    EXPECT_EQ(copy->getDuration(), 3.0f);
    // The copy goes through the end of its first child by itself, which shows that it took over no
    // progress from the original.
    EXPECT_EQ(run(copy, {0.0f, 2.0f}), (Journal{"a 1", "a stop", "b start", "b 0.5"}));
}

// Both the order and the children are reversed: the 2 s action now comes first, so 2.5 s is 0.5 s
// into the 1 s one.
TEST_F(ActionTiming, ReversedSequenceRunsTheReversedActionsBackwards) {
    Sequence* sequence = Sequence::create({Probe::create(1.0f, "a", &journal), Probe::create(2.0f, "b", &journal)});
    Sequence* reversed = sequence->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(run(reversed, {0.0f, 2.5f}), (Journal{"b' 1", "b' stop", "a' start", "a' 0.5"}));
}

// MoveBy can be reversed and MoveTo cannot. One such part is enough to make the reverse of the
// whole composite nullptr, so callers have to check for it.
TEST_F(ActionTiming, ReverseOfACompositeIsNullWhenAPartHasNone) {
    auto parts = [] { return std::vector<FiniteTimeAction*>{MoveBy::create(1.0f, {1, 0}), MoveTo::create(1.0f, {5, 5})}; };
    EXPECT_EQ(Sequence::createWithArray(parts())->reverse(), nullptr);
    EXPECT_EQ(Spawn::createWithArray(parts())->reverse(), nullptr);
    EXPECT_EQ(Repeat::create(MoveTo::create(1.0f, {5, 5}), 2)->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(MoveTo::create(1.0f, {5, 5}))->reverse(), nullptr);
}

// The 1 s action waits 1 s in the reversed spawn, so that both end at 2 s. At 0.5 s just the
// longer one has entries; at 1.5 s the shorter one starts and is already half done.
TEST_F(ActionTiming, ReversedSpawnEndsAllItsActionsTogether) {
    Spawn* reversed =
        Spawn::create({Probe::create(1.0f, "a", &journal), Probe::create(2.0f, "b", &journal)})->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getDuration(), 2.0f);
    // The shorter action started first in the original, so it runs last now.
    EXPECT_EQ(run(reversed, {0.0f, 0.5f}), (Journal{"b' 0.25"}));
    EXPECT_EQ(run(reversed, {0.0f, 1.5f}), (Journal{"a' start", "a' 0.5", "b' 0.75"}));
}

TEST_F(ActionTiming, CompositesRefuseNullPartsWithALogLine) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    // A spawn leaves out the null part and keeps the others, while the repeats above have nothing
    // left to run and give nullptr.
    Spawn* spawn = Spawn::createWithArray(std::vector<FiniteTimeAction*>{nullptr, DelayTime::create(1.0f)});
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getActions().size(), 1u);
    EXPECT_EQ(logs.count("null"), 1);
    EXPECT_TRUE(logs.contains("Repeat"));
}

// An endless part has no duration to add up. Sequence and Spawn leave it out, even if that leaves
// a Spawn empty, and Repeat gives nullptr; each of the three refusals logs a line.
TEST_F(ActionTiming, EndlessActionsCannotBePartsOfTimedOnes) {
    testsupport::LogCapture logs;
    auto endless = [] { return RepeatForever::create(DelayTime::create(1.0f)); };
    Sequence* sequence = Sequence::create(endless(), DelayTime::create(2.0f), nullptr);
    EXPECT_EQ(sequence->getActions().size(), 1u);
    EXPECT_EQ(sequence->getDuration(), 2.0f);
    EXPECT_EQ(Spawn::create({endless()})->getActions().size(), 0u);
    EXPECT_EQ(Repeat::create(endless(), 3), nullptr);
    EXPECT_EQ(logs.count("never ends"), 3);
}

}  // namespace
