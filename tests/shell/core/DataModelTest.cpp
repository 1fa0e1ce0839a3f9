/*
 * Checks the registry that creates, hands out, persists and releases data models keyed by class
 * and id. Small model classes append a line to a shared trace from their hooks, and the tests
 * compare that trace with the order they expect. The fixture adds the registry to a root and runs
 * one step before a test body starts. Models and their parameter bags come from a reference pool,
 * which is why several tests compare pointers and usage counts, and why they can still read an
 * object after its release.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/reference/ReferencePool.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GFEventArgs.h"
#include "shell/params/RefParams.h"
#include "support/ShellTestSupport.h"

using shell::DataModelBase;
using shell::DataModelComponent;
using shell::DataModelType;
using shell::TypeIdPair;

namespace {

// The list is shared by the whole process, so the fixture clears it on both sides of a test. Tests
// clear it again after their setup to see only the hooks of the step they check.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Models with no namespace, as the game's models are known in the save.
class CoinsModel : public DataModelBase {
public:
    // Goes up on each OnCreate and is not reset on release. It therefore counts the creations over
    // the object's whole life, including its earlier uses from the pool.
    int created = 0;
    int coins = 0;

protected:
    void OnCreate(shell::RefParams*) override {
        ++created;
        Trace().push_back("create:Coins");
    }
    void OnPersist() override { Trace().push_back("persist:Coins"); }
    void OnRelease() override { Trace().push_back("release:Coins"); }
};

class CharmsModel : public DataModelBase {
protected:
    void OnPersist() override { Trace().push_back("persist:Charms"); }
    void OnRelease() override { Trace().push_back("release:Charms"); }
};

// Creation fails each time. The release hook writes to the trace only so that a test can prove it
// was not called.
class BrokenLoadModel : public DataModelBase {
protected:
    void OnCreate(shell::RefParams*) override { throw std::runtime_error("corrupt save"); }
    void OnRelease() override { Trace().push_back("release:Broken"); }
};

// Fails its creation while failNext is set.
class FlakyLoadModel : public DataModelBase {
public:
    // Static because the registry makes the object itself, so a test has no instance to configure
    // before OnCreate runs. The value outlives a test, so the test that uses it sets it explicitly
    // before each creation.
    static inline bool failNext = false;

protected:
    void OnCreate(shell::RefParams*) override {
        if (failNext) throw std::runtime_error("store unreadable");
    }
    void OnRelease() override { Trace().push_back("release:Flaky"); }
};

// The pure virtual keeps this class from being instantiated while it still derives from
// DataModelBase. That separates "is a data model" from "can be created".
class AbstractModel : public DataModelBase {
public:
    virtual void Rules() = 0;
};

struct NotAModel {};

class DataModelTest : public shell_test::ShellTest {
protected:
    DataModelTest() {
        BuildRoot();
        registry = AddOn<DataModelComponent>(root, "DataModel");
        Step(); // the start pass subscribes the quit handler
        // Drops whatever the setup recorded, so a test body starts with an empty trace.
        Trace().clear();
    }
    ~DataModelTest() override {
        // The pointer is null when a test has destroyed the registry itself. Otherwise the models
        // are released here, and the clear that follows drops the lines their hooks add.
        if (registry) registry->ReleaseAll();
        Trace().clear();
    }
    // Turns a framework error into its text so that a whole message can be compared in one line.
    // Other exception types pass through and fail the test, and "no error" makes a call that did
    // not throw show up as a text mismatch.
    template <class F> static std::string ErrorOf(F&& f) {
        try {
            f();
        } catch (const framework::FrameworkError& e) {
            return e.what();
        }
        return "no error";
    }

    DataModelComponent* registry = nullptr;
};

TEST_F(DataModelTest, GetOrCreateHandsOutOneObjectPerClass) {
    CoinsModel* a = registry->GetOrCreate<CoinsModel>();
    // Read after the first call instead of assumed to be 1, since a pooled object keeps the count
    // of its earlier creations.
    const int created = a->created;
    CoinsModel* b = registry->GetOrCreate<CoinsModel>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->created, created);
    EXPECT_EQ(registry->Count(), 1);
    EXPECT_EQ(a->Id(), 0);
    // The id is part of the key: the model sits under the default id 0, so asking for the same
    // class under id 1 finds nothing.
    EXPECT_TRUE(registry->HasDataModel<CoinsModel>());
    EXPECT_FALSE(registry->HasDataModel<CoinsModel>(1));
}

TEST_F(DataModelTest, TheQuitEventReleasesEveryModelAndTheSameObjectComesBack) {
    CoinsModel* coins = registry->GetOrCreate<CoinsModel>();
    registry->GetOrCreate<CharmsModel>();
    coins->coins = 42; // kept across a release: the pool gives the object back without a constructor
    const int created = coins->created;
    Trace().clear();
    // FireNow runs the handlers before it returns, so the empty registry can be checked without
    // another step.
    events->FireNow(this, shell::GFEventArgs::Create(shell::GFEventType::ApplicationQuit));
    EXPECT_EQ(registry->Count(), 0);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"release:Charms", "release:Coins"})); // last registered first

    CoinsModel* again = registry->GetOrCreate<CoinsModel>();
    EXPECT_EQ(again, coins);
    // OnCreate ran once more on the same object: with a count of 1 before the quit, it is 2 now,
    // while the coins stay at 42.
    EXPECT_EQ(again->created, created + 1);
    EXPECT_EQ(again->coins, 42);
}

TEST_F(DataModelTest, PersistAllSavesInPlaceAndKeepsEveryModelRegistered) {
    CoinsModel* coins = registry->GetOrCreate<CoinsModel>();
    registry->GetOrCreate<CharmsModel>();
    const int created = coins->created;
    Trace().clear();
    registry->PersistAll();
    // Persisting goes through the models in the same order as releasing, last registered first,
    // but no release line appears.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"persist:Charms", "persist:Coins"}));
    EXPECT_EQ(registry->Count(), 2);
    EXPECT_EQ(registry->GetDataModel<CoinsModel>(), coins);
    EXPECT_EQ(coins->created, created); // not re-created
}

TEST_F(DataModelTest, FailuresThrowTheirFixedTextsAndChangeNothing) {
    registry->GetOrCreate<CoinsModel>();
    // The first model was registered without an id, so both ways of creating it again collide on
    // id 0, and the message names the pair as class, dot, id.
    EXPECT_EQ(ErrorOf([&] { registry->CreateDataModel<CoinsModel>(nullptr); }),
              "Already exist data model 'CoinsModel.0'.");
    EXPECT_EQ(ErrorOf([&] { registry->CreateDataModel(DataModelType::Of<CoinsModel>()); }),
              "Already exist data model 'CoinsModel.0'.");
    EXPECT_EQ(ErrorOf([&] { registry->HasDataModel(DataModelType::Of<NotAModel>()); }),
              "DataModel type '(anonymous namespace)::NotAModel' is invalid.");
    EXPECT_EQ(ErrorOf([&] { registry->HasDataModel(DataModelType()); }), "DataModel type is invalid.");
    EXPECT_EQ(ErrorOf([&] { registry->CreateDataModel(DataModelType::Of<AbstractModel>()); }),
              "DataModel type '(anonymous namespace)::AbstractModel' is invalid.");
    // The cast gives the null pointer a type, which decides the overload that receives it.
    EXPECT_EQ(ErrorOf([&] { registry->GetAllDataModels(static_cast<std::vector<DataModelBase*>*>(nullptr)); }),
              "Results is invalid.");
    EXPECT_EQ(ErrorOf([&] { registry->GetAllDataModels<CoinsModel>(nullptr); }), "Results is invalid.");
    EXPECT_EQ(ErrorOf([&] { registry->ReleaseDataModel(static_cast<DataModelBase*>(nullptr)); }),
              "DataModel is invalid.");
    EXPECT_EQ(ErrorOf([&] { TypeIdPair(nullptr, 3); }), "Type is invalid.");
    // None of the refused calls added or removed anything; the one model left is the CoinsModel
    // from the first line.
    EXPECT_EQ(registry->Count(), 1);
    // An abstract class is a data model: asking for it is fine, it is just never there.
    EXPECT_FALSE(registry->HasDataModel(DataModelType::Of<AbstractModel>()));
}

TEST_F(DataModelTest, ReleasingWhatIsNotThereIsFalseAndSavesNothing) {
    registry->GetOrCreate<CoinsModel>();
    Trace().clear();
    // The class is registered but only under id 0, so id 5 misses. The next line misses for the
    // other reason: no CharmsModel was made at all.
    EXPECT_FALSE(registry->ReleaseDataModel<CoinsModel>(5));
    EXPECT_FALSE(registry->ReleaseDataModel(DataModelType::Of<CharmsModel>()));
    EXPECT_TRUE(Trace().empty());
    EXPECT_TRUE(registry->ReleaseDataModel(registry->GetDataModel<CoinsModel>()));
    EXPECT_EQ(Trace(), std::vector<std::string>{"release:Coins"});
    EXPECT_EQ(registry->Count(), 0);
}

TEST_F(DataModelTest, AllModelsOfAClassCountOnlyThatExactClass) {
    registry->GetOrCreate<CoinsModel>();
    registry->GetOrCreate<CoinsModel>(3);
    registry->GetOrCreate<CharmsModel>();
    // Both model classes derive from DataModelBase, yet asking for the base gives an empty list,
    // because the match is on the exact class and not on inheritance.
    EXPECT_TRUE(registry->GetAllDataModels<DataModelBase>().empty());
    EXPECT_EQ(registry->GetAllDataModels<CoinsModel>().size(), 2u);
    EXPECT_EQ(registry->GetAllDataModels().size(), 3u);
    EXPECT_EQ(registry->GetDataModel(DataModelType::Of<CoinsModel>(), 3)->Id(), 3);
}

TEST_F(DataModelTest, AModelsBagGoesBackToItsPoolWithTheModel) {
    shell::RefParams* bag = shell::RefParams::Create();
    bag->Set("Seed", 7);
    // Taken after the bag was created, so this number already includes it. That is why the count
    // expected after the release is one lower and not the same.
    const int bagsInUse = framework::ReferencePool::GetInfo<shell::RefParams>().UsingCount;
    CoinsModel* model = registry->CreateDataModel<CoinsModel>(2, bag);
    EXPECT_EQ(model->Userdata(), bag);
    registry->ReleaseDataModel<CoinsModel>(2);
    // The model pointer is still readable because the object went back to the pool and was not
    // deleted. Its bag is detached and its id has gone from 2 back to 0, ready for the next use.
    EXPECT_EQ(model->Userdata(), nullptr);
    EXPECT_EQ(model->Id(), 0);
    EXPECT_EQ(framework::ReferencePool::GetInfo<shell::RefParams>().UsingCount, bagsInUse - 1);
    EXPECT_FALSE(pool->HasVariable(bag->Id(), "Seed"));
}

TEST_F(DataModelTest, AModelThatFailsToLoadIsNotRegisteredAndNeverSaves) {
    // The model's own exception reaches the caller with its type intact; the registry does not
    // turn it into a FrameworkError.
    EXPECT_THROW(registry->GetOrCreate<BrokenLoadModel>(), std::runtime_error);
    EXPECT_FALSE(registry->HasDataModel<BrokenLoadModel>());
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(framework::ReferencePool::GetInfo<BrokenLoadModel>().UsingCount, 0); // back in the pool
    // A failed model left in the registry would be released here and add "release:Broken" to the
    // trace.
    registry->ReleaseAll();
    EXPECT_TRUE(Trace().empty()); // its half-loaded state is never written over the save
}

TEST_F(DataModelTest, AFailedCreationGivesTheObjectBackSoTheSameOneComesNextTime) {
    FlakyLoadModel::failNext = false;
    FlakyLoadModel* first = registry->GetOrCreate<FlakyLoadModel>();
    // Puts the object in the pool, so the failing creation below has a known object to draw.
    registry->ReleaseDataModel<FlakyLoadModel>();
    Trace().clear();

    FlakyLoadModel::failNext = true;
    EXPECT_THROW(registry->GetOrCreate<FlakyLoadModel>(), std::runtime_error);
    EXPECT_TRUE(Trace().empty()); // no release hook, so nothing half-made was saved
    EXPECT_EQ(framework::ReferencePool::GetInfo<FlakyLoadModel>().UsingCount, 0);

    FlakyLoadModel::failNext = false;
    // Getting the first pointer again shows that the failed attempt returned the object it had
    // drawn. Had it been lost, the pool would have had to supply another one.
    EXPECT_EQ(registry->GetOrCreate<FlakyLoadModel>(), first);
    EXPECT_EQ(registry->Count(), 1);
}

TEST_F(DataModelTest, PairsCompareHashAndPrintByClassAndId) {
    const TypeIdPair a = TypeIdPair::Of<CoinsModel>(7);
    EXPECT_EQ(a.ToString(), "CoinsModel.7");
    EXPECT_EQ(a, TypeIdPair(&typeid(CoinsModel), 7));
    EXPECT_FALSE(a == TypeIdPair::Of<CoinsModel>(0));
    EXPECT_FALSE(a == TypeIdPair::Of<CharmsModel>(7));
    // The id is XORed into the class hash, so for id 0 the result is the class hash itself.
    EXPECT_EQ(a.Hash(), typeid(CoinsModel).hash_code() ^ size_t{7});
    EXPECT_EQ(std::hash<TypeIdPair>{}(a), a.Hash());
}

TEST_F(DataModelTest, TheRegistryReleasesWhatItHoldsWhenItIsDestroyed) {
    registry->GetOrCreate<CoinsModel>();
    Trace().clear();
    engine::GameObject::DestroyImmediate(registry->GetGameObject());
    // The component is gone after DestroyImmediate, so the pointer must be cleared or the
    // fixture's destructor would call ReleaseAll on a destroyed object.
    registry = nullptr;
    EXPECT_EQ(Trace(), std::vector<std::string>{"release:Coins"});
}

} // namespace
