// The level checker against a clean level broken one rule at a time, its
// output format, the check-level program's exit status, and every shipped
// level.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "levelcheck/LevelCheck.h"

#ifdef BRAMBLEWAY_LEVEL_SOURCES
#include "LevelBuilder.h"
#endif

namespace {

using levelcheck::Finding;
using levelcheck::Severity;

namespace fs = std::filesystem;

// The map loader autoreleases its groups and no director drains them here.
class DrainAutoreleasePool : public ::testing::Environment {
public:
    // Runs once, after the last test. The tests that load many shipped maps therefore also clear
    // the pool after each file.
    void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }
};
// The initializer registers the environment before main runs. GoogleTest owns the object and
// deletes it, so nothing here may.
const auto* const kDrainPool = ::testing::AddGlobalTestEnvironment(new DrainAutoreleasePool);

// The clean map is read under the tutorial's file name, so that its
// "TutorialPoint" group counts.
const char* const kTutorialFile = "World/World_1/level_0_1.tmx";

// Binary mode keeps the bytes as they are on disk, which the exact text edits below depend on. A
// file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the fixture again on each call, so every test edits its own copy.
std::string cleanLevel() { return readFile(fs::path(BRAMBLEWAY_FIXTURES) / "levelcheck" / "clean.tmx"); }

// Builds the text shown when a check fails. The word map stands where a file name would go, and an
// empty list still gives a line, so the failure output says outright that nothing was found.
std::string describe(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& finding : findings) out += "  " + levelcheck::formatFinding("map", finding) + "\n";
    return out.empty() ? "  (no findings)\n" : out;
}

