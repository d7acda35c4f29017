// Fails any test during which the game asks for a sprite frame that no loaded
// atlas holds: the pack's catalogue and the code must agree on every name.
//
// The guard is the default log sink of every test program. A test that wants
// to see a missing frame on purpose captures the log (LogCapture replaces the
// sink while it lives), so only unexpected misses count.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Log.h"

namespace {

constexpr const char* kMissingFrame = "Invalid spriteFrameName:";

class MissingFrameGuard : public ::testing::Environment {
public:
    void SetUp() override {
        engine::setLogSink([](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            if (line.rfind(kMissingFrame, 0) == 0) {
                ADD_FAILURE() << "the game asked for a sprite frame no loaded atlas holds: " << line;
            }
        });
    }
    void TearDown() override { engine::setLogSink({}); }
};

const ::testing::Environment* const kGuard = ::testing::AddGlobalTestEnvironment(new MissingFrameGuard);

}  // namespace
