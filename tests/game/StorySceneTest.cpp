// The story before the map: its pictures on their timeline, the map at
// 20 seconds, and the skip button acting once.
#include "StoryScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BramblewayMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/ScreenFixture.h"

namespace {

class Story : public testsupport::ScreenFixture {
protected:
    StoryScene* showStory() {
        story = StoryScene::create();
        showOnNewScene(story);
        return story;
    }
    int skipReports() {
        int reports = 0;
        for (const std::string& call : sandbox().host.calls()) reports += call == "analytics Story Click_Skip_Story";
        return reports;
    }
    StoryScene* story = nullptr;
};

TEST_F(Story, APictureEveryFiveSecondsTheTextOnlyOnTheThirdAndTheMapAtTwenty) {
    showStory();
    story->retain();  // looked at after the map has replaced it
    struct Moment {
        float at;
        const char* picture;
        bool overlay;
    } moments[] = {{0.5f, "story_0.png", false}, {5.5f, "story_1.png", false}, {10.5f, "story_2.png", true},
                   {15.5f, "story_3.png", false}};
    float now = 0;
    for (const Moment& m : moments) {
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(story->GetPicture()->getResourceName(), m.picture) << m.at;
        EXPECT_EQ(story->GetOverlay()->isVisible(), m.overlay) << m.at;
        EXPECT_EQ(dynamic_cast<BramblewayMap*>(runningScreen()), nullptr) << m.at;
    }
    stepSeconds(20.0f - now + 1.5f);  // the last change, then the fade
    EXPECT_NE(dynamic_cast<BramblewayMap*>(runningScreen()), nullptr);
    EXPECT_EQ(skipReports(), 0);
    story->release();
}

TEST_F(Story, SkippingAtTwelveSecondsGoesToTheMapAtOnceAndReportsOnce) {
    showStory();
    stepSeconds(12.0f);
    engine::MenuItem* skip = button(story, "btn_ignore_story.png");
    ASSERT_NE(skip, nullptr);
    story->selectButtonSkip(skip);
    story->selectButtonSkip(skip);  // a second press before the fade ends
    EXPECT_EQ(skipReports(), 1);
    stepSeconds(1.5f);
    EXPECT_NE(dynamic_cast<BramblewayMap*>(runningScreen()), nullptr);
}

}  // namespace
