// The road of one red card on the shipped game: bought through the spawn command, touched on the
// table, its 25 cells scratched open by strokes, paid, and the coins found in the player model
// and in the store after a quit and a new start.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "GameTestSupport.h"
#include "data/models/GameRandom.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "engine/render/Texture2D.h"
#include "engine/world/Camera.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityGroup.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/procedures/GameProcedure.h"
#include "playfield/events/GameplayCommands.h"
#include "playfield/items/LotteryEntity.h"
#include "screens/lottery/LotteryPrizes.h"
#include "screens/lottery/RedLotteryUIForm.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/host/GF.h"

using engine::Vector2;
using engine::Vector3;
using screens::RedLotteryUIForm;
using startup::GFBuiltin;

namespace {

class RedCardRoadTest : public game_test::GameTest {
protected:
    game::GameProcedure* Game() const { return dynamic_cast<game::GameProcedure*>(Current()); }
    data::PlayerDataModel* Player() const { return shell::GF::DataModel()->GetOrCreate<data::PlayerDataModel>(); }

    playfield::LotteryEntity* Card() const {
        for (framework::Entity* e : GFBuiltin::Entity()->GetEntityGroup("Item")->GetAllEntities())
            if (auto* t = e ? dynamic_cast<playfield::LotteryEntity*>(e->Logic()) : nullptr; t && t->Available())
                return t;
        return nullptr;
    }
    RedLotteryUIForm* CardForm() const {
        for (framework::UIForm* f : GFBuiltin::UI()->GetAllLoadedUIForms())
            if (auto* form = dynamic_cast<RedLotteryUIForm*>(f->Logic())) return form;
        return nullptr;
    }
    void Pointer(engine::InputEvent::Type type, Vector2 p) {
        E().Input().Push(engine::InputEvent::Pointer(type, p));
        Frame();
    }
    // Rubs over a screen box, lines `gap` apart from its top, in moves of at most `seg`.
    // With a file, the frame in the middle of the rubbing is saved there (the debris flying).
    void Rub(engine::Rect box, float gap, float seg, const std::string& shot = {}) {
        Pointer(engine::InputEvent::Type::PointerDown, {box.xMin(), box.yMax()});
        bool right = true;
        for (float y = box.yMax(); y >= box.yMin(); y -= gap) {
            const int n = std::max(1, static_cast<int>(std::ceil(box.width / seg)));
            for (int i = 0; i <= n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                Pointer(engine::InputEvent::Type::PointerMove,
                        {right ? box.xMin() + t * box.width : box.xMax() - t * box.width, y});
            }
            right = !right;
            if (!shot.empty() && y - gap < box.center().y && y >= box.center().y)
                platform.CaptureFrame()->SavePng(shot);
        }
        Pointer(engine::InputEvent::Type::PointerUp, {box.xMin(), box.yMin()});
    }
    std::string OutputPath(const char* name) {
        if (m_Dir.empty()) m_Dir = testing_support::TestOutputDir();
        return (m_Dir / name).string();
    }

private:
    std::filesystem::path m_Dir;
};

TEST_F(RedCardRoadTest, ARedCardIsBoughtTouchedScratchedAndPaidAndTheCoinsSurviveARestart) {
    ASSERT_TRUE(started);
    // Richer odds than the shipped ones, so that the card pays something to look for.
    assets.Write("DataTable/RedLotteryDataTable.txt",
                 "#\tId\tComment\tName\tWeight\tLuckyEffect\tPath\n\t1\t\t星星\t3\t1\t星星\n"
                 "\t2\t\t骷髅\t2\t-1\t骷髅\n\t3\t\t数字\t20\t0\t数字\n");
    ASSERT_TRUE(BootToGame<game::GameProcedure>());

    // What the top bar sends once it has charged for a red card.
    playfield::GameplayCommands::FireCommand(playfield::GameplayCommands::EventIdSender(), "SpawnLottery",
                                             [](shell::RefParams& b) { b.Set("LotteryType", "RedLottery"); });
    ASSERT_TRUE(RunUntil([this] { return Card() != nullptr; }));
    for (int i = 0; i < 60; ++i) Frame(); // the jump has landed
    auto* items = shell::GF::DataModel()->GetOrCreate<data::SceneItemsDataModel>();
    ASSERT_EQ(items->SceneItems().size(), 1u);

    // A touch on the card, as SDL delivers a click: the card is used up as its form opens.
    data::GameRandom::Seed(7);
    const Vector3 at = engine::Camera::Main()->WorldToScreenPoint(Card()->GetTransform()->GetPosition());
    ClickThroughSdl({at.x, at.y});
    ASSERT_TRUE(RunUntil([this] { return CardForm() != nullptr; }, 300)) << "the red card opens";
    RedLotteryUIForm* form = CardForm();
    ASSERT_TRUE(RunUntil([form] { return form->Interactable() && form->HasMultiMaskGridCache(); }, 120));
    EXPECT_TRUE(items->SceneItems().empty());
    EXPECT_EQ(Card(), nullptr);

    // What the cells hold decides the pay.
    int stars = 0, skulls = 0;
    for (int i = 0; i < RedLotteryUIForm::MASK_COUNT; ++i) {
        stars += form->MaskTypeAt(i) == RedLotteryUIForm::MaskType::Star;
        skulls += form->MaskTypeAt(i) == RedLotteryUIForm::MaskType::Skull;
    }
    const auto pay = screens::LotteryPrizes::PayRed(stars, skulls);
    ASSERT_GT(stars, 0) << "the seed gives stars";
    ASSERT_LT(stars, 5) << "and pays through the coin pop text";
    ASSERT_GT(skulls, 0) << "and skulls";
    const int32_t before = Player()->Coins();
    const int32_t expected = std::max(0, before + pay.total);
    ASSERT_GT(expected, before);

    // Every cell rubbed open, row by row of the grid as the player sees it (a press maps the grid
    // where the card now stands).
    Pointer(engine::InputEvent::Type::PointerDown, {8.f, 8.f});
    Pointer(engine::InputEvent::Type::PointerUp, {8.f, 8.f});
    const std::vector<engine::Rect> cells = form->MultiMaskScreenRects();
    ASSERT_EQ(cells.size(), 25u);
    for (int row = 0; row < 5; ++row) {
        engine::Rect box = cells[static_cast<size_t>(form->GridMaskIndex(row, 0))];
        const engine::Rect last = cells[static_cast<size_t>(form->GridMaskIndex(row, 4))];
        box = {box.xMin() + 6.f, box.yMin() + 10.f, last.xMax() - box.xMin() - 12.f, box.height - 20.f};
        Rub(box, 8.f, 90.f, row == 2 ? OutputPath("red_card_scratching.png") : std::string());
    }
    ASSERT_TRUE(RunUntil([form] { return form->IsCompleted(); }, 120)) << form->UnlockedCount() << " cells open";
    EXPECT_EQ(form->UnlockedCount(), 25);
    EXPECT_TRUE(log.Contains("红色彩票结算：星星" + std::to_string(stars) + "个"));

    // Paid through the coin pop text; the card's end sequence closes it.
    ASSERT_TRUE(RunUntil([&] { return Player()->Coins() == expected; }, 300)) << Player()->Coins();
    ASSERT_TRUE(RunUntil([this] { return CardForm() == nullptr; }, 300)) << "the card closes";
    platform.CaptureFrame()->SavePng(OutputPath("table_after_red_card.png"));

    // Quit, and the store on disk holds the coins.
    E().SendApplicationQuit();
    const nlohmann::json saved = nlohmann::json::parse(prefs.OnDisk().GetString("PlayerDataModel"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["m_PlayerDataDic"].value("Coins", -1), expected);

    // A new start from storage finds them in the player model, and no card on the table.
    auto store = std::make_unique<engine::PreferenceStore>(prefs.File());
    store->Load();
    engine::PlayerPrefs::SetStore(std::move(store));
    GFBuiltin::Shutdown(framework::ShutdownType::Restart);
    ASSERT_TRUE(RunUntil(
        [this] { return log.Count("Procedure enter: GameProcedure") >= 2 && Game() && Game()->TopbarForm(); }, 900));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Player()->Coins(), expected);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_TRUE(shell::GF::DataModel()->GetOrCreate<data::SceneItemsDataModel>()->SceneItems().empty());
}

} // namespace
