/*
 * Checks a model that keeps a bit mask of uncovered pieces per painting id and uncovers a random
 * locked piece on request. The tests fix the starting masks, drive the draw from a script or a
 * seed, then compare the returned painting and piece, the masks and the stored JSON. Releasing the
 * registry and asking for the model again shows what really reached the settings.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "RulesTestSupport.h"
#include "data/models/MasterpieceDataModel.h"

using data::MasterpieceDataModel;
using data::MasterpieceDefinition;

namespace {

class MasterpieceModelTest : public models_test::ModelTest {
protected:
    MasterpieceDataModel* Model() { return registry->GetOrCreate<MasterpieceDataModel>(); }
};

TEST_F(MasterpieceModelTest, TheFiveDefaultPaintingsInGalleryOrder) {
    const std::vector<MasterpieceDefinition> expected = {
        {1, "胖公主", 4}, {2, "微笑的女孩", 4}, {3, "云间茶姑", 6}, {4, "墨岚的星空", 4}, {5, "俩小屁孩", 6},
    };
    const auto defaults = MasterpieceDefinition::Defaults();
    EXPECT_EQ(std::vector<MasterpieceDefinition>(defaults.begin(), defaults.end()), expected);
}

// Resolve takes a definition and its zero-based position in the list. An unusable field replaces
// the whole definition, not just that field: {0, "自画像", 9} at position 2 becomes painting 3 with 6
// pieces, keeping neither the name nor the 9.
TEST_F(MasterpieceModelTest, APaintingWithUnusableSettingsTakesTheDefaultOfItsPosition) {
    const MasterpieceDefinition own{7, "自画像", 9};
    EXPECT_EQ(MasterpieceDefinition::Resolve(own, 2), own);
    EXPECT_EQ(MasterpieceDefinition::Resolve({0, "自画像", 9}, 2), (MasterpieceDefinition{3, "云间茶姑", 6}));
    EXPECT_EQ(MasterpieceDefinition::Resolve({7, "", 9}, 0), (MasterpieceDefinition{1, "胖公主", 4}));
    EXPECT_EQ(MasterpieceDefinition::Resolve({7, "自画像", 0}, 4), (MasterpieceDefinition{5, "俩小屁孩", 6}));
    EXPECT_EQ(MasterpieceDefinition::Resolve({-1, "", -3}, 5), (MasterpieceDefinition{-1, "", -3}))
        << "past the fifth painting the settings stay";
}

// Mask 0b1011 leaves only piece 2 of painting 1 locked, and painting 2 has its 6 pieces locked, so
// the draw ranges over 7. Draw 0 is painting 1 piece 2, draw 1 starts painting 2 at piece 0, and
// draw 6 is its piece 5.
TEST_F(MasterpieceModelTest, EveryLockedPieceOfTheListIsCountedAndTheDrawPicksInListOrder) {
    MasterpieceDataModel* m = Model();
    m->SetUnlockedBits(1, 0b1011, false);
    const std::vector<MasterpieceDefinition> defs = {{1, "A", 4}, {2, "B", 6}};
    const struct {
        int64_t draw;
        int32_t painting, piece;
    } cases[] = {{0, 1, 2}, {1, 2, 0}, {6, 2, 5}};
    for (const auto& c : cases) {
        // The previous case uncovered a piece, so both masks are reset to get back to 7 locked.
        m->SetUnlockedBits(1, 0b1011, false);
        m->SetUnlockedBits(2, 0, false);
        models_test::ScriptedRandom random;
        random.Then({c.draw});
        int32_t painting = 99, piece = 99;
        ASSERT_TRUE(m->TryUnlockRandomPiece(defs, painting, piece));
        EXPECT_EQ(random.Draws(), (std::vector<models_test::ScriptedRandom::Draw>{{0, 7}})) << "1 + 6 locked pieces";
        EXPECT_EQ(painting, c.painting);
        EXPECT_EQ(piece, c.piece);
        EXPECT_TRUE(m->IsPieceUnlocked(c.painting, c.piece));
    }
}

TEST_F(MasterpieceModelTest, AnUncoveredPieceIsSavedAtOnce) {
    MasterpieceDataModel* m = Model();
    m->SetUnlockedBits(1, 0b1011, false);
    EXPECT_FALSE(settings->HasSetting("MasterpieceDataModel")) << "saveNow false";
    models_test::ScriptedRandom random;
    // Draw 0 would be the one locked piece of painting 1; draw 1 moves on to painting 2, piece 0,
    // whose mask becomes 1 while painting 1 stays at 11.
    random.Then({1});
    int32_t painting = 0, piece = 0;
    ASSERT_TRUE(m->TryUnlockRandomPiece(MasterpieceDefinition::Defaults(), painting, piece));
    EXPECT_EQ(Stored("MasterpieceDataModel"), R"({"m_UnlockedPieceBitsByPaintingId":{"1":11,"2":1}})");

    // Dropping the models forces the next Model() to read the masks back from the settings.
    registry->ReleaseAll();
    MasterpieceDataModel* back = Model();
    EXPECT_EQ(back->GetUnlockedBits(1), 0b1011);
    EXPECT_EQ(back->GetUnlockedCount(2, 4), 1);
}

TEST_F(MasterpieceModelTest, PiecesUncoverEveryPaintingUntilAllAreUnlocked) {
    MasterpieceDataModel* m = Model();
    data::GameRandom::Seed(17);
    const auto defs = MasterpieceDefinition::Defaults();
    int total = 0;
    for (const MasterpieceDefinition& d : defs) total += d.RequiredPieceCount;
    std::map<int32_t, int> uncovered;
    for (int i = 0; i < total; ++i) {
        int32_t painting = 0, piece = -1;
        ASSERT_TRUE(m->TryUnlockRandomPiece(defs, painting, piece)) << "piece " << i;
        ++uncovered[painting];
    }
    for (const MasterpieceDefinition& d : defs) {
        EXPECT_EQ(uncovered[d.PaintingId], d.RequiredPieceCount) << d.DisplayName;
        EXPECT_TRUE(m->IsCompleted(d.PaintingId, d.RequiredPieceCount));
        EXPECT_EQ(m->GetUnlockedCount(d.PaintingId, d.RequiredPieceCount), d.RequiredPieceCount);
    }
    // A full mask is 2^n - 1: 15 for 4 pieces, 63 for 6. The text is taken here because the marker
    // below overwrites it.
    const std::string saved = Stored("MasterpieceDataModel");

    // All unlocked: nothing changes and nothing is written.
    settings->SetString("MasterpieceDataModel", "untouched");
    // Values other than the expected ones show that a failed call resets both outputs.
    int32_t painting = 5, piece = 5;
    EXPECT_FALSE(m->TryUnlockRandomPiece(defs, painting, piece));
    EXPECT_EQ(painting, 0);
    EXPECT_EQ(piece, -1);
    EXPECT_EQ(Stored("MasterpieceDataModel"), "untouched");
    EXPECT_FALSE(m->TryUnlockRandomPiece({}, painting, piece)) << "no paintings listed";
    EXPECT_EQ(saved, R"({"m_UnlockedPieceBitsByPaintingId":{"1":15,"2":15,"3":63,"4":15,"5":63}})");
}

TEST_F(MasterpieceModelTest, EveryLockedPieceIsEquallyLikely) {
    MasterpieceDataModel* m = Model();
    data::GameRandom::Seed(20240601);
    // Painting 3 requires no pieces, so it must add nothing to the draw.
    const std::vector<MasterpieceDefinition> defs = {{1, "A", 4}, {2, "B", 6}, {3, "C", 0}};
    std::map<std::pair<int32_t, int32_t>, int> hits;
    constexpr int kDraws = 7000;
    for (int i = 0; i < kDraws; ++i) {
        m->SetUnlockedBits(1, 0b1011, false);
        m->SetUnlockedBits(2, 0, false);
        int32_t painting = 0, piece = 0;
        ASSERT_TRUE(m->TryUnlockRandomPiece(defs, painting, piece));
        ++hits[{painting, piece}];
    }
    ASSERT_EQ(hits.size(), 7u) << "only the 7 locked pieces, none of painting 3";
    double chi2 = 0;
    // 7000 draws over 7 equally likely pieces give an expected 1000 hits each.
    for (const auto& [where, n] : hits) chi2 += (n - 1000.0) * (n - 1000.0) / 1000.0;
    EXPECT_LT(chi2, 22.46) << "chi-squared, 6 degrees of freedom, p = 0.001";
}

// A piece index selects bit index % 32, while a negative index reads as locked. With only bit 1
// set, index 33 reads that same bit, and a count over 66 pieces meets it three times. Zero
// required pieces leaves nothing to uncover, hence complete.
TEST_F(MasterpieceModelTest, MasksHoldThirtyTwoPiecesIndexedModuloThirtyTwo) {
    MasterpieceDataModel* m = Model();
    m->SetUnlockedBits(3, 0b10, false);
    EXPECT_FALSE(m->IsPieceUnlocked(3, -1));
    EXPECT_TRUE(m->IsPieceUnlocked(3, 33));
    EXPECT_TRUE(m->IsPieceUnlocked(3, 1));
    EXPECT_FALSE(m->IsPieceUnlocked(3, 0));
    EXPECT_EQ(m->GetUnlockedCount(3, 0), 0);
    EXPECT_TRUE(m->IsCompleted(3, 0));
    EXPECT_EQ(m->GetUnlockedCount(3, 66), 3) << "indices 1, 33 and 65";
    EXPECT_EQ(m->GetUnlockedCount(9, 4), 0) << "no entry";

    m->SetUnlockedBits(4, -1, false); // all 32 bits, the sign bit included
    EXPECT_EQ(m->GetUnlockedCount(4, 32), 32);
    EXPECT_TRUE(m->IsPieceUnlocked(4, 31));
    // 2,000,000,000 is 62,500,000 full rounds of 32 set bits, so the count can be multiplied out
    // instead of looped.
    EXPECT_EQ(m->GetUnlockedCount(4, 2'000'000'000), 2'000'000'000) << "counted without walking every index";
}

} // namespace
