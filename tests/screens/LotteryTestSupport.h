#pragma once
// Helpers for the lottery card tests: the play field's framework root with the data models, prize
// tables filled from text, a scripted random source and a log recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/GameRandom.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/rows/GuaranteedTable.h"
#include "engine/core/Log.h"
#include "scratch/ScrapeLotteryUIFormBase.h"
#include "scratch/ScratchAudio.h"
#include "scratch/ScratchTypes.h"
#include "screens/lottery/LotteryTypes.h"
#include "shell/params/UIParams.h"
#include "shell/ui/UIExtension.h"
#include "support/PlayfieldTestSupport.h"
#include "support/ScriptedRandom.h"
#include "support/TextTables.h"

namespace lottery_test {

using testing_support::ScriptedRandom;
// The seed of the draws no test scripts.
constexpr uint64_t kRandomSeed = 11;

class LotteryTest : public playfield_test::PlayfieldTest {
protected:
    LotteryTest() {
        data::GameRandom::SetSource(std::make_unique<ScriptedRandom>(kRandomSeed));
        Step();
    }
    ~LotteryTest() override { data::GameRandom::SetSource(nullptr); }

    // Fills the unnamed table of row kind T from text rows (tab-separated, the text-table form).
    template <class T> framework::DataTable<T>* Table(std::string_view text) {
        return testing_support::FillTable<T>(*tables, text);
    }
    template <class T> void DropTable() {
        if (tables->GetDataTable<T>()) tables->DestroyDataTable<T>();
    }
    // Replaces the random source; the pointer lives until the next replacement.
    ScriptedRandom* Script(std::vector<int64_t> ranges) {
        auto source = std::make_unique<ScriptedRandom>(kRandomSeed, std::move(ranges));
        ScriptedRandom* raw = source.get();
        data::GameRandom::SetSource(std::move(source));
        return raw;
    }

    data::LuckyCharmsDataModel* Charms() { return registry->GetOrCreate<data::LuckyCharmsDataModel>(); }
    data::GuaranteedDataModel* Guaranteed() { return registry->GetOrCreate<data::GuaranteedDataModel>(); }
    data::UpgradeDataModel* Upgrades() { return registry->GetOrCreate<data::UpgradeDataModel>(); }
    // A red charm in effect (the charm table is left alone: not a one-time row).
    void GiveRedCharm(int32_t addLucky = 5) {
        Charms()->ActivateCharm(3, "Red", addLucky, 60.f, data::LuckyCharmQuality::Red);
    }
    // Every kind's prize due on its next card.
    void MakeGuaranteeDue() {
        for (data::GuaranteedInfo& info : Guaranteed()->GuaranteedInfos()) {
            info.CurrentCount = info.GuaranteedTarget;
            info.HasTriggeredGuaranteed = false;
        }
    }
};

// The play field's root with the shipped card forms (their stand-ins removed), the shipped prize
// tables, a stand-in big-prize popup, and the cards' own sounds recorded.
class CardTest : public LotteryTest {
protected:
    CardTest() {
        scratch::RegisterScratchTypes();
        screens::RegisterLotteryTypes();
        for (const char* name : {"RedLotteryUIForm", "YellowLotteryUIForm", "GreenLotteryUIForm"})
            assets.Remove(std::string("Prefabs/UI/") + name + ".prefab");
        assets.Write("Prefabs/UI/BigPrizeUIForm.prefab", forms_test::PlainForm("BigPrizeUIForm"));
        LoadShippedData();
        for (const char* name : {"RedLotteryDataTable", "YellowLotteryDataTable", "GreenLotteryDataTable",
                                 "GuaranteedTable", "LuckyCharmsTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        Step();
        scratch::ScratchAudio::SetBackend(
            [this](shell::MusicNames s, bool) {
                cardSounds.push_back(s);
                return static_cast<int>(cardSounds.size());
            },
            [](int) {});
        // The guarantee records exist before a test scripts its draws (making one draws a target).
        for (auto t :
             {data::LotteryType::GreenLottery, data::LotteryType::YellowLottery, data::LotteryType::RedLottery})
            Guaranteed()->GetOrCreateGuaranteedInfo(t);
    }
    ~CardTest() override { scratch::ScratchAudio::SetBackend({}, {}); }

    // Opens a card and runs frames until it is open and its grow-in has ended.
    template <class T> T* OpenCard(shell::UIViews view, shell::UIParams* bag = nullptr) {
        serial = shell::UIExtension::OpenUIForm(ui, view, bag ? bag : shell::UIParams::Create());
        for (int i = 0; i < 300 && !ui->HasUIForm(serial); ++i) Step();
        auto* card = dynamic_cast<T*>(Form(serial));
        for (int i = 0; card && i < 60 && !card->Interactable(); ++i) Step();
        return card;
    }
    bool CardOpen() const { return ui->HasUIForm(serial); }
    // Runs frames until the card has closed (or a limit); the frames run.
    int RunUntilClosed(int limit = 2000) {
        int frames = 0;
        for (; CardOpen() && frames < limit; ++frames) Step();
        return frames;
    }
    // Stamps mask `mask` of a card from its centre outwards, `step` pixels apart, until it
    // reaches `share` (all of it by default).
    static void Scrape(scratch::ScrapeLotteryUIFormBase* card, int mask, float share = 1.f, int step = 6) {
        scratch::MaskBuffer* buffer = card->MaskAt(mask);
        ASSERT_NE(buffer, nullptr);
        const int cx = buffer->Width() / 2, cy = buffer->Height() / 2;
        for (int r = 0; r <= std::max(cx, cy) + step; r += step)
            for (int y = cy - r; y <= cy + r; y += step)
                for (int x = cx - r; x <= cx + r; x += step) {
                    if (std::max(std::abs(x - cx), std::abs(y - cy)) < r - step + 1) continue;
                    if (card->GetMaskProgress(mask) >= share) return;
                    card->ScrapeAtPositionForMask(mask, x, y, {1.f, 0.f});
                }
    }
    int32_t Coins() { return registry->GetOrCreate<data::PlayerDataModel>()->Coins(); }
    void SetCoins(int32_t c) { registry->GetOrCreate<data::PlayerDataModel>()->SetCoins(c); }
    int32_t RedCount() { return Guaranteed()->GetCurrentCount(data::LotteryType::RedLottery); }

    int serial = -1;
    std::vector<shell::MusicNames> cardSounds;
};

} // namespace lottery_test
