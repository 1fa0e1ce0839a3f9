#pragma once
// A dirty plate on the table. It jumps on along a 15° arc with the plate sound and then
// announces PlateSpawned (a restored plate, without a jump target, announces it at once and
// silently). A pick opens the washing form (view 11), spending one shovel first when the
// player's shovel rule holds (brush scale 10, else 1; the last shovel also opens the shovel-
// empty dialog, view 28). The washing form calls CompleteCleanFromUI when the plate is clean:
// the completed sound, the plate's pay (the Plate upgrade's effect rounded half to even, plus
// 1) through the coin pop text, PlateCleaned, the camera back to its default view, the record
// removed from the table items, and the plate hidden. A plate whose form closes without the
// cleaning stays on the table and in the save (the level then lets it be picked again); one
// whose form can't open at all is pickable again at once.
//
// Show keys: "PlateDifficulty" (int, 0), "ItemId" (int, 0), "TotalCleaned" (int, 0; handed to
// the form). Form keys: "PlateId" (this entity's id), "TotalCleaned", "BrushScale" (float),
// "DirtCount", "PlateDifficulty". Dirt spots by difficulty: Difficult 7..9, Medium 3..5,
// Simple 1 (integer draws exclude their top); another value keeps the last count.
#include <cstdint>

#include "playfield/entity/InteractiveEntity.h"

namespace playfield {

enum class PlateDifficulty : int32_t { Simple = 0, Medium = 1, Difficult = 2 };

class PlateEntity : public InteractiveEntity {
public:
    static constexpr float DefaultBrushScale = 1.0f;
    static constexpr float ShovelBrushScale = 10.0f;
    static constexpr const char* P_PlateDifficulty = "PlateDifficulty";
    static constexpr const char* P_ItemId = "ItemId";
    static constexpr const char* P_TotalCleaned = "TotalCleaned";

    PlateDifficulty Difficulty = PlateDifficulty::Simple;
    int32_t DirtCount = 0;
    int32_t ItemId = 0;

    // The pay of one clean plate: the Plate upgrade's effect, rounded half to even, + 1.
    static int32_t CleanReward(float plateUpgradeEffect);

    void CompleteCleanFromUI();

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void Interact() override;
    void PerformJumpAnimation() override;
};

} // namespace playfield
