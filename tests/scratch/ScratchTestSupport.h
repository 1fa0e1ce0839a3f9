#pragma once
// Helpers for the scratch form tests: a scripted random source, a recording plate link and
// sound backend, and a framework root with the UI, the data models (for the ScratchRange
// upgrade) and the shipped plate washing form.
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/models/GameRandom.h"
#include "data/models/UpgradeDataModel.h"
#include "framework/setting/SettingComponent.h"
#include "scratch/PlateLink.h"
#include "scratch/ScrapePlateUIForm.h"
#include "scratch/ScratchAudio.h"
#include "scratch/ScratchTypes.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GameplayEventArgs.h"
#include "support/FormsTestSupport.h"
#include "support/ShellTestSupport.h"

namespace scratch_test {

// Answers queued Range draws in order (each must fall in the asked range), then a seeded
// generator; records every range asked for.
class ScriptedRandom final : public data::GameRandom::ISource {
public:
    struct Ask {
        int64_t min, max;
    };
    explicit ScriptedRandom(std::vector<int64_t> ranges = {}, std::vector<double> values = {}, uint64_t seed = 7)
        : m_Ranges(ranges.begin(), ranges.end()), m_Values(values.begin(), values.end()), m_Rng(seed) {}
    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        asks.push_back({minInclusive, maxExclusive});
        if (!m_Ranges.empty()) {
            int64_t v = m_Ranges.front();
            m_Ranges.pop_front();
            EXPECT_GE(v, minInclusive);
            EXPECT_LT(v, maxExclusive);
            return v;
        }
        return std::uniform_int_distribution<int64_t>(minInclusive, maxExclusive - 1)(m_Rng);
    }
    double Value() override {
        if (!m_Values.empty()) {
            double v = m_Values.front();
            m_Values.pop_front();
            return v;
        }
        return std::uniform_real_distribution<double>(0.0, 1.0)(m_Rng);
    }
    std::vector<Ask> asks;

private:
    std::deque<int64_t> m_Ranges;
    std::deque<double> m_Values;
    std::mt19937_64 m_Rng;
};

// The play field's side of the plate, as recorded calls.
class RecordingPlateLink final : public scratch::IPlateLink {
public:
    RecordingPlateLink() { scratch::PlateLink::Install(this); }
    ~RecordingPlateLink() override { scratch::PlateLink::Install(nullptr); }
    bool HasPlate(int entityId) const override { return entityId == plateId && plateAlive; }
    std::string DescribePlate(int entityId) const override { return "[Plate " + std::to_string(entityId) + "]"; }
    void CompleteCleanFromUI(int entityId) override { cleaned.push_back(entityId); }
    void ShowCoinPopTextStatic(int coinAmount) override { coinPops.push_back(coinAmount); }

    int plateId = 42;
    bool plateAlive = true;
    std::vector<int> cleaned;
    std::vector<int> coinPops;
};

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

class PlateFormTest : public forms_test::FormsTest {
protected:
    PlateFormTest() {
        scratch::RegisterScratchTypes();
        settings = framework_test::AddOnChild<framework::SettingComponent>(root, "Setting");
        registry = framework_test::AddOnChild<shell::DataModelComponent>(root, "DataModel");
        data::DataTableExtension::LoadDataTable(*tables, "UpgradeTable", "", false, nullptr);
        events->Subscribe(shell::GameplayEventArgs::EventId(),
                          framework::EventHandler::Bind<&PlateFormTest::OnGameplay>(this));
        data::GameRandom::SetSource(std::make_unique<ScriptedRandom>());
        Step();
    }
    ~PlateFormTest() override {
        if (registry) registry->ReleaseAll();
        data::GameRandom::SetSource(nullptr);
    }

    // Replaces the random source; the returned pointer lives until the next replacement.
    ScriptedRandom* Script(std::vector<int64_t> ranges, std::vector<double> values = {}) {
        auto source = std::make_unique<ScriptedRandom>(std::move(ranges), std::move(values));
        ScriptedRandom* raw = source.get();
        data::GameRandom::SetSource(std::move(source));
        return raw;
    }

    // Opens the plate form for the link's plate and runs frames until its dirt is counted.
    scratch::ScrapePlateUIForm* OpenPlate(float brushScale = 1.f, int totalCleaned = 0, bool waitForDirt = true) {
        auto* bag = shell::UIParams::Create();
        bag->Set<int32_t>("PlateId", link.plateId);
        bag->Set<float>("BrushScale", brushScale);
        bag->Set<int32_t>("TotalCleaned", totalCleaned);
        serial = shell::UIExtension::OpenUIForm(ui, shell::UIViews::ScrapePlateUIForm, bag);
        for (int i = 0; i < 10 && !ui->HasUIForm(serial); ++i) Step();
        auto* form = Plate();
        if (!form) return nullptr;
        for (int i = 0; waitForDirt && i < 10 && !form->IsDirtReady(); ++i) Step();
        // Touches land where the plate is once its grow-in has ended.
        for (int i = 0; waitForDirt && i < 60 && !form->Interactable(); ++i) Step();
        return form;
    }
    scratch::ScrapePlateUIForm* Plate() const { return dynamic_cast<scratch::ScrapePlateUIForm*>(Form(serial)); }

    int PlateCleanedEvents() const { return m_PlateCleaned; }

    shell_test::TempPrefs prefs;
    framework::SettingComponent* settings = nullptr;
    shell::DataModelComponent* registry = nullptr;
    RecordingPlateLink link;
    RecordingAudio audio;
    int serial = -1;

private:
    void OnGameplay(const void*, const framework::GameEventArgs& e) {
        const auto& g = static_cast<const shell::GameplayEventArgs&>(e);
        if (g.EventType() == shell::GameplayEventType::PlateCleaned) ++m_PlateCleaned;
    }
    int m_PlateCleaned = 0;
};

} // namespace scratch_test
