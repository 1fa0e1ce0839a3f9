/*
 * Lists the stored model types by name and finds the object that answers auction unlock questions.
 * StoredModelTypes and FindStoredModelType both read one fixed list. FindAuctionUnlocks calls the
 * installed finder if there is one; otherwise it looks the auction type up in that list and asks
 * the model registry for the object.
 */
#include "data/models/StoredModelTypes.h"

#include <vector>

#include "data/models/AuctionDataModel.h"
#include "data/models/AuctionUnlocks.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/GuideRecordDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/MasterpieceDataModel.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/models/WorkerCatDataModel.h"
#include "framework/core/FrameworkLog.h"

namespace data {

namespace {
template <class T> StoredModelType Entry(std::string_view name) {
    return {name, shell::DataModelType::Of<T>()};
}

const std::vector<StoredModelType>& List() {
    // Built on the first call and kept until the program ends, so spans and pointers into it stay
    // valid. LookUpAuctionModel searches for "AuctionDataModel" by exact text, so that name must
    // match in both places.
    static const std::vector<StoredModelType> s_List = {
        Entry<PlayerDataModel>("PlayerDataModel"),
        Entry<GameProgressDataModel>("GameProgressDataModel"),
        Entry<PlayerPreferenceDataModel>("PlayerPreferenceDataModel"),
        Entry<SceneItemsDataModel>("SceneItemsDataModel"),
        Entry<UpgradeDataModel>("UpgradeDataModel"),
        Entry<GuideRecordDataModel>("GuideRecordDataModel"),
        Entry<GuaranteedDataModel>("GuaranteedDataModel"),
        Entry<WorkerCatDataModel>("WorkerCatDataModel"),
        Entry<AuctionDataModel>("AuctionDataModel"),
        Entry<LuckyCharmsDataModel>("LuckyCharmsDataModel"),
        Entry<MasterpieceDataModel>("MasterpieceDataModel"),
        Entry<PaintedEggsDataModel>("PaintedEggsDataModel"),
        Entry<SignInRewardDataModel>("SignInRewardDataModel"),
    };
    return s_List;
}

// Returned by reference so that SetAuctionUnlocksFinder can replace the stored function, which
// starts out empty.
std::function<IAuctionUnlocks*()>& AuctionFinder() {
    static std::function<IAuctionUnlocks*()> s_Finder;
    return s_Finder;
}

IAuctionUnlocks* LookUpAuctionModel() {
    const StoredModelType* type = FindStoredModelType("AuctionDataModel");
    shell::DataModelComponent* registry = ModelRegistry();
    if (!type || !registry) {
        // The warning is logged once, but the lookup runs again on each call, so a registry that
        // turns up later is still used.
        static bool s_Told = false;
        if (!s_Told) framework::Log::Warning("PlayerDataModel: there is no auction model, so no auction item unlocks.");
        s_Told = true;
        return nullptr;
    }
    // The cast gives nullptr when the object doesn't implement IAuctionUnlocks, so callers must
    // check the result.
    return dynamic_cast<IAuctionUnlocks*>(registry->GetOrCreate(type->Type));
}
} // namespace

std::span<const StoredModelType> StoredModelTypes() {
    return List();
}

const StoredModelType* FindStoredModelType(std::string_view name) {
    for (const StoredModelType& t : List())
        if (t.Name == name) return &t;
    return nullptr;
}

IAuctionUnlocks* FindAuctionUnlocks() {
    // The test comes first because calling an empty std::function throws.
    return AuctionFinder() ? AuctionFinder()() : LookUpAuctionModel();
}

// Passing an empty function brings back the registry lookup.
void SetAuctionUnlocksFinder(std::function<IAuctionUnlocks*()> finder) {
    AuctionFinder() = std::move(finder);
}

} // namespace data
