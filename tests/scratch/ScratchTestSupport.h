#pragma once
// Helpers for the scratch form tests: a scripted random source, a recording sound backend, and
// the play field's framework root with the shipped plate washing form and a plate to wash.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/models/GameRandom.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "framework/setting/SettingComponent.h"
#include "playfield/items/PlateEntity.h"
#include "scratch/ScrapePlateUIForm.h"
#include "scratch/ScratchAudio.h"
#include "scratch/ScratchTypes.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GameplayEventArgs.h"
#include "support/PlayfieldTestSupport.h"
#include "support/ScriptedRandom.h"
#include "support/ShellTestSupport.h"

namespace scratch_test {

using testing_support::ScriptedRandom;
// The seed of the draws no test scripts.
constexpr uint64_t kRandomSeed = 7;

// The form's own sounds, as recorded plays and stops.
class RecordingAudio {
public:
    struct Play {
        shell::MusicNames sound;
        bool loop;
        int id;
    };
    RecordingAudio() {
        scratch::ScratchAudio::SetBackend(
            [this](shell::MusicNames s, bool loop) {
                plays.push_back({s, loop, ++m_Next});
                return m_Next;
            },
            [this](int id) { stops.push_back(id); });
    }
    ~RecordingAudio() { scratch::ScratchAudio::SetBackend({}, {}); }
    int Count(shell::MusicNames s) const {
        int n = 0;
        for (const Play& p : plays) n += p.sound == s;
        return n;
    }
    std::vector<Play> plays;
    std::vector<int> stops;

private:
    int m_Next = 100;
};

// The play field's fixture with the shipped plate washing form (its stand-in removed), the
// shipped data, and one plate on the table whose PlateCleaned events are told apart from the
// form's by their sender.
class PlateFormTest : public playfield_test::PlayfieldTest {
protected:
    PlateFormTest() {
        scratch::RegisterScratchTypes();
        assets.Remove("Prefabs/UI/ScrapePlateUIForm.prefab");
        LoadShippedData();
        events->Subscribe(shell::GameplayEventArgs::EventId(),
                          framework::EventHandler::Bind<&PlateFormTest::OnGameplay>(this));
        data::GameRandom::SetSource(std::make_unique<ScriptedRandom>(kRandomSeed));
        Step();
        data::SceneItemInfo& record =
            registry->GetOrCreate<data::SceneItemsDataModel>()->AddPlate({0, 0, 0}, {0, 0, 0}, 0, 40);
        auto* bag =
            shell::EntityParams::Create(engine::Vector3{}, engine::Vector3{}, engine::Vector3{0.2f, 0.2f, 0.2f});
        bag->Set<int32_t>("ItemId", record.ItemId);
        plate = Show<playfield::PlateEntity>("Plate", bag);
        EXPECT_NE(plate, nullptr);
        plateId = plate ? plate->Id() : 0;
        coinsBefore = Coins();
    }
    ~PlateFormTest() override {
        // A plate still on the table gives its bag back as it leaves, before the root goes.
        if (PlateOnTable()) {
            shell::EntityExtension::HideEntitySafe(entities, plateId);
            Step();
        }
        data::GameRandom::SetSource(nullptr);
    }

    // Replaces the random source; the returned pointer lives until the next replacement.
    ScriptedRandom* Script(std::vector<int64_t> ranges, std::vector<double> values = {}) {
        auto source = std::make_unique<ScriptedRandom>(kRandomSeed, std::move(ranges), std::move(values));
        ScriptedRandom* raw = source.get();
        data::GameRandom::SetSource(std::move(source));
        return raw;
    }

    // Opens the plate form for the plate and, unless told not to, runs frames until its dirt is
    // counted and its grow-in has ended (touches land where the plate is from then on).
    scratch::ScrapePlateUIForm* OpenPlate(float brushScale = 1.f, int totalCleaned = 0, bool wait = true) {
        auto* bag = shell::UIParams::Create();
        bag->Set<int32_t>("PlateId", plateId);
        bag->Set<float>("BrushScale", brushScale);
        bag->Set<int32_t>("TotalCleaned", totalCleaned);
        serial = shell::UIExtension::OpenUIForm(ui, shell::UIViews::ScrapePlateUIForm, bag);
        for (int i = 0; i < 10 && !ui->HasUIForm(serial); ++i) Step();
        auto* form = Plate();
        if (!form) return nullptr;
        for (int i = 0; wait && i < 10 && !form->IsDirtReady(); ++i) Step();
        for (int i = 0; wait && i < 60 && !form->Interactable(); ++i) Step();
        return form;
    }
    scratch::ScrapePlateUIForm* Plate() const { return dynamic_cast<scratch::ScrapePlateUIForm*>(Form(serial)); }

    int32_t Coins() { return registry->GetOrCreate<data::PlayerDataModel>()->Coins(); }
    // PlateCleaned as fired by the plate entity, and as fired by a form.
    int CleanedByPlate() const { return Senders(static_cast<const void*>(plate)); }
    int CleanedByForm(const scratch::ScrapePlateUIForm* form) const { return Senders(static_cast<const void*>(form)); }
    bool PlateOnTable() const { return entities->HasEntity(plateId); }

    playfield::PlateEntity* plate = nullptr;
    int plateId = 0;
    int32_t coinsBefore = 0;
    RecordingAudio audio;
    int serial = -1;

private:
    int Senders(const void* sender) const {
        int n = 0;
        for (const void* s : m_CleanedSenders) n += s == sender;
        return n;
    }
    void OnGameplay(const void* sender, const framework::GameEventArgs& e) {
        const auto& g = static_cast<const shell::GameplayEventArgs&>(e);
        if (g.EventType() == shell::GameplayEventType::PlateCleaned) m_CleanedSenders.push_back(sender);
    }
    std::vector<const void*> m_CleanedSenders;
};

} // namespace scratch_test
