// The bridge against a real Java VM whose host activity has both methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "NativeJava.h"
#include "engine/platform/HostServices.h"

namespace {

// Sends calls through NativeJava into a running VM and reads back what the host class stored in
// its static fields. The VM outlives each test, so SetUp resets those fields and installs a new
// desktop recorder. Reads go through the fixture's own env and not through the bridge, so they
// still work while the bridge has no VM.
class JavaHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { env = startEmbeddedJvm(BRAMBLEWAY_JNI_HOST_CLASSES); }

    void SetUp() override {
        ASSERT_NE(env, nullptr) << "the Java VM did not start";
        host = env->FindClass(NativeJava::kHostClass);
        ASSERT_NE(host, nullptr) << "the test host class was not built";
        env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "reset", "()V"));
        engine::HostServices::setInstance(&desktop);
    }

    void TearDown() override {
        engine::HostServices::setInstance(nullptr);
        if (host) env->DeleteLocalRef(host);
    }

    int intField(const char* name) { return env->GetStaticIntField(host, env->GetStaticFieldID(host, name, "I")); }

    // Deletes the local reference it gets, so reading a text leaves nothing behind that keeps the
    // Java string alive.
    std::u16string textField(const char* name) {
        jfieldID id = env->GetStaticFieldID(host, name, "Ljava/lang/String;");
        auto s = static_cast<jstring>(env->GetStaticObjectField(host, id));
        std::u16string text = javaText(env, s);
        if (s) env->DeleteLocalRef(s);
        return text;
    }

    static JNIEnv* env;
    jclass host = nullptr;
    engine::RecordingHostServices desktop;
};

JNIEnv* JavaHost::env = nullptr;

TEST_F(JavaHost, OpenURLCallsTheHostWithTheAddress) {
    NativeJava::getInstance()->openURL("https://example.com/store?id=halvekin.brambleway");
    EXPECT_EQ(intField("openUrlCalls"), 1);
    EXPECT_EQ(textField("lastUrl"), u"https://example.com/store?id=halvekin.brambleway");
    EXPECT_TRUE(desktop.calls().empty()) << "with a Java host the desktop services are not used";
}

TEST_F(JavaHost, AnalyticsCallsTheHostWithCategoryThenLabel) {
    NativeJava::analytics("Level", "Click_World_2_Level_5");
    NativeJava::analytics("MainGame", "Click_Pause");
    EXPECT_EQ(intField("analyticsCalls"), 2);
    EXPECT_EQ(textField("lastCategory"), u"MainGame");
    EXPECT_EQ(textField("lastLabel"), u"Click_Pause");
    EXPECT_TRUE(desktop.calls().empty());
}

TEST_F(JavaHost, TextsArriveAsTheSameCharacters) {
    struct Row {
        std::string utf8;
        std::u16string java;
    };
    // The bytes f0 9f 98 80 must arrive as a surrogate pair. A cut sequence such as e2 82 gives
    // one U+FFFD, while c0 af gives two, because c0 can start no character and af is then a stray
    // continuation byte.
    const Row rows[] = {
        {"plain", u"plain"},
        {"", u""},
        {"caf\xc3\xa9 \xe2\x82\xac", u"caf\u00e9 \u20ac"},
        {"smile \xf0\x9f\x98\x80", u"smile \U0001F600"},
        {"broken \xff end", u"broken \uFFFD end"},
        {"cut \xe2\x82", u"cut \uFFFD"},
        {"overlong \xc0\xaf", u"overlong \uFFFD\uFFFD"},
    };
    for (const Row& row : rows) {
        NativeJava::analytics("World", row.utf8.c_str());
        EXPECT_EQ(textField("lastLabel"), row.java) << row.utf8;
    }
}

TEST_F(JavaHost, AnExceptionThrownByTheHostIsClearedAndTheGameGoesOn) {
    NativeJava::analytics("Story", "Throw");
    EXPECT_FALSE(env->ExceptionCheck());
    NativeJava::analytics("Story", "Click_Skip_Story");
    // The count of 2 includes the call that threw.
    EXPECT_EQ(intField("analyticsCalls"), 2);
    EXPECT_EQ(textField("lastLabel"), u"Click_Skip_Story");
}

TEST_F(JavaHost, TheStringsMadeForACallAreReleasedAfterIt) {
    NativeJava::getInstance()->openURL("https://example.com/released");
    ASSERT_EQ(textField("lastUrl"), u"https://example.com/released");
    jmethodID check = env->GetStaticMethodID(host, "lastUrlStillReferenced", "()Z");
    EXPECT_FALSE(env->CallStaticBooleanMethod(host, check)) << "a local reference to the address was kept";
}

TEST_F(JavaHost, ManyCallsKeepWorking) {
    // This thread has no Java frame that would free local references on return, so any left by a
    // call would pile up 5000 times.
    for (int i = 0; i < 5000; ++i) NativeJava::analytics("World", "Click_World_1");
    EXPECT_EQ(intField("analyticsCalls"), 5000);
}

TEST_F(JavaHost, AClassThatDoesNotExistIsASilentNoOp) {
    EXPECT_FALSE(JniBridge::callStaticVoidMethod("halvekin/brambleway/NoSuchActivity", "nativeOpenUrl",
                                                 NativeJava::kOpenUrlSignature, {"https://example.com/"}));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(intField("openUrlCalls"), 0);
}

TEST_F(JavaHost, LoadingTheLibraryIntoAVmAttachesTheBridge) {
    JavaVM* vm = JniBridge::getJavaVM();
    ASSERT_NE(vm, nullptr);
    // The bridge's VM pointer is process-wide. It has to be restored below, because
    // startEmbeddedJvm attaches the VM only when it creates it and later tests would find none.
    JniBridge::attachJavaVM(nullptr);
    NativeJava::analytics("World", "Click_World_1");
    EXPECT_EQ(intField("analyticsCalls"), 0) << "without a VM nothing reaches Java";
    EXPECT_EQ(desktop.calls().size(), 1u) << "the desktop services answer instead";
    // Puts the VM back. The checks since the detach are non-fatal, so a failure among them cannot
    // skip this line.
    EXPECT_GE(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(JniBridge::getJavaVM(), vm);
    NativeJava::analytics("World", "Click_World_1");
    EXPECT_EQ(intField("analyticsCalls"), 1);
}

}  // namespace
