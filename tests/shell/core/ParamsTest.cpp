/*
 * Exercises the pooled parameter bags: the plain kind and the UI, entity and guide kinds. A bag
 * carries an id, and its keyed values live in the variable pool component under that id, so the
 * tests write through a bag and then look at the pool, or release the bag and look at both.
 * Released bags are still read here on purpose: the reference pool keeps the object and resets it,
 * and the next Create of that kind can return the same address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/reference/ReferencePool.h"
#include "shell/params/EntityParams.h"
#include "shell/params/GuideParams.h"
#include "shell/params/RefParams.h"
#include "shell/params/UIParams.h"
#include "support/ShellTestSupport.h"

using framework::ReferencePool;
using shell::RefParams;
using shell::VarFloat;

namespace {

// Builds the root before each test body, so the variable pool exists and Set has somewhere to
// store its values.
class ParamsTest : public shell_test::ShellTest {
protected:
    ParamsTest() { BuildRoot(); }
};

// A double or a size_t would otherwise land silently in the untyped object slot.
template <class T>
concept Settable = requires(RefParams& b, T v) {
    // The call is only checked for being well formed and never runs. A type with no matching
    // overload, or with an ambiguous one, makes the concept false instead of stopping the build.
    b.Set("k", v);
};
static_assert(!Settable<double>);
static_assert(!Settable<size_t>);
// These must hold too: if the concept were false for every type, the two refusals above would pass
// for the wrong reason.
static_assert(Settable<float>);
static_assert(Settable<const char*>);
static_assert(Settable<shell::VarObject>);

TEST_F(ParamsTest, BagsGetConsecutiveIdsAndAReleasedBagLeavesNothingUnderItsOldId) {
    RefParams* a = RefParams::Create();
    RefParams* b = RefParams::Create();
    EXPECT_GT(a->Id(), 0);
    // Ids come from one running counter, so this holds only while no other bag is created between
    // the two calls.
    EXPECT_EQ(b->Id(), a->Id() + 1);

    a->Set("NewLevel", 3);
    a->Set("LotteryType", "RedLottery");
    // Copied because the pool is asked about this id after the bag has been released.
    const int32_t oldId = a->Id();
    EXPECT_EQ(pool->VariableCount(oldId), 2u);
    ReferencePool::Release(a);
    EXPECT_EQ(a->Id(), oldId); // the id stays until the next create
    EXPECT_FALSE(pool->HasVariable(oldId, "NewLevel"));
    EXPECT_EQ(pool->GetVariable<int32_t>(oldId, "NewLevel"), std::nullopt);

    // A bag that never got a value leaves the store as it was.
    b->Set("Kept", true);
    RefParams* empty = RefParams::Create();
    // The bag b already holds a value, so the count is not zero here. A release that removed a
    // foreign root would show up just as one that added an empty root would.
    const size_t roots = pool->RootCount();
    ReferencePool::Release(empty);
    EXPECT_EQ(pool->RootCount(), roots);
    EXPECT_TRUE(b->Get<bool>("Kept"));
    ReferencePool::Release(b);
    // Zero also shows that the root of a went away with its release, not just the values under it.
    EXPECT_EQ(pool->RootCount(), 0u);
}

TEST_F(ParamsTest, AReleasedBagComesBackWithAFreshIdAndNoValues) {
    RefParams* a = RefParams::Create();
    a->Set("IsFree", true);
    // The number has to be copied: a and again turn out to be the same object, so comparing their
    // ids later would compare an id with itself.
    const int32_t first = a->Id();
    ReferencePool::Release(a);
    RefParams* again = RefParams::Create();
    EXPECT_EQ(again, a); // pooled
    EXPECT_GT(again->Id(), first);
    EXPECT_FALSE(again->Has("IsFree"));
    ReferencePool::Release(again);
}

// Every kind reads back only as itself; the others give their default, and TryGet says false.
TEST_F(ParamsTest, KindsAreStrict) {
    RefParams* bag = RefParams::Create();
    // VarFloat and float are two separate kinds although both carry a float, so the same number is
    // unreadable through the other type.
    bag->Set("Duration", VarFloat(2.f));
    bag->Set("BrushScale", 0.5f);
    bag->Set("UpgradeId", int32_t{2});
    bag->Set("EggCycleId", int64_t{7});
    bag->Set("Mask", uint32_t{9});
    bag->Set("Tips", std::string("点这里"));
    bag->Set("LevelData", shell::VarObject(std::string("row")));
    bag->Set("Pos", engine::Vector2{1, 2});

    // The key exists with the value 2, yet a read as plain float gives the caller's -1, just as
    // for a missing key.
    EXPECT_EQ(bag->Get<float>("Duration", -1.f), -1.f);
    float single = 5.f;
    EXPECT_FALSE(bag->TryGet<float>("Duration", single));
    EXPECT_EQ(single, 0.f); // reset, never left holding a stale value
    EXPECT_EQ(bag->Get<VarFloat>("Duration").Value, 2.f);
    VarFloat duration;
    EXPECT_TRUE(bag->TryGet<VarFloat>("Duration", duration));
    EXPECT_EQ(float(duration), 2.f);

    // The same in the other direction: a stored float is not seen as a VarFloat, and the 9 given
    // as default is converted to one.
    EXPECT_EQ(bag->Get<VarFloat>("BrushScale", 9.f).Value, 9.f);
    EXPECT_EQ(bag->Get<float>("BrushScale"), 0.5f);
    // Integers are neither widened nor narrowed nor changed in sign. The stored 2, 7 and 9 would
    // each fit the type asked for, and still the default -1 comes back.
    EXPECT_EQ(bag->Get<int64_t>("UpgradeId", -1), -1);
    EXPECT_EQ(bag->Get<int32_t>("EggCycleId", -1), -1);
    EXPECT_EQ(bag->Get<int32_t>("Mask", -1), -1);
    EXPECT_EQ(bag->Get<uint32_t>("Mask"), 9u);
    // An object that happens to contain a std::string is still an object, so a text read misses
    // it; only the any_cast below gets the string out.
    EXPECT_EQ(bag->Get<std::string>("LevelData", "none"), "none");
    EXPECT_FALSE(bag->Get("Tips").has_value()); // text is not an object
    EXPECT_EQ(std::any_cast<std::string>(bag->Get("LevelData")), "row");
    EXPECT_EQ(bag->Get<engine::Vector3>("Pos", {7, 7, 7}).x, 7.f);

    // A second Set replaces the first, kind and all.
    bag->Set("Duration", 3.f);
    // A key holds one value, not one for each kind: after the float 3 is set, the earlier VarFloat
    // 2 can no longer be read.
    EXPECT_EQ(bag->Get<float>("Duration"), 3.f);
    EXPECT_FALSE(bag->TryGet<VarFloat>("Duration", duration));
    ReferencePool::Release(bag);
}

TEST_F(ParamsTest, MissingKeysGiveTheDefaultOrNothing) {
    RefParams* bag = RefParams::Create();
    // A default of 0 looks the same as a zero-initialised result, so the 12 on the next line is
    // what proves that the caller's default is used.
    EXPECT_EQ(bag->Get<int32_t>("AddCoin", 0), 0);
    EXPECT_EQ(bag->Get<int32_t>("AddCoin", 12), 12);
    EXPECT_FALSE(bag->Get("SkeletonAsset").has_value());
    int32_t out = 4;
    EXPECT_FALSE(bag->TryGet("AddCoin", out));
    // The failed read overwrote the 4, so a caller can't keep an earlier value by ignoring the
    // result.
    EXPECT_EQ(out, 0);
    ReferencePool::Release(bag);
}

TEST_F(ParamsTest, ActionsRunAndAnEmptyOneDoesNothing) {
    RefParams* bag = RefParams::Create();
    int calls = 0;
    bag->Set("LangChangedCb", shell::VarAction([&calls] { ++calls; }));
    bag->Get<shell::VarAction>("LangChangedCb")();
    // A missing action comes back as an empty VarAction that can be called without a check. An
    // empty std::function would throw std::bad_function_call here.
    bag->Get<shell::VarAction>("Missing")();
    EXPECT_EQ(calls, 1);
    ReferencePool::Release(bag);
}

TEST_F(ParamsTest, UIParamsResetEveryFieldOnRelease) {
    shell::UIParams* bag = shell::UIParams::Create(true, 40);
    EXPECT_EQ(bag->AllowEscapeClose, true);
    EXPECT_EQ(bag->SortOrder, 40);
    EXPECT_FALSE(bag->IsSubUIForm);
    bag->IsSubUIForm = true;
    bag->OpenCallback = [](framework::UIFormLogic*) {};
    bag->CloseCallback = [](framework::UIFormLogic*) {};
    bag->ButtonClickCallback = [](const void*, std::string_view) {};
    bag->Set("IsPreload", true);
    const int32_t id = bag->Id();
    ReferencePool::Release(bag);

    // The fields belong to the object and not to the variable pool, so the release has to reset
    // each of them in addition to dropping the stored values.
    EXPECT_FALSE(bag->AllowEscapeClose.has_value());
    EXPECT_FALSE(bag->SortOrder.has_value());
    EXPECT_FALSE(bag->IsSubUIForm);
    EXPECT_FALSE(bag->OpenCallback);
    EXPECT_FALSE(bag->CloseCallback);
    EXPECT_FALSE(bag->ButtonClickCallback);
    EXPECT_FALSE(pool->HasVariable(id, "IsPreload"));

    shell::UIParams* plain = shell::UIParams::Create();
    // Getting the same object back gives the next two checks their meaning: the true and the 40 of
    // its first use must not reach the next form.
    EXPECT_EQ(plain, bag);
    EXPECT_FALSE(plain->AllowEscapeClose.has_value());
    EXPECT_FALSE(plain->SortOrder.has_value());
    ReferencePool::Release(plain);
}

TEST_F(ParamsTest, EntityAndGuideParamsResetTheirOwnFieldsAndTheBase) {
    shell::EntityParams* e =
        shell::EntityParams::Create(engine::Vector3{1, 2, 3}, engine::Vector3{}, engine::Vector3{1, 1, 1});
    // Create fills the position but leaves the local position unset, so an unset optional can be
    // told from a zero vector.
    ASSERT_TRUE(e->position.has_value());
    EXPECT_FALSE(e->localPosition.has_value());
    EXPECT_EQ(e->gameObjectLayer, -1);
    e->localPosition = engine::Vector3{4, 5, 6};
    e->gameObjectLayer = 5;
    e->ParentTransform = root->GetTransform();
    e->OnShowCallback = [](framework::EntityLogic*) {};
    ReferencePool::Release(e);
    // One negated chain covers the five optionals: a single one still holding a value makes the
    // test fail.
    EXPECT_FALSE(e->position || e->localPosition || e->localEulerAngles || e->eulerAngles || e->localScale);
    // The layer is a plain number whose unset value is -1, so the reset has to restore -1 and not
    // 0.
    EXPECT_EQ(e->gameObjectLayer, -1);
    EXPECT_FALSE(e->ParentTransform.Valid());
    EXPECT_FALSE(e->OnShowCallback);

    shell::GuideParams* g = shell::GuideParams::Create();
    g->Tips = "点击盘子";
    g->SpecialObjectName = "Plate";
    g->ClickCallback = [] {};
    g->Target = root->GetTransform();
    g->SortOrder = 900;
    ReferencePool::Release(g);
    EXPECT_TRUE(g->Tips.empty());
    EXPECT_TRUE(g->SpecialObjectName.empty());
    EXPECT_FALSE(g->ClickCallback);
    EXPECT_FALSE(g->Target.Valid());
    EXPECT_FALSE(g->SortOrder.has_value());
}

TEST_F(ParamsTest, DestroyingThePoolReleasesEveryValueOfEveryRoot) {
    auto held = std::make_shared<int>(1);
    RefParams* a = RefParams::Create();
    RefParams* b = RefParams::Create();
    a->Set("Cb", shell::VarAction([held] {}));
    b->Set("Obj", shell::VarObject(held));
    // Three owners: the local pointer, the copy captured by the action and the copy inside the
    // object. Both copies live in the pool under different ids.
    EXPECT_EQ(held.use_count(), 3);
    engine::GameObject::DestroyImmediate(pool->GetGameObject());
    EXPECT_EQ(held.use_count(), 1);
    // The bags outlive the pool here, so their release has to cope with having no store to clear.
    ReferencePool::Release(a);
    ReferencePool::Release(b);
}

TEST_F(ParamsTest, WithoutAPoolASetIsDroppedWithAnErrorAndReadsGiveDefaults) {
    engine::GameObject::DestroyImmediate(pool->GetGameObject());
    log.ExpectError("No variable pool: value 'Coins' of parameter bag");
    RefParams* bag = RefParams::Create();
    bag->Set("Coins", 5);
    EXPECT_EQ(log.Count("No variable pool: value 'Coins' of parameter bag", engine::LogLevel::Error), 1);
    // The 5 was never stored, so the read falls back to -1 as for a missing key.
    EXPECT_EQ(bag->Get<int32_t>("Coins", -1), -1);
    ReferencePool::Release(bag);
}

} // namespace
