/*
 * Pins down how a stored model turns into JSON text and back, using a sample model with a member
 * of each supported kind. Creating the model under id 0 reads the text stored under its name, or
 * sets the defaults if there is none; saving, releasing and resetting write it. The registry pools
 * released objects, so the next creation can return the same object with its old values. Tests
 * that plant a text therefore do so after a release, which would otherwise overwrite it, and
 * before the creation that reads it. The later tests cover unreadable, oversized and malformed
 * texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "data/models/DataModelStorageBase.h"
#include "data/models/ModelEnums.h"
#include "shell/events/GFEventArgs.h"

using data::DataModelStorageBase;
namespace save = data::save;

// A record of every kind a record may hold.
struct Slot {
    data::SceneItemType Kind = data::SceneItemType::Plate;
    int32_t Count = 0;
    std::optional<std::string> Label;

    // Ties each key to its member for reading and writing alike. The order here is the order of
    // the keys in the text, so moving an entry changes the strings expected below.
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("Kind", &Slot::Kind), save::Member("Count", &Slot::Count),
                          save::Member("Label", &Slot::Label)};
    }
    bool operator==(const Slot&) const = default;
};

// A stored model with a member of every kind the format has. No namespace, as the models are
// named in the saves.
class SampleDataModel final : public DataModelStorageBase {
public:
    // The name given to the base is the key in the settings, and with ".corrupt" added it is the
    // key for a text that couldn't be read.
    SampleDataModel() : DataModelStorageBase("SampleDataModel") {}

    // The members are public and plain, so a test can change them without causing a save and
    // decide itself when one happens.
    int32_t number = 1;
    int64_t big = 0;
    float fraction = 0;
    bool flag = true;
    std::string text;
    std::optional<std::string> path;
    data::WorkerCatState state = data::WorkerCatState::Working;
    std::map<data::PlayerDataType, int32_t> counters;
    std::map<int32_t, int32_t> levels;
    std::vector<int32_t> ids;
    std::list<Slot> slots;
    engine::Vector3 where{};
    // Counts the runs of OnInitialDataModel. It is missing from SaveFields, so it never reaches
    // the text and survives in a pooled object.
    int initials = 0;

    using DataModelStorageBase::Load;
    const std::string& Key() const { return StorageKey(); }

protected:
    // Each saved member has to be set here, because the object may come from the pool or from a
    // failed load with old values still in it. The counters start with an entry, so the tests also
    // see a default that isn't empty.
    void OnInitialDataModel() override {
        ++initials;
        number = 1;
        big = 0;
        fraction = 0;
        flag = true;
        text.clear();
        path.reset();
        state = data::WorkerCatState::Working;
        counters = {{data::PlayerDataType::Coins, 20}};
        levels.clear();
        ids.clear();
        slots.clear();
        where = {};
    }

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_Number", &SampleDataModel::number),
                          save::Member("m_Big", &SampleDataModel::big),
                          save::Member("m_Fraction", &SampleDataModel::fraction),
                          save::Member("m_Flag", &SampleDataModel::flag),
                          save::Member("m_Text", &SampleDataModel::text),
                          save::Member("m_Path", &SampleDataModel::path),
                          save::Member("m_State", &SampleDataModel::state),
                          save::Member("m_Counters", &SampleDataModel::counters),
                          save::Member("m_Levels", &SampleDataModel::levels),
                          save::Member("m_Ids", &SampleDataModel::ids),
                          save::Member("m_Slots", &SampleDataModel::slots),
                          save::Member("m_Where", &SampleDataModel::where)};
    }
    // Writing and reading walk the same SaveFields list, so a member added there is covered in
    // both directions.
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }
};

namespace {

// The exact text of a model at its defaults, without spaces: whole floats keep ".0", an unset
// optional is null, and an enumeration is written by name. A change to OnInitialDataModel or
// SaveFields has to be repeated here.
constexpr char kDefaultText[] =
    R"({"m_Number":1,"m_Big":0,"m_Fraction":0.0,"m_Flag":true,"m_Text":"","m_Path":null,"m_State":"Working",)"
    R"("m_Counters":{"Coins":20},"m_Levels":{},"m_Ids":[],"m_Slots":[],"m_Where":{"x":0.0,"y":0.0,"z":0.0}})";

class StorageTest : public models_test::ModelTest {
protected:
    SampleDataModel* Model() { return registry->GetOrCreate<SampleDataModel>(); }
};

TEST_F(StorageTest, AFreshStoreGivesTheDefaultsAndWritesNothingUntilTheModelSaves) {
    SampleDataModel* m = Model();
    EXPECT_EQ(m->initials, 1);
    EXPECT_EQ(m->Key(), "SampleDataModel");
    // Creating the model only sets the defaults in memory; the key appears with the first save.
    EXPECT_FALSE(settings->HasSetting("SampleDataModel"));
    m->Save();
    EXPECT_EQ(Stored("SampleDataModel"), kDefaultText);
}

TEST_F(StorageTest, EveryKindIsWrittenInItsFormAndReadsBackEqual) {
    SampleDataModel* m = Model();
    m->number = -7;
    // Too large for 32 bits, so a codec that narrowed the value would show up here.
    m->big = 9'000'000'000'123LL;
    m->fraction = 0.1f;
    m->flag = false;
    // The line break and the quotes must come out escaped, while the character outside ASCII is
    // written as it is.
    m->text = "猫\n\"爪\"";
    m->path = "Eggs/Gold";
    m->state = data::WorkerCatState::Lazy;
    // Both maps are filled out of order on purpose. The text follows the order of the map keys:
    // Coins before FishFood, and -2 before 5 as numbers.
    m->counters = {{data::PlayerDataType::FishFood, 3}, {data::PlayerDataType::Coins, 5}};
    m->levels = {{5, 1}, {-2, 4}};
    m->ids = {1001, 2001};
    m->slots = {Slot{data::SceneItemType::RedLottery, 2, std::nullopt}, Slot{data::SceneItemType::PaintedEggs, 0, "x"}};
    m->where = {1.5f, -2.25f, 1e-7f};
    const std::string text = m->ToSaveText();
    EXPECT_EQ(
        text,
        R"({"m_Number":-7,"m_Big":9000000000123,"m_Fraction":0.1,"m_Flag":false,"m_Text":"猫\n\"爪\"",)"
        R"("m_Path":"Eggs/Gold","m_State":"Lazy","m_Counters":{"Coins":5,"FishFood":3},)"
        R"("m_Levels":{"-2":4,"5":1},"m_Ids":[1001,2001],)"
        R"("m_Slots":[{"Kind":"RedLottery","Count":2,"Label":null},{"Kind":"PaintedEggs","Count":0,"Label":"x"}],)"
        R"("m_Where":{"x":1.5,"y":-2.25,"z":1e-07}})");

    registry->ReleaseAll(); // the release saves
    EXPECT_EQ(Stored("SampleDataModel"), text);
    SampleDataModel* back = Model();
    EXPECT_EQ(back->ToSaveText(), text);
    // Exact comparison is intended: the short text 0.1 has to lead back to the very same float.
    EXPECT_EQ(back->fraction, 0.1f);
    EXPECT_EQ(back->where.z, 1e-7f);
}

TEST_F(StorageTest, FloatsReadBackAsTheSameFloatAndKeepAFractionMark) {
    // Covers zero, a whole number, fractions without an exact binary form, and the smallest and
    // largest positive floats.
    for (const float f : {0.f, 60.f, 0.1f, 1.f / 3.f, 123456.78f, -1e30f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max()}) {
        std::string out;
        save::Writer::AppendFloat(out, f);
        // Without a point or an exponent, 60 would be written like an integer; the mark keeps it
        // recognisable as a float.
        EXPECT_NE(out.find_first_of(".e"), std::string::npos) << out;
        float back = 0;
        save::Codec<float>::Read(save::Json::parse(out), back);
        EXPECT_EQ(back, f) << out;
    }
    // JSON has no number for NaN, so it is written as a quoted string, and the float codec accepts
    // that string.
    std::string nan;
    save::Writer::AppendFloat(nan, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan, "\"NaN\"");
    float back = 0;
    save::Codec<float>::Read(save::Json::parse(nan), back);
    // NaN compares unequal even to itself, so EXPECT_EQ could not be used.
    EXPECT_TRUE(std::isnan(back));
}

TEST_F(StorageTest, ReadingReplacesStoredMembersKeepsMissingOnesAndIgnoresUnknownKeys) {
    SampleDataModel* m = Model();
    m->ids = {1, 2, 3};
    m->number = 42;
    m->text = "kept";
    // The release saves the three members and puts the object into the pool with its values. The
    // text planted next replaces that save.
    registry->ReleaseAll();
    // A save of an earlier build: a member missing, extra keys beside the stored ones.
    settings->SetString("SampleDataModel", R"({"m_Ids":[9],"Ids":[1,2,3,4],"m_Number":5,"Number":6,"junk":{"a":[1]}})");
    SampleDataModel* again = Model();
    EXPECT_EQ(again, m);                            // the pooled object
    EXPECT_EQ(again->ids, std::vector<int32_t>{9}); // replaced, not merged into 1, 2, 3
    EXPECT_EQ(again->number, 5);
    EXPECT_EQ(again->text, "kept"); // not in the text: the value from its earlier life
    EXPECT_EQ(again->initials, 1);  // a stored text is no fresh start
}

TEST_F(StorageTest, EnumerationsReadByNameOrByAnyNumber) {
    struct Case {
        const char* stored;
        int32_t state;
    };
    // Names are matched without regard to case. Numbers are taken as they are, even 7 and -3,
    // which name no state, so a model that needs a valid state has to check after loading.
    const Case cases[] = {{R"("Lazy")", 1}, {R"("lazy")", 1}, {"1", 1}, {"2", 2}, {"7", 7}, {"-3", -3}};
    for (const Case& c : cases) {
        settings->SetString("SampleDataModel", std::string(R"({"m_State":)") + c.stored + "}");
        SampleDataModel* m = Model();
        EXPECT_EQ(static_cast<int32_t>(m->state), c.state) << c.stored;
        // The release frees the object for the next text and writes its state back; after the last
        // round that is -3.
        registry->ReleaseAll();
    }
    // A value that is no member is written as its number.
    EXPECT_EQ(Stored("SampleDataModel").find(R"("m_State":-3)") != std::string::npos, true);
}

TEST_F(StorageTest, AnUnreadableSaveIsKeptAsideAndTheModelStartsFromItsDefaults) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason names the path to the bad value, such as m_Slots[1].Count for the second slot.
    // The reasons are searched for inside the log line, so they may stop before its end.
    // 3000000000 fails because an int32_t ends at 2147483647.
    const Case cases[] = {
        {"{\"m_Number\":", "not JSON"},
        {"[1,2]", "not an object"},
        {"\"text\"", "not an object"},
        {R"({"m_Number":"five"})", "m_Number: an integer was expected, not a string"},
        {R"({"m_Number":3000000000})", "m_Number: 3000000000 is outside"},
        {R"({"m_Number":1.5})", "m_Number: an integer was expected"},
        {R"({"m_Flag":1})", "m_Flag: true or false was expected"},
        {R"({"m_State":"Sleeping"})", "m_State: \"Sleeping\" is no member of WorkerCatState"},
        {R"({"m_Counters":{"Gold":5}})", "m_Counters[\"Gold\"]: \"Gold\" is no member of PlayerDataType"},
        {R"({"m_Levels":{"x":1}})", "m_Levels[\"x\"]: \"x\" is no 32-bit integer"},
        {R"({"m_Ids":[1,"2"]})", "m_Ids[1]: an integer was expected, not a string"},
        {R"({"m_Slots":[{"Kind":"Plate"},{"Count":true}]})", "m_Slots[1].Count: an integer was expected"},
        {R"({"m_Where":{"x":"left"}})", "m_Where.x: a number was expected"},
        {R"({"m_Fraction":1e300})", "m_Fraction: 1e+300 is too large for a float"},
        {R"({"m_Path":5})", "m_Path: a string or null was expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        settings->SetString("SampleDataModel", c.text);
        // The text kept aside and the log from the round before are removed, so the checks below
        // can only be met by this round.
        settings->RemoveSetting("SampleDataModel.corrupt");
        log.Clear();
        SampleDataModel* m = Model();
        EXPECT_EQ(Stored("SampleDataModel.corrupt"), c.text);
        EXPECT_EQ(Stored("SampleDataModel"), c.text); // the bad text itself stays until the next save
        // The defaults must be complete: a text that fails halfway may not leave part of itself
        // behind.
        EXPECT_EQ(m->ToSaveText(), kDefaultText);
        EXPECT_EQ(log.Count("SampleDataModel: the saved data can't be read", engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(c.reason, engine::LogLevel::Warning), 1) << "reason";
        EXPECT_EQ(log.Count("kept under \"SampleDataModel.corrupt\""), 1);
        // This release saves the defaults over the bad text, so each round has to plant its own.
        registry->ReleaseAll();
    }
}

TEST_F(StorageTest, AReadThatFailsChangesNoMember) {
    // Made outside the registry, so no store takes part and only ReadObject is tested.
    SampleDataModel probe;
    probe.number = 8;
    probe.ids = {4, 5};
    // m_Number reads; m_Ids fails after it: neither may land.
    const auto json = save::ParseSaveText(R"({"m_Number":99,"m_Ids":[1,"x"]})");
    // A shorter field list of its own puts the good member before the bad one. ReadObject
    // therefore has to hold back the 99 until m_Ids has been read as well.
    const auto fields =
        std::tuple{save::Member("m_Number", &SampleDataModel::number), save::Member("m_Ids", &SampleDataModel::ids)};
    EXPECT_THROW(save::ReadObject(json, probe, fields), save::FormatError);
    EXPECT_EQ(probe.number, 8);
    EXPECT_EQ(probe.ids, (std::vector<int32_t>{4, 5}));
}

TEST_F(StorageTest, OversizedAndDeeplyNestedTextsAreRefusedBeforeParsing) {
    // The brackets go five levels past the limit, on top of the object around them. They are
    // balanced, so it is the depth and not broken JSON that is refused.
    const std::string deep =
        "{\"m_Ids\":" + std::string(save::kMaxSaveDepth + 5, '[') + std::string(save::kMaxSaveDepth + 5, ']') + "}";
    EXPECT_THROW(save::ParseSaveText(deep), save::FormatError);
    // Brackets inside strings don't count.
    EXPECT_NO_THROW(save::ParseSaveText("{\"m_Text\":\"" + std::string(100, '[') + "\"}"));
    // The letters alone fill the limit, and the key and quotes around them push the text over it.
    const std::string huge = "{\"m_Text\":\"" + std::string(save::kMaxSaveBytes, 'a') + "\"}";
    // EXPECT_THROW would check only the type; catching the error here lets the message be checked
    // too, so that another format error can't pass for the size limit.
    try {
        save::ParseSaveText(huge);
        ADD_FAILURE() << "no error";
    } catch (const save::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("more than the"), std::string::npos) << e.what();
    }
}

TEST_F(StorageTest, MalformedTextIsWrittenAsReplacementCharactersSoTheSaveReadsBack) {
    SampleDataModel* m = Model();
    // The bytes FF and FE occur nowhere in valid UTF-8, and 01 is a control character that JSON
    // allows only in escaped form.
    m->text = std::string("ok\xff\xfe") + '\x01';
    const std::string text = m->ToSaveText();
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_NE(text.find("ok\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(text.find("\\u0001"), std::string::npos);
    EXPECT_NO_THROW(save::ParseSaveText(text));
}

TEST_F(StorageTest, OnlyIdZeroLoadsAndSaves) {
    settings->SetString("SampleDataModel", R"({"m_Number":77})");
    SampleDataModel* three = registry->GetOrCreate<SampleDataModel>(3);
    EXPECT_EQ(three->number, 1); // defaults: another id never reads the store
    EXPECT_EQ(three->initials, 1);
    three->number = 5;
    three->Save();
    // Neither the Save above nor this release may touch the key, which belongs to id 0; the 77
    // must still be there for the creation at the end.
    registry->ReleaseDataModel<SampleDataModel>(3);
    EXPECT_EQ(Stored("SampleDataModel"), R"({"m_Number":77})");
    EXPECT_EQ(Model()->number, 77);
}

TEST_F(StorageTest, ResetDataLeavesExactlyTheDefaultsInTheStore) {
    SampleDataModel* m = Model();
    m->ids = {1};
    // Saving first puts a text with an id into the store, so the reset has something to overwrite.
    m->Save();
    m->ResetData();
    EXPECT_EQ(Stored("SampleDataModel"), kDefaultText);
    EXPECT_TRUE(m->ids.empty());
}

TEST_F(StorageTest, ReleaseAndReCreateKeepTheStoredNumberOfEntries) {
    SampleDataModel* m = Model();
    m->slots = {Slot{}, Slot{}};
    m->ids = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        // The quit event makes the registry save and release its models, so the pointer has to be
        // fetched again afterwards. If reading appended to the pooled lists, the three ids would
        // become 6, 12 and then 24 over the rounds.
        events->FireNow(this, shell::GFEventArgs::Create(shell::GFEventType::ApplicationQuit));
        m = Model();
    }
    EXPECT_EQ(m->slots.size(), 2u);
    EXPECT_EQ(m->ids.size(), 3u);
}

TEST_F(StorageTest, ThePauseSavesInPlace) {
    SampleDataModel* m = Model();
    m->number = 12;
    registry->PersistAll();
    EXPECT_NE(Stored("SampleDataModel").find("\"m_Number\":12"), std::string::npos);
    // Unlike a release, PersistAll leaves the model in the registry, so pointers held elsewhere
    // stay valid.
    EXPECT_EQ(registry->GetDataModel<SampleDataModel>(), m);
}

} // namespace
