// Falling platforms: which are pinned, how a drop releases them, and their
// pictures.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "HelloWorld.h"
#include "MovingPlat.h"
#include "Platform.h"
#include "support/EngineTestSupport.h"
#include "support/LevelFixture.h"

namespace {

using testsupport::LevelFixture;

// Loads small maps through LevelFixture and follows falling platforms from load to fall. Loading
// joins the pinned pieces to a solid body and keeps a MovingPlat record for each, with its piece,
// its joint and two flags. The hero's landing sets the dropped flag; a delayed DropMovingPlat then
// removes the joint and sets the released flag. The tests read flags, joint pointers and the
// world's joint count together to check that order. The last ones cover the pictures and the
// shared storage behind Platform::Create, where the test retains and releases pieces by hand.
class PlatformTest : public LevelFixture {};

// Turns the body's height from metres into pixels, y up, so a falling piece gives smaller values.
// The piece must have a fixture, which the placeholder at index 0 of m_platforms does not.
float bodyY(Platform* piece) { return piece->m_fixture->GetBody()->GetPosition().y * HelloWorld::kPixelsPerMetre; }

TEST_F(PlatformTest, FallingPiecesOfThePlatformsGroupArePinnedToTheFirstSolidPiece) {
    HelloWorld* level = loadLevel("falling.tmx");
    ASSERT_NE(level, nullptr);
    // Pieces 2 and 3 fall and belong to "Platforms"; piece 4 is in "PlatformsCanDig".
    ASSERT_EQ(level->m_movingPlats.size(), 2u);
    // Index 0 is the placeholder, so the floor is piece 1 and records 0 and 1 stand for pieces 2
    // and 3; hence the i + 2 below.
    Platform* floor = level->m_platforms.at(1);
    for (size_t i = 0; i < 2; ++i) {
        const MovingPlat& record = level->m_movingPlats[i];
        EXPECT_EQ(record.getPlatform(), level->m_platforms.at(i + 2));
        EXPECT_FALSE(record.isDropped());
        EXPECT_FALSE(record.isReleased());
        ASSERT_NE(record.getJoint(), nullptr);
        EXPECT_EQ(record.getJoint()->GetType(), e_prismaticJoint);
        EXPECT_EQ(record.getJoint()->GetBodyA(), floor->m_fixture->GetBody());
        EXPECT_EQ(record.getJoint()->GetBodyB(), record.getPlatform()->m_fixture->GetBody());
        // Box2D stops two jointed bodies from colliding unless this flag is set, so with it a
        // released or pinned piece and the floor still touch as usual.
        EXPECT_TRUE(record.getJoint()->GetCollideConnected());
        const auto* joint = static_cast<b2PrismaticJoint*>(record.getJoint());
        EXPECT_TRUE(joint->IsLimitEnabled());
        // An enabled limit from 0 to 0 leaves no travel along the joint's axis, and a prismatic
        // joint also stops rotation. That holds a dynamic body still without a motor.
        EXPECT_FLOAT_EQ(joint->GetLowerLimit(), 0);
        EXPECT_FLOAT_EQ(joint->GetUpperLimit(), 0);
        EXPECT_FALSE(joint->IsMotorEnabled());
    }
    EXPECT_EQ(level->m_platforms.at(2)->m_fixture->GetBody()->GetType(), b2_dynamicBody);
    EXPECT_EQ(level->m_platforms.at(1)->m_fixture->GetBody()->GetType(), b2_staticBody);
}

TEST_F(PlatformTest, APinnedPieceHangsUntilTheHeroStandsOnItThenDropsOnceAfterSevenTenths) {
    HelloWorld* level = loadLevel("falling.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    Platform* underHero = level->m_platforms.at(2);
    Platform* untouched = level->m_platforms.at(3);
    Platform* diggable = level->m_platforms.at(4);
    // Heights are taken before any step, since the diggable piece starts to fall as soon as play
    // runs.
    const float hangingY = bodyY(underHero);
    const float untouchedY = bodyY(untouched);
    const float diggableY = bodyY(diggable);

    // The hero starts above piece 2 and lands on it.
    ASSERT_TRUE(stepUntil([&] { return level->m_movingPlats[0].isDropped(); }, 120));
    // Landing marks the record as dropped while its joint stays; the two flags differ for the
    // whole delay.
    EXPECT_FALSE(level->m_movingPlats[0].isReleased());
    EXPECT_FALSE(level->m_movingPlats[1].isDropped());
    EXPECT_NEAR(bodyY(underHero), hangingY, 0.5f) << "still pinned when he lands";

    // The two steps bracket the 0.7 s delay: 0.6 s after landing the joint must still be there,
    // and at 0.8 s it must be gone.
    stepSeconds(0.6f);
    EXPECT_FALSE(level->m_movingPlats[0].isReleased()) << "not before 0.7 s";
    EXPECT_NEAR(bodyY(underHero), hangingY, 0.5f);
    stepSeconds(0.2f);
    EXPECT_TRUE(level->m_movingPlats[0].isReleased());
    EXPECT_EQ(level->m_movingPlats[0].getJoint(), nullptr);
    // The piece has already fallen for about 0.1 s here. At 5 m/s² and a gravity scale of 1, 0.6 s
    // of fall is about 0.9 m, or 29 pixels, so the 20-pixel bound leaves some room for the exact
    // frame of release.
    stepSeconds(0.5f);
    EXPECT_LT(bodyY(underHero), hangingY - 20) << "released, it falls";

    EXPECT_NEAR(bodyY(untouched), untouchedY, 0.5f) << "the other pinned piece still hangs";
    EXPECT_FALSE(level->m_movingPlats[1].isReleased());
    // This piece has fallen since the board closed, at least 1.3 s. At 5 m/s² that is about 4.2 m,
    // or 135 pixels, before counting the time the hero took to land.
    EXPECT_LT(bodyY(diggable), diggableY - 100) << "a falling piece of the diggable group is never pinned";
}

TEST_F(PlatformTest, ALevelOfFallingPiecesOnlyPinsNone) {
    HelloWorld* level = loadLevel("falling_only.tmx");
    ASSERT_NE(level, nullptr);
    // With no solid piece there is no body to join to, so neither a record nor a joint is made,
    // and piece 1 falls as soon as play runs.
    EXPECT_TRUE(level->m_movingPlats.empty());
    EXPECT_EQ(level->getPhysicsWorld()->GetJointCount(), 0);
    ASSERT_TRUE(closeStartBoard());
    const float before = bodyY(level->m_platforms.at(1));
    stepSeconds(0.5f);
    // Half a second at 5 m/s² is about 0.6 m, or 20 pixels, twice the distance asked for.
    EXPECT_LT(bodyY(level->m_platforms.at(1)), before - 10);
}

TEST_F(PlatformTest, EachDropReleasesTheFirstDroppedRecordOnly) {
    HelloWorld* level = loadLevel("falling.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_movingPlats.size(), 2u);
    // A reference, not a copy: setting a flag here must change the record that DropMovingPlat
    // looks at.
    std::vector<MovingPlat>& records = level->m_movingPlats;

    level->DropMovingPlat();
    EXPECT_FALSE(records[0].isReleased()) << "nothing was dropped";
    EXPECT_EQ(level->getPhysicsWorld()->GetJointCount(), 2);

    // Two pieces touched in the same moment: each scheduled drop takes one.
    records[0].setDropped(true);
    // With both flags set, the first call must stop after one record, and the second must pass
    // over record 0, which is still marked as dropped but already released.
    records[1].setDropped(true);
    level->DropMovingPlat();
    EXPECT_TRUE(records[0].isReleased());
    EXPECT_FALSE(records[1].isReleased());
    EXPECT_EQ(level->getPhysicsWorld()->GetJointCount(), 1);
    level->DropMovingPlat();
    EXPECT_TRUE(records[1].isReleased());
    EXPECT_EQ(level->getPhysicsWorld()->GetJointCount(), 0);
    // With every record released, a further call must find nothing to do and leave the empty joint
    // list alone.
    level->DropMovingPlat();
    EXPECT_EQ(level->getPhysicsWorld()->GetJointCount(), 0);
}

TEST_F(PlatformTest, ScheduledDropsWaitSevenTenthsOfASecond) {
    HelloWorld* level = loadLevel("falling.tmx");
    ASSERT_NE(level, nullptr);
    // Record 0 stays unmarked, so the drop must pick its record by the flag and not by its place
    // in the list.
    level->m_movingPlats[1].setDropped(true);
    level->ScheduleDropMovingPlat();
    stepSeconds(0.65f);
    EXPECT_FALSE(level->m_movingPlats[1].isReleased());
    // 0.65 s and then 0.75 s in total lie on either side of the 0.7 s delay, with a few frames to
    // spare each way.
    stepSeconds(0.1f);
    EXPECT_TRUE(level->m_movingPlats[1].isReleased());
}

TEST_F(PlatformTest, FallingPiecesShowTheirNumberedPictureWithItsTopOnTheirTop) {
    HelloWorld* level = loadLevel("falling.tmx");
    ASSERT_NE(level, nullptr);
    struct Case {
        size_t index;
        const char* picture;
        float width;
    };
    // The picture numbers do not follow the load order: piece 3 shows picture 3 but piece 4 shows
    // picture 2. A picture chosen by index would fail here.
    const Case cases[] = {{2, "MovingPlat_1_1.png", 256}, {3, "MovingPlat_1_3.png", 192}, {4, "MovingPlat_1_2.png", 384}};
    for (const Case& c : cases) {
        Platform* piece = level->m_platforms.at(c.index);
        EXPECT_EQ(piece->getResourceName(), c.picture);
        EXPECT_EQ(piece->getParent(), level->getWorldLayer());
        EXPECT_EQ(piece->getLocalZOrder(), 100);
        EXPECT_FLOAT_EQ(piece->getContentSize().width, c.width);
        const b2Vec2 body = piece->m_fixture->GetBody()->GetPosition();
        EXPECT_FLOAT_EQ(piece->getPositionX(), body.x * 32);
        // These pieces are as high as their 48-pixel pictures: the picture
        // covers the piece exactly, top on top, and stays there as it falls.
        EXPECT_FLOAT_EQ(piece->getPositionY(), body.y * 32);
        EXPECT_FLOAT_EQ(piece->getBoundingBox().getMaxY(), piece->m_top);
        EXPECT_TRUE(piece->m_falling);
    }
    EXPECT_TRUE(level->m_platforms.at(2)->m_leftRight);
    EXPECT_EQ(level->m_platforms.at(1)->getParent(), nullptr) << "solid pieces draw nothing and hang nowhere";
}

TEST_F(PlatformTest, PiecesOfOnePictureShareItsTextureAndEachPieceOfAMissingOneLogsAndShowsNone) {
    // The capture has to exist before the level loads, because the missing picture is logged
    // during loading.
    testsupport::LogCapture logs;
    HelloWorld* level = loadLevel("falling_shared.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_platforms.size(), 6u);   // the placeholder and five pieces
    Platform* first = level->m_platforms.at(2);
    Platform* second = level->m_platforms.at(4);
    for (Platform* piece : {first, second}) {
        EXPECT_EQ(piece->getResourceName(), "MovingPlat_1_2.png");
        ASSERT_NE(piece->getTexture(), nullptr);
        EXPECT_FLOAT_EQ(piece->getContentSize().width, 384);
        EXPECT_EQ(piece->getParent(), level->getWorldLayer());
    }
    // Comparing pointers shows that the texture is one shared object, not two equal ones.
    EXPECT_EQ(first->getTexture(), second->getTexture());
    // Image 9 has no picture: both of its pieces (one in each group) still
    // fall, drawn without one, and each says so.
    for (size_t index : {3u, 5u}) {
        Platform* piece = level->m_platforms.at(index);
        EXPECT_EQ(piece->getTexture(), nullptr);
        EXPECT_EQ(piece->getResourceName(), "");
        EXPECT_TRUE(piece->m_falling);
        EXPECT_EQ(piece->getParent(), level->getWorldLayer());
    }
    // Each piece asks for it again (a missing picture is not remembered).
    EXPECT_EQ(logs.count("cannot find \"MovingPlat_1_9.png\""), 2);
    EXPECT_EQ(logs.count("no picture MovingPlat_1_9.png"), 2);
}

// Pieces come from shared blocks: many made and let go in any order keep
// their own fields (a slot handed out twice, or a block given back while a
// piece in it lives, shows here or in the sanitised build).
TEST_F(PlatformTest, ManyPiecesMadeAndLetGoInAnyOrderKeepTheirOwnFields) {
    // More pieces than three blocks can hold, so storage has to grow several times and the last
    // block in use is only partly filled.
    const int count = 3 * Platform::kPiecesPerBlock + 5;
    std::vector<Platform*> pieces;
    for (int i = 0; i < count; ++i) {
        Platform* piece = Platform::Create();
        ASSERT_NE(piece, nullptr);
        // This share keeps the piece alive when the autorelease pool is cleared further down; each
        // one is paired with a release() below.
        piece->retain();
        piece->m_id = i;
        // The height is tied to the id, so piece 7 holds 14. If two pieces shared memory, a later
        // write would break that pairing.
        piece->m_top = static_cast<float>(i) * 2;
        pieces.push_back(piece);
    }
    std::set<Platform*> distinct(pieces.begin(), pieces.end());
    EXPECT_EQ(distinct.size(), pieces.size());
    for (Platform* piece : pieces) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % alignof(std::max_align_t), 0u);
    }
    // Let go of every other piece and of a whole middle block, then make more.
    std::vector<Platform*> kept;
    // With 4 pieces to a block there would be 17 pieces: the even ones and 4 to 7 go, and 1, 3, 9,
    // 11, 13 and 15 are kept.
    for (int i = 0; i < count; ++i) {
        const bool inSecondBlock = i >= Platform::kPiecesPerBlock && i < 2 * Platform::kPiecesPerBlock;
        if (i % 2 == 0 || inSecondBlock) {
            pieces[i]->release();
        } else {
            kept.push_back(pieces[i]);
        }
    }
    for (int i = 0; i < Platform::kPiecesPerBlock + 3; ++i) {
        Platform* piece = Platform::Create();
        ASSERT_NE(piece, nullptr);
        piece->retain();
        // New pieces get ids from -1 downwards, never 0, so the check below can tell them from the
        // originals and skip the height they were never given.
        piece->m_id = -1 - i;
        kept.push_back(piece);
    }
    engine::AutoreleasePool::getInstance()->clear();   // it lets go of its share of each piece
    for (Platform* piece : kept) {
        if (piece->m_id >= 0) {
            EXPECT_FLOAT_EQ(piece->m_top, static_cast<float>(piece->m_id) * 2);
            EXPECT_EQ(piece->m_id % 2, 1);
        }
        // With the pool's share gone, the retain() above is the last one left, and the release()
        // that follows ends the piece.
        EXPECT_EQ(piece->getReferenceCount(), 1u);
        piece->release();
    }
}

}  // namespace
