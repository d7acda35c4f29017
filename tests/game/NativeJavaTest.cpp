/*
 * Checks that NativeJava hands out one shared instance, and that its calls reach the host services
 * of a SavedDataSandbox in the order they were made.
 */
#include "NativeJava.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SavedDataSandbox.h"

namespace {

using Calls = std::vector<std::string>;

TEST(NativeJava, IsOneInstanceThatShowsEnglishCaptions) {
    EXPECT_EQ(NativeJava::getInstance(), NativeJava::getInstance());
    EXPECT_TRUE(NativeJava::getInstance()->getEN());
}

TEST(NativeJava, WithoutAJavaHostGoesToTheInstalledHostServices) {
    SavedDataSandbox sandbox;
    NativeJava::getInstance()->openURL("https://example.com/more-games");
    NativeJava::analytics("Story", "Click_Skip_Story");
    EXPECT_EQ(sandbox.host.calls(),
              (Calls{"openURL https://example.com/more-games", "analytics Story Click_Skip_Story"}));
}

TEST(NativeJava, NullTextsAreSentEmpty) {
    SavedDataSandbox sandbox;
    NativeJava::getInstance()->openURL(nullptr);
    NativeJava::analytics(nullptr, nullptr);
    // The log puts a space before each text, so two empty ones leave two spaces after the name.
    EXPECT_EQ(sandbox.host.calls(), (Calls{"openURL ", "analytics  "}));
}

}  // namespace
