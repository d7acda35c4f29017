// The bridge against a real Java VM whose host activity lacks the game's
// methods: every call is a silent no-op and the game goes on.
#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "NativeJava.h"
#include "engine/platform/HostServices.h"

namespace {

// Calls the bridge while the loaded host class has no method that matches, then checks that no
// Java exception is pending, that the host's counter is still 0 and that the desktop recorder
// stayed empty. The VM is shared by the suite. SetUp installs a new recorder for each test, and
// TearDown removes it before the fixture that owns it is destroyed.
class HostWithoutMethods : public ::testing::Test {
protected:
    static void SetUpTestSuite() { env = startEmbeddedJvm(BRAMBLEWAY_JNI_BARE_CLASSES); }

    void SetUp() override {
        ASSERT_NE(env, nullptr) << "the Java VM did not start";
        host = env->FindClass(NativeJava::kHostClass);
        ASSERT_NE(host, nullptr) << "the test host class was not built";
        engine::HostServices::setInstance(&desktop);
    }

    void TearDown() override {
        engine::HostServices::setInstance(nullptr);
        if (host) env->DeleteLocalRef(host);
    }

    static JNIEnv* env;
    jclass host = nullptr;
    engine::RecordingHostServices desktop;
};

JNIEnv* HostWithoutMethods::env = nullptr;

TEST_F(HostWithoutMethods, OpenURLWithAMethodOfAnotherSignatureDoesNothing) {
    NativeJava::getInstance()->openURL("https://example.com/");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(env->GetStaticIntField(host, env->GetStaticFieldID(host, "calls", "I")), 0);
    EXPECT_TRUE(desktop.calls().empty()) << "a Java host that cannot answer is not replaced by another";
}

TEST_F(HostWithoutMethods, AnalyticsWithoutItsMethodDoesNothing) {
    NativeJava::analytics("Story", "Click_Skip_Story");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(desktop.calls().empty());
}

TEST_F(HostWithoutMethods, TheVmStaysUsableAfterFailedLookups) {
    // A failed method lookup leaves a Java exception pending, and FindClass below may not be
    // called with one pending, so each round must clear its own.
    for (int i = 0; i < 100; ++i) NativeJava::analytics("World", "Click_World_1");
    jclass string = env->FindClass("java/lang/String");
    EXPECT_NE(string, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    if (string) env->DeleteLocalRef(string);
}

}  // namespace