// Replaces the one occurrence of `from`; an edit that matches nothing or more
// than once would test a different map than its case says.
bool applyEdit(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // The second search starts one character after the first match, not after its end, so
    // overlapping matches count as repeats too: "aa" in "aaa" is refused. On refusal the text is
    // left unchanged.
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// The other tests build on this one: as the unedited map gives no findings, whatever a test finds
// after an edit comes from that edit.
TEST(LevelCheck, theCleanLevelHasNoFinding) {
    const std::vector<Finding> findings = levelcheck::checkLevelText(cleanLevel(), kTutorialFile);
    EXPECT_TRUE(findings.empty()) << describe(findings);
}

// One row of the table: how to break the clean map, and the finding that must follow. Group and
// object are compared whole, the message only by a part of it, so the rest of a message can be
// reworded freely.
struct BrokenRule {
    const char* name;
    // Applied in order, each to the result of the one before. An empty list leaves the map clean,
    // for a rule that is broken by the file name alone.
    std::vector<std::pair<std::string, std::string>> edits;  // (text in the clean map, replacement)
    Severity severity;
    // Empty when the finding concerns the map as a whole.
    const char* group;
    // The object's name, or # and its id when it has none, as in #9. Empty when the finding is
    // about a group or the map.
    const char* object;
    const char* messagePart;
    // Rows that leave this out are checked as the tutorial level. Under another world's name the
    // clean map would bring an extra finding about its tutorial steps.
    const char* fileName = kTutorialFile;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenRule. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const BrokenRule& rule, std::ostream* out) { *out << rule.name; }

// Each text to replace must occur exactly once in clean.tmx. A change to that file which repeats
// or rewords one of them makes the row fail at its edit, before anything is checked. A row has two
// edits where one would not break the rule: the clean map has ICON_WALK 2 and ICON_JUMP 1, so both
// must become 0 before every icon count is 0.
const std::vector<BrokenRule>& brokenRules() {
    // Numbers are picked to cross one limit at a time. The clean outline 0,0 0,-100 800,-100 800,0
    // runs bottom-left, top-left, top-right, bottom-right, and messages count its points from 0. A
    // left side leaning 0.4 pixels passes and one leaning 3 is an error. Enemy #9 stands at 1500
    // and patrols 1350 to 1850.25 on ground from 1300 to 1900: a left limit of 1950 swaps the
    // limits, 1250 overhangs the ground, and moving the enemy to 1900 puts it outside its range.
    static const std::vector<BrokenRule> rules = {
        // Errors: the level cannot play as drawn.
        {"missing begin point", {{R"(<object id="1" name="BeginPoint" x="200" y="1200"><point/></object>)", ""}},
         Severity::ERROR, "Point", "BeginPoint", "begin point"},
        {"missing end point", {{R"(<object id="2" name="EndPoint" x="1800" y="1100"><point/></object>)", ""}},
         Severity::ERROR, "Point", "EndPoint", "end point"},
        {"no point group", {{R"(name="Point">)", R"(name="Points">)"}}, Severity::ERROR, "Point", "", "no \"Point\" group"},
        {"outline drawn bottom-left, bottom-right, top-right, top-left",
         {{"0,0 0,-100 800,-100 800,0", "0,0 800,0 800,-100 0,-100"}}, Severity::ERROR, "Platforms", "1", "point 1"},
        {"outline starting at the top-left corner", {{"0,0 0,-100 800,-100 800,0", "0,-100 800,-100 800,0 0,0"}},
         Severity::ERROR, "Platforms", "1", "point 0"},
        {"outline with five points", {{"0,0 0,-100 800,-100 800,0", "0,0 0,-100 400,-120 800,-100 800,0"}},
         Severity::ERROR, "Platforms", "1", "5 points"},
        {"outline whose top-right corner is left of the top-left one",
         {{"0,0 0,-100 800,-100 800,0", "0,0 0,-100 -800,-100 -800,0"}}, Severity::ERROR, "Platforms", "1", "point 2"},
        {"outline whose last corner leaves the bottom line", {{"400,-160 400,0", "400,-160 400,-20"}}, Severity::ERROR,
         "Platforms", "2", "point 3"},
        {"outline whose left side leans by more than a pixel", {{"0,0 0.4,-100 400,-160", "0,0 3,-100 400,-160"}},
         Severity::ERROR, "Platforms", "2", "point 1"},
        {"piece drawn as a rectangle", {{R"(<polygon points="0,0 0,-200 600,-200 600,0"/>)", ""}}, Severity::ERROR,
         "PlatformsCanDig", "4", "0 points"},
        {"unknown enemy type", {{R"(name="Type" type="int" value="1")", R"(name="Type" type="int" value="13")"}},
         Severity::ERROR, "EnemyPoint", "wolf", "unknown enemy type 13"},
        {"enemy without a type", {{R"(<property name="Type" type="int" value="1"/>)", ""}}, Severity::ERROR,
         "EnemyPoint", "wolf", "no \"Type\""},
        {"enemy typed by its Tiled class instead of the property",
         {{R"(<property name="Type" type="int" value="1"/>)", ""}, {R"(name="wolf" x="500")", R"(name="wolf" class="1" x="500")"}},
         Severity::ERROR, "EnemyPoint", "wolf", "the Tiled class \"1\" is not read"},
        {"unknown obstacle type", {{R"(value="-100")", R"(value="-800")"}}, Severity::ERROR, "Obstacle", "mine",
         "unknown obstacle type -800"},
        {"walking enemy without a left limit", {{R"(<property name="LeftLimit" type="float" value="150.5"/>)", ""}},
         Severity::ERROR, "EnemyPoint", "wolf", "\"LeftLimit\""},
        {"unnamed walking enemy without a right limit", {{R"(<property name="RightLimit" value="1850.25"/>)", ""}},
         Severity::ERROR, "EnemyPoint", "#9", "\"RightLimit\""},
        {"enemy type declared float", {{R"(name="Type" type="int" value="1")", R"(name="Type" type="float" value="1")"}},
         Severity::ERROR, "EnemyPoint", "wolf", "declared float"},
        {"enemy type declared string",
         {{R"(name="Type" type="int" value="1")", R"(name="Type" type="string" value="1")"}}, Severity::ERROR,
         "EnemyPoint", "wolf", "declared string"},
        {"dig flag declared int", {{R"(name="CanDig" type="bool" value="true")", R"(name="CanDig" type="int" value="1")"}},
         Severity::ERROR, "PlatformsCanDig", "4", "declared int"},
        {"gun angle declared bool", {{R"(name="Degree" type="float" value="-45.5")", R"(name="Degree" type="bool" value="true")"}},
         Severity::ERROR, "Obstacle", "gun", "declared bool"},
        {"time limit in words", {{R"(name="LimitTime" type="int" value="60")", R"(name="LimitTime" value="ten")"}},
         Severity::ERROR, "GlobalProperties", "", "\"ten\""},
        {"untyped count with trailing letters", {{R"(name="ICON_JUMP" value="1")", R"(name="ICON_JUMP" value="1x")"}},
         Severity::ERROR, "GlobalProperties", "", "\"1x\""},
        {"decimal in an untyped whole-number property", {{R"(name="Type" value="6")", R"(name="Type" value="6.5")"}},
         Severity::ERROR, "EnemyPoint", "archer", "\"6.5\""},
        {"typed count holding text", {{R"(name="ICON_WALK" type="int" value="2")", R"(name="ICON_WALK" type="int" value="two")"}},
         Severity::ERROR, "GlobalProperties", "", "holds \"two\""},
        {"every icon count 0",
         {{R"(name="ICON_WALK" type="int" value="2")", R"(name="ICON_WALK" type="int" value="0")"},
          {R"(name="ICON_JUMP" value="1")", R"(name="ICON_JUMP" value="0")"}},
         Severity::ERROR, "GlobalProperties", "", "every icon count is 0"},
        {"tutorial step of an unknown kind", {{R"(<property name="Type" type="int" value="4"/>)", R"(<property name="Type" type="int" value="3"/>)"}},
         Severity::ERROR, "TutorialPoint", "place", "step type 3"},
        {"text that is not a map", {{"<map ", "<mop "}}, Severity::ERROR, "", "", "not a usable map"},
        {"goal inside solid ground", {{R"(name="EndPoint" x="1800" y="1100")", R"(name="EndPoint" x="500" y="1250")"}},
         Severity::ERROR, "Point", "EndPoint", "cannot stand there"},

        // Warnings: the level plays, but not as it looks.
        {"goal outside the map", {{R"(name="EndPoint" x="1800")", R"(name="EndPoint" x="2300")"}}, Severity::WARNING,
         "Point", "EndPoint", "cannot be reached"},
        {"goal on the start", {{R"(name="EndPoint" x="1800" y="1100")", R"(name="EndPoint" x="200" y="1200")"}},
         Severity::WARNING, "Point", "EndPoint", "won at once"},
        {"goal a step from the start", {{R"(name="EndPoint" x="1800" y="1100")", R"(name="EndPoint" x="212" y="1190")"}},
         Severity::WARNING, "Point", "EndPoint", "won at once"},
        {"more icons than a dock holds",
         {{R"(name="ICON_WALK" type="int" value="2")", R"(name="ICON_WALK" type="int" value="2147483647")"}},
         Severity::WARNING, "GlobalProperties", "", "at most 99"},
        {"map narrower than its extended width",
         {{R"(name="ExtendWidth" type="int" value="0")", R"(name="ExtendWidth" type="int" value="512")"}},
         Severity::WARNING, "", "", "2560 x 1536"},
        {"no read as a flag", {{R"(name="DirectionToRight" value="0")", R"(name="DirectionToRight" value="no")"}},
         Severity::WARNING, "EnemyPoint", "archer", "reads as true"},
        {"patrol limits swapped", {{R"(value="1350")", R"(value="1950")"}}, Severity::WARNING, "EnemyPoint", "#9",
         "right of"},
        {"enemy outside its patrol range", {{R"(<object id="9" x="1500")", R"(<object id="9" x="1900")"}},
         Severity::WARNING, "EnemyPoint", "#9", "outside its patrol range"},
        {"misspelt property",
         {{R"(<property name="DirectionToRight" value="0"/>)", R"(<property name="DirectionToRigth" value="0"/>)"}},
         Severity::WARNING, "EnemyPoint", "archer", "\"DirectionToRigth\" is not read"},
        {"teleport without its second gate", {{R"(<property name="Part2PosX" type="float" value="1600"/>)", ""}},
         Severity::WARNING, "Obstacle", "teleport", "\"Part2PosX\""},
        {"teleport symbol out of range", {{R"(name="Symbol" type="int" value="2")", R"(name="Symbol" type="int" value="3")"}},
         Severity::WARNING, "Obstacle", "teleport", "\"Symbol\" is 3"},
        {"falling piece in the diggable group",
         {{R"(<property name="CanDig" type="bool" value="true"/>)",
           R"(<property name="CanDig" type="bool" value="true"/><property name="CanMove" type="bool" value="true"/><property name="Image" type="int" value="2"/>)"}},
         Severity::WARNING, "PlatformsCanDig", "4", "never pinned"},
        {"falling-only property on a fixed piece",
         {{R"(<property name="Degree" type="int" value="0"/>)", R"(<property name="UpDown" type="bool" value="true"/>)"}},
         Severity::WARNING, "Platforms", "1", "\"UpDown\" is read only when \"CanMove\""},
        {"falling piece without a picture", {{R"(<property name="Image" type="int" value="1"/>)", ""}}, Severity::WARNING,
         "Platforms", "3", "\"Image\""},
        {"piece named by a word", {{R"(name="2" x="900")", R"(name="slope" x="900")"}}, Severity::WARNING, "Platforms",
         "slope", "reads this one as 0"},
        {"tutorial steps outside the tutorial", {}, Severity::WARNING, "TutorialPoint", "", "ignored",
         "World/World_1/level_1_3.tmx"},
        {"goal inside diggable ground", {{R"(name="EndPoint" x="1800" y="1100")", R"(name="EndPoint" x="1500" y="1400")"}},
         Severity::WARNING, "Point", "EndPoint", "only by digging"},
        {"patrol overhanging the ground's right end", {{R"(name="RightLimit" type="int" value="850")", R"(name="RightLimit" type="int" value="1400")"}},
         Severity::WARNING, "EnemyPoint", "wolf", "overhangs the ground it walks on (100 to 1300)"},
        {"patrol overhanging the ground's left end", {{R"(value="1350")", R"(value="1250")"}}, Severity::WARNING,
         "EnemyPoint", "#9", "overhangs the ground it walks on (1300 to 1900)"},
        {"door outside the map", {{R"(name="DoorPosX" type="float" value="1200")", R"(name="DoorPosX" type="float" value="2600")"}},
         Severity::WARNING, "Obstacle", "door", "its door at (2600, 300) lies outside the map"},
        {"teleport's second gate below the map", {{R"(name="Part2PosY" type="float" value="500")", R"(name="Part2PosY" type="float" value="-40")"}},
         Severity::WARNING, "Obstacle", "teleport", "its second gate at (1600, -40) lies outside the map"},
        {"teleport's gates on one spot",
         {{R"(name="Part2PosX" type="float" value="1600")", R"(name="Part2PosX" type="float" value="1010")"},
          {R"(name="Part2PosY" type="float" value="500")", R"(name="Part2PosY" type="float" value="345")"}},
         Severity::WARNING, "Obstacle", "teleport", "within 50 pixels of the first"},
        {"trap outside the map", {{R"(name="mine" x="300")", R"(name="mine" x="-50")"}}, Severity::WARNING, "Obstacle",
         "mine", "Mine lies outside the map"},
        {"gun turned more than a full turn", {{R"(name="Degree" type="float" value="-45.5")", R"(name="Degree" type="float" value="400")"}},
         Severity::WARNING, "Obstacle", "gun", "more than a full turn"},
        {"spear pit without a width", {{R"(name="TrapWidth" type="float" value="120")", R"(name="TrapWidth" type="float" value="0")"}},
         Severity::WARNING, "Obstacle", "spears", "\"TrapWidth\" should be above 0"},
        {"start corner far from the hero",
         {{R"(name="STARTPOSITION" type="int" value="2")", R"(name="STARTPOSITION" type="int" value="5")"}},
         Severity::WARNING, "Point", "BeginPoint", "does not show the hero at the start on 5:4, 4:3, 16:9, 19.5:9"},
    };
    return rules;
}

// Holds no state; each row of brokenRules() reaches the test body through GetParam().
class LevelCheckRule : public ::testing::TestWithParam<BrokenRule> {};

// Each broken rule is reported once, on the object that breaks it, with the
// right severity; nothing else in the level is blamed for it.
TEST_P(LevelCheckRule, isReportedOnTheObjectThatBreaksIt) {
    const BrokenRule& rule = GetParam();
    std::string text = cleanLevel();
    // A fatal check, since a map with only some of its edits would be judged against a finding it
    // was never meant to give.
    for (const auto& [from, to] : rule.edits) ASSERT_TRUE(applyEdit(text, from, to)) << "edit not found once: " << from;

    const std::vector<Finding> findings = levelcheck::checkLevelText(text, rule.fileName);
    size_t matches = 0;
    // Every finding, matching or not, has to name the expected group and object. Further findings
    // with another text are accepted on that same object. An empty list passes the loop but then
    // fails on the count of matches.
    for (const Finding& finding : findings) {
        EXPECT_EQ(finding.group, rule.group) << describe(findings);
        EXPECT_EQ(finding.object, rule.object) << describe(findings);
        // Severity and text must agree in the same finding, so an error with the right words does
        // not satisfy a row that expects a warning.
        if (finding.severity == rule.severity && finding.message.find(rule.messagePart) != std::string::npos) ++matches;
    }
    EXPECT_EQ(matches, 1u) << "expected one finding containing \"" << rule.messagePart << "\"\n" << describe(findings);
    // Works in both directions: a row that expects a warning also fails if its edit brings any
    // error.
    EXPECT_EQ(levelcheck::hasErrors(findings), rule.severity == Severity::ERROR) << describe(findings);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the function turns
// every other character into an underscore: "teleport's gates on one spot" becomes
// teleport_s_gates_on_one_spot. Names must still differ after that, so two rows may not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(BrokenLevels, LevelCheckRule, ::testing::ValuesIn(brokenRules()),
                         [](const ::testing::TestParamInfo<BrokenRule>& info) {
                             std::string name;
                             // The cast is needed because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The clean level with the wolf's "LeftLimit" (a decimal number) set to `text`.
std::vector<Finding> withLeftLimit(const std::string& text) {
    std::string level = cleanLevel();
    // The replacement drops the type attribute too, so the value arrives as an untyped property.
    // The check is EXPECT because ASSERT can only be used in functions that return void. The text
    // is pasted into the XML unescaped, so it must hold no quote, ampersand or less-than sign.
    EXPECT_TRUE(applyEdit(level, R"(name="LeftLimit" type="float" value="150.5")",
                          "name=\"LeftLimit\" value=\"" + text + "\""));
    return levelcheck::checkLevelText(level, kTutorialFile);
}

TEST(LevelCheck, decimalTextsConvertOnlyWhenTheyAreWrittenAsNumbers) {
    struct Case {
        const char* text;
        bool converts;
    };
    // The C library's strtod would take 0x10, inf, nan and the leading space of " 150"; the
    // checker must refuse them all. 1e999 is written like a number but is too large for a double,
    // so it does not convert either.
    const Case cases[] = {
        {"150", true},   {"150.5", true}, {"-.5", true},   {"+2.", true},   {"1.5e2", true}, {"0x10", false},
        {"inf", false},  {"nan", false},  {"1e", false},   {"", false},     {" 150", false}, {"1.2.3", false},
        {"150px", false}, {"1e999", false},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = withLeftLimit(c.text);
        // Only errors count here. A converted limit such as -.5 lies left of the wolf's ground,
        // which starts at 100, and an overhanging patrol is just a warning.
        EXPECT_EQ(levelcheck::hasErrors(findings), !c.converts) << "\"" << c.text << "\"\n" << describe(findings);
    }
}

TEST(LevelCheck, aHugeValueIsJudgedWithoutRunningOutOfStack) {
    // The closing x spoils the number only at its last character, after 200,000 digits have been
    // accepted. A matcher that recursed once per character would go that deep before it could
    // refuse the text.
    const std::vector<Finding> findings = withLeftLimit(std::string(200000, '7') + "x");
    EXPECT_TRUE(levelcheck::hasErrors(findings));
}

TEST(LevelCheck, onlyFilesNamedForAnotherWorldIgnoreTheirTutorialSteps) {
    struct Case {
        const char* fileName;
        bool stepsIgnored;
    };
    // The steps are ignored only when the file name reads level_, a world number other than 0, an
    // underscore, a number and .tmx. So 00 still counts as world 0, level_1_.tmx lacks its last
    // number, and level_1_3.tmx.bak has the wrong ending. The folder does not matter:
    // level_0_1.tmx keeps its steps inside World_1.
    const Case cases[] = {
        {"World/World_1/level_0_1.tmx", false}, {"level_00_1.tmx", false},       {"World/World_3/level_2_15.tmx", true},
        {"/abs/level_10_1.tmx", true},          {"level_1_.tmx", false},          {"level_x_1.tmx", false},
        {"drafts/my-level.tmx", false},         {"level_1_3.tmx.bak", false},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = levelcheck::checkLevelText(cleanLevel(), c.fileName);
        // The count is exact: the ignored steps give a single finding for the whole group, not one
        // for each step.
        EXPECT_EQ(findings.size(), c.stepsIgnored ? 1u : 0u) << c.fileName << "\n" << describe(findings);
    }
}

TEST(LevelCheck, loaderProblemsOutsideTheGroupsAreWarnings) {
    // The layer added below declares 32 x 24 = 768 tiles and holds two values. The replacement
    // ends with the group's opening tag again, so the Point group itself stays whole.
    std::string text = cleanLevel();
    // A tile layer whose data does not fill it: the game never reads tile
    // layers, so the level still plays.
    ASSERT_TRUE(applyEdit(text, R"(<objectgroup id="1" name="Point">)",
                          R"(<layer id="9" name="Ground" width="32" height="24"><data encoding="csv">1,2</data></layer>
 <objectgroup id="1" name="Point">)"));
    const std::vector<Finding> findings = levelcheck::checkLevelText(text, kTutorialFile);
    // Fatal, because findings[0] is read below.
    ASSERT_FALSE(findings.empty());
    EXPECT_FALSE(levelcheck::hasErrors(findings)) << describe(findings);
    // Only the first finding is looked at, so the loader's problems must come before those of the
    // checker's own rules.
    EXPECT_NE(findings[0].message.find("map loader"), std::string::npos) << describe(findings);
}

TEST(LevelCheck, findingsPrintAsFileGroupObjectAndMessage) {
    struct Case {
        Finding finding;
        const char* line;
    };
    // The three rows cover a finding on an object, on a group and on the whole map. An empty
    // object drops the slash along with the name, and an empty group drops its colon as well, so
    // the severity follows the file name directly.
    const Case cases[] = {
        {{Severity::ERROR, "EnemyPoint", "wolf", "unknown enemy type 13"},
         "a.tmx: EnemyPoint/wolf: error: unknown enemy type 13"},
        {{Severity::WARNING, "GlobalProperties", "", "LimitTime is 0"}, "a.tmx: GlobalProperties: warning: LimitTime is 0"},
        {{Severity::ERROR, "", "", "not a usable map"}, "a.tmx: error: not a usable map"},
    };
    for (const Case& c : cases) EXPECT_EQ(levelcheck::formatFinding("a.tmx", c.finding), c.line);
}

// FileUtils is a process-wide singleton: every test that widens its root puts it back.
struct FileUtilsReset {
    // As a destructor this also runs when a fatal check leaves the test early. The guard is
    // therefore declared before the root is changed.
    ~FileUtilsReset() { engine::FileUtils::getInstance()->reset(); }
};

TEST(LevelCheck, filesAreReadThroughTheResourceLookup) {
    FileUtilsReset reset;
    engine::FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES);
    // Starts with an old finding in the list to show that checkLevelFile replaces the contents and
    // does not append to them.
    std::vector<Finding> findings{{Severity::ERROR, "", "", "left from before"}};
    EXPECT_TRUE(levelcheck::checkLevelFile("levelcheck/clean.tmx", findings));
    // The findings of an earlier call are gone; the clean level has none.
    EXPECT_TRUE(findings.empty()) << describe(findings);

    // False means that the file could not be read. That is kept apart from a level with errors, so
    // the list stays empty.
    EXPECT_FALSE(levelcheck::checkLevelFile("levelcheck/no-such-level.tmx", findings));
    EXPECT_TRUE(findings.empty());
    EXPECT_FALSE(levelcheck::checkLevelFile("../fixtures/levelcheck/clean.tmx", findings)) << "a name outside the root is refused";
}

#ifdef BRAMBLEWAY_CHECK_LEVEL_PROGRAM
// Runs the built check-level program as a child process on files written to a temporary folder,
// and looks only at its exit status.
class CheckLevelProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        _dir = fs::temp_directory_path() / ("check-level-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = _dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The shell splits the arguments, so callers put quotes around each path. Output is discarded,
    // as only the status is tested.
    static int run(const std::string& arguments) {
        const std::string command = std::string("\"") + BRAMBLEWAY_CHECK_LEVEL_PROGRAM + "\" " + arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be extracted.
        // If there was no normal exit the result is -1, which equals none of the expected values.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path _dir;
};

TEST_F(CheckLevelProgram, exitStatusSaysWhetherAnyFileHasErrorsOrCannotBeRead) {
    std::string broken = cleanLevel();
    // Renaming the end point leaves the level without one, which is an error and not just a
    // warning.
    ASSERT_TRUE(applyEdit(broken, R"(name="EndPoint")", R"(name="Goal")"));
    // The level_0_ names keep the tutorial steps in use, so the clean copy stays free of findings
    // here too.
    const std::string clean = write("level_0_1.tmx", cleanLevel());
    const std::string bad = write("level_0_2.tmx", broken);
    const std::string missing = (_dir / "level_0_3.tmx").string();
    // A sparse file far larger than the game reads: refused without reading it.
    const std::string huge = (_dir / "level_0_4.tmx").string();
    {
        std::ofstream(huge, std::ios::binary) << "<map";
        // 2ull << 30 is 2,147,483,648 bytes. The stream above is already closed at this point, so
        // no later write can disturb the new size.
        fs::resize_file(huge, 2ull << 30);
    }

    struct Case {
        std::string arguments;
        int status;
    };
    // 0 means no errors, 1 that some file has errors, and 2 that a file could not be read or none
    // was named. The highest applies: the bad file with the missing one gives 2, not 1. The
    // oversized file exists and counts as a level with an error, so it gives 1.
    const Case cases[] = {
        {"\"" + clean + "\"", 0},
        {"\"" + bad + "\"", 1},
        {"\"" + clean + "\" \"" + bad + "\"", 1},
        {"\"" + missing + "\"", 2},
        {"\"" + bad + "\" \"" + missing + "\"", 2},
        {"\"" + huge + "\"", 1},
        {"", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.arguments), c.status) << c.arguments;
}
#endif

// ---- the shipped levels

std::vector<fs::path> filesUnder(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code failure;
    // A folder that does not exist gives an empty list, and the tests that loop over it then have
    // nothing to check.
    if (!fs::is_directory(folder, failure)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, failure))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

TEST(ShippedLevels, everyHandWrittenLevelPasses) {
    FileUtilsReset reset;
    const fs::path resources = fs::path(BRAMBLEWAY_SOURCE_DIR) / "Resources";
    engine::FileUtils::getInstance()->setResourceRoot(resources.string());
    for (const fs::path& file : filesUnder(resources / "World", ".tmx")) {
        // The name is relative to the resource root and uses forward slashes on every platform,
        // because the lookup starts at that root.
        const std::string name = fs::relative(file, resources).generic_string();
        std::vector<Finding> findings;
        ASSERT_TRUE(levelcheck::checkLevelFile(name, findings)) << name;
        // Shipped levels may have warnings; only errors fail the test. The findings are printed in
        // full on failure.
        EXPECT_FALSE(levelcheck::hasErrors(findings)) << name << "\n" << describe(findings);
        // The pool is otherwise cleared only at the end of the run, so without this the groups of
        // every map would stay in memory until then.
        engine::AutoreleasePool::getInstance()->clear();
    }
}

#ifdef BRAMBLEWAY_LEVEL_SOURCES
// Levels also ship as sources that the asset pipeline builds into maps.
TEST(ShippedLevels, everyBuiltLevelPasses) {
    for (const fs::path& file : filesUnder(BRAMBLEWAY_LEVEL_SOURCES, ".json")) {
        // The final false turns exceptions off: text that is not JSON gives a discarded value
        // instead of ending the test with a throw.
        const nlohmann::json source = nlohmann::json::parse(readFile(file), nullptr, false);
        std::string tmx, error;
        // Must come before source.value() below, which throws when the JSON is not an object. The
        // builder's own message is shown on failure.
        ASSERT_TRUE(assets::buildLevel(source, tmx, error)) << file << ": " << error;
        // The checker gets the name the source gives its map, since the name decides whether
        // tutorial steps count. Without a "file" entry the source's own file name is used.
        const std::string name = source.value("file", file.filename().string());
        const std::vector<Finding> findings = levelcheck::checkLevelText(tmx, name);
        EXPECT_FALSE(levelcheck::hasErrors(findings)) << name << "\n" << describe(findings);
        // Each opens with the hero in sight on every screen shape.
        for (const Finding& finding : findings) {
            // hasErrors lets warnings pass, so this finding is looked for by its words in every
            // message. The text here has to follow any rewording in the checker.
            EXPECT_EQ(finding.message.find("start view"), std::string::npos) << name << ": " << finding.message;
        }
        engine::AutoreleasePool::getInstance()->clear();
    }
}
#endif

}  // namespace
