/*
 * Builds a lottery card from generated prefab JSON, opens it through the real UI path and logs
 * what the base class does with it. The fixture registers the card type and writes the prefab;
 * Deserialize then takes the settings from it, OnInit creates the masks and OnOpen coats them.
 * Registration must come before the first load, because the prefab names its component by the
 * registered string. Several masks or one single cover are chosen by whether the mask count is
 * above zero, and the coating happens in a different method for each.
 */
#pragma once
// A small lottery card on the card base for the engine tests, and the fixture that opens it as
// the red card's view: N cells of 100 × 100 in a 5 × 5 layout (mask i at a chosen grid place)
// or one 400 × 400 cover, each with a grey coating; it records the base's calls it can see.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ScratchTestSupport.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "scratch/ScrapeLotteryUIFormBase.h"

namespace scratch_test {

// The scrape, check and particle overrides log their arguments before calling the base, so a call
// is recorded even when the base does nothing with it. GenerateMask, CheckGuaranteed and
// OnLotteryComplete replace the base behaviour and do not call it.
class TestLotteryCard final : public scratch::ScrapeLotteryUIFormBase {
public:
    struct ScreenStamp {
        engine::Vector2 p, dir;
    };
    struct MaskStamp {
        int mask, x, y;
        // Lets a test compare a whole list of mask stamps with an expected one.
        bool operator==(const MaskStamp&) const = default;
    };
    struct SweepStamp {
        int x, y;
        int64_t frame;
    };

    // Declaring the copy constructor suppresses the implicit default one, so both are spelled out.
    TestLotteryCard() = default;
    TestLotteryCard(const TestLotteryCard&) = default;

    // --- Prefab settings ---
    int masks = 25;
    int textureSize = 256;
    scratch::WeightFormula formula = scratch::WeightFormula::CentrePower8;
    // When true, GetWeightFormula asks the base class and the formula field is ignored.
    bool baseFormula = false;

    // --- What the base did ---
    std::vector<ScreenStamp> screenStamps;
    std::vector<MaskStamp> maskStamps;
    std::vector<engine::Vector2> localStamps;
    std::vector<int> maskChecks; // CheckSingleMaskCompletion calls other than the per-frame sweep
    std::vector<engine::RectTransform*> particleRects;
    // Two completions in a row give settlements 2 but paid 1, which is how a test sees that a
    // repeated completion settles once.
    int settlements = 0;   // OnLotteryComplete calls
    int paid = 0;          // settlements that settled
    int generateCalls = 0; // GenerateMask calls
    int guaranteeChecks = 0;
    // Set by a test; CheckGuaranteed copies it into the base's flag on each call.
    bool guaranteeDue = false;

    std::vector<SweepStamp> sweepStamps;
    std::vector<engine::Image*> backgrounds;

    void OnInit(const std::any& userData) override {
        // Set first, so that the base's OnInit and the mask creation below both run with the
        // chosen size.
        m_TextureSize = textureSize;
        ScrapeLotteryUIFormBase::OnInit(userData);
        // With zero masks none are created here, MaskCount() stays 0 and GenerateMask coats the
        // single cover instead.
        if (masks > 0) InitializeMultipleMasks(masks);
        // A cell's "Back" child, when it has one, is its background picture.
        for (int i = 0; i < MaskImageCount(); ++i) {
            engine::Transform* back = Image(i) ? Image(i)->GetTransform()->Find("Back") : nullptr;
            // A cell without a picture still adds a null, so the list index stays equal to the
            // mask index.
            backgrounds.push_back(back ? back->GetGameObject()->GetComponent<engine::Image>() : nullptr);
        }
    }
    void OnOpen(const std::any& userData) override {
        ScrapeLotteryUIFormBase::OnOpen(userData);
        for (int i = 0; i < MaskCount(); ++i) {
            ResetMaskCounters(i);
            // Coats the mask fully opaque before its total weight is computed, since that total is
            // taken from the coated pixels. The loop does nothing for a single cover.
            MaskAt(i)->FillAll({128, 128, 128, 255});
            UploadMask(i);
            CalculateTotalWeightForMask(i);
        }
        // Clearing last drops whatever the opening itself logged. sweepStamps and the integer
        // counters are not restarted here, so on an instance that is opened again a test should
        // compare differences.
        screenStamps.clear();
        maskStamps.clear();
        localStamps.clear();
        maskChecks.clear();
        particleRects.clear();
    }

    // --- Reaching the base's protected parts ---
    using ScrapeLotteryUIFormBase::CheckAllMasksCompleteForManualMode;
    using ScrapeLotteryUIFormBase::ClearMaskPixels;
    using ScrapeLotteryUIFormBase::FlashBackground;
    using ScrapeLotteryUIFormBase::GenerateMaskFromImageTexture;
    using ScrapeLotteryUIFormBase::GenerateUnifiedMask;
    using ScrapeLotteryUIFormBase::GetUnderlyingTextureColor;
    using ScrapeLotteryUIFormBase::GetWeightForPixel;
    using ScrapeLotteryUIFormBase::PlayScratchParticleForMask;
    using ScrapeLotteryUIFormBase::RefreshTopbarLuckyCharmItems;
    using ScrapeLotteryUIFormBase::UpdateProgressDisplay;
    using ScrapeLotteryUIFormBase::UpdateTextureIfNeeded;
    // Changes only the flag; it does not start the auto mode.
    void SetAutoFlag(bool on) { m_IsAutoMode = on; }
    void SetCovers(std::vector<std::shared_ptr<engine::Texture2D>> covers) { m_CachedMaskTextures = std::move(covers); }
    void SetBrush(float size) { m_BrushSize = size; }
    void SetLastScreenPoint(engine::Vector2 p) { m_LastMousePosition = p; }
    engine::ParticleSystem* Particles() { return m_ScratchParticle.Get(); }
    engine::RawImage* Image(int i) { return GetMaskImageAt(i); }
    // A missing mask reads as -1, so it cannot be mistaken for a small weight.
    float Weight(int i, int x, int y) { return LotteryMaskAt(i) ? LotteryMaskAt(i)->WeightAt(x, y) : -1.f; }

    void ScrapeAtPosition(int x, int y) override {
        sweepStamps.push_back({x, y, engine::Time::FrameCount()});
        ScrapeLotteryUIFormBase::ScrapeAtPosition(x, y);
    }
    void CheckCompletion() override {
        // While this is set, CheckSingleMaskCompletion leaves maskChecks alone, so the list holds
        // only checks made outside a full pass.
        m_InFullCheck = true;
        ScrapeLotteryUIFormBase::CheckCompletion();
        m_InFullCheck = false;
    }
    void ScrapeAtScreenPosition(engine::Vector2 p, engine::Vector2 dir) override {
        screenStamps.push_back({p, dir});
        ScrapeLotteryUIFormBase::ScrapeAtScreenPosition(p, dir);
    }
    scratch::ScrapeInfo ScrapeAtPositionForMask(int mask, int x, int y, engine::Vector2 dir) override {
        maskStamps.push_back({mask, x, y});
        return ScrapeLotteryUIFormBase::ScrapeAtPositionForMask(mask, x, y, dir);
    }
    // Only the local point is logged, not the image or the direction.
    void ScrapeAtLocalPositionWithDirection(engine::RawImage* image, engine::Vector2 q, engine::Vector2 dir) override {
        localStamps.push_back(q);
        ScrapeLotteryUIFormBase::ScrapeAtLocalPositionWithDirection(image, q, dir);
    }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override {
        ScrapeLotteryUIFormBase::Deserialize(data, context);
        // The current value is the default, so a key absent from the prefab leaves the field as it
        // was, for example 25 masks. The formula field has no key and stays CentrePower8 unless a
        // test assigns it.
        masks = data.value("masks", masks);
        textureSize = data.value("textureSize", textureSize);
        baseFormula = data.value("baseFormula", baseFormula);
    }

protected:
    void GenerateMask() override {
        ++generateCalls;
        // The call is counted first, even when several masks exist and nothing is left to do,
        // because OnOpen coats those.
        if (MaskCount() > 0 || !SingleMask()) return;
        SingleMask()->FillAll({128, 128, 128, 255});
        SingleMask()->Upload();
        CalculateTotalWeight();
    }
    scratch::WeightFormula GetWeightFormula() const override {
        return baseFormula ? ScrapeLotteryUIFormBase::GetWeightFormula() : formula;
    }
    engine::Image* GetBackgroundImage(int i) override {
        // Gives null both for an index outside the list and for a cell without a background.
        return i >= 0 && static_cast<size_t>(i) < backgrounds.size() ? backgrounds[static_cast<size_t>(i)] : nullptr;
    }
    void CheckGuaranteed() override {
        ++guaranteeChecks;
        m_IsGuaranteedReward = guaranteeDue;
    }
    void CheckSingleMaskCompletion(int maskIndex) override {
        if (!m_InFullCheck) maskChecks.push_back(maskIndex);
        ScrapeLotteryUIFormBase::CheckSingleMaskCompletion(maskIndex);
    }
    void OnLotteryComplete() override {
        ++settlements;
        if (m_IsCompleted) return;
        // Set before the auto mode and particles are stopped, so a completion raised meanwhile
        // returns above and is not paid twice.
        m_IsCompleted = true;
        ++paid;
        if (m_IsAutoMode) StopAutoMode();
        ClearScratchParticle();
    }
    void PlayScratchParticleAtPosition(engine::RectTransform* rect, const scratch::ScrapeInfo& info) override {
        particleRects.push_back(rect);
        ScrapeLotteryUIFormBase::PlayScratchParticleAtPosition(rect, info);
    }

private:
    bool m_InFullCheck = false;
};

// The prefab of the test card. place[i] is the grid place (row 0 at the top, row-major) of
// mask i; cells are 100 × 100, 110 apart, centred on the form. masks 0 gives one 400 × 400
// cover at the centre.
inline std::string LotteryCardPrefab(int masks, const std::vector<int>& place, int textureSize = 256,
                                     bool baseFormula = false, bool backgrounds = false) {
    using nlohmann::json;
    json card = {{"type", "TestLotteryCard"},
                 {"masks", masks},
                 {"textureSize", textureSize},
                 {"baseFormula", baseFormula},
                 {"m_ScratchParticle", {{"ref", "Debris"}, {"component", "ParticleSystem"}}},
                 {"m_ProgressText", {{"ref", "Progress"}, {"component", "Text"}}}};
    json images = json::array();
    json cells = json::array();
    // Zero masks still needs one cell, the single cover.
    const int count = masks > 0 ? masks : 1;
    for (int i = 0; i < count; ++i) {
        const int at = masks > 0 ? place[static_cast<size_t>(i)] : 12;
        // Place 0 lands at (-220, 220), place 12 at (0, 0) and place 24 at (220, -220). The row is
        // subtracted from 2 because y grows upwards.
        const float x = masks > 0 ? static_cast<float>(at % 5 - 2) * 110.f : 0.f;
        const float y = masks > 0 ? static_cast<float>(2 - at / 5) * 110.f : 0.f;
        const float side = masks > 0 ? 100.f : 400.f;
        const std::string name = "Cell" + std::to_string(i);
        // This path has to match the parent "Cells" and the child name given below, or the
        // reference finds nothing.
        images.push_back({{"ref", "Cells/" + name}, {"component", "RawImage"}});
        cells.push_back({{"name", name},
                         {"rect", true},
                         {"transform",
                          {{"anchorMin", {0.5, 0.5}},
                           {"anchorMax", {0.5, 0.5}},
                           {"pivot", {0.5, 0.5}},
                           {"anchoredPosition", {x, y}},
                           {"sizeDelta", {side, side}}}},
                         {"components", json::array({{{"type", "RawImage"}, {"color", "#FFFFFFFF"}}})}});
        // OnInit looks this child up by the name "Back".
        if (backgrounds)
            cells.back()["children"] =
                json::array({{{"name", "Back"},
                              {"rect", true},
                              {"components", json::array({{{"type", "Image"}, {"color", "#FFCC8080"}}})}}});
    }
    // Array order gives the mask index, whatever the grid place. It must be filled in before the
    // next statement, which copies card into the prefab.
    card["m_MaskImages"] = images;
    // The "Cells" parent is 600 wide, enough for the grid's 4 * 110 + 100 = 540.
    json prefab = {
        {"name", "RedLotteryUIForm"},
        {"rect", true},
        {"components", json::array({card})},
        {"children",
         json::array({{{"name", "Cells"},
                       {"rect", true},
                       {"transform",
                        {{"anchorMin", {0.5, 0.5}},
                         {"anchorMax", {0.5, 0.5}},
                         {"pivot", {0.5, 0.5}},
                         {"anchoredPosition", {0, 0}},
                         {"sizeDelta", {600, 600}}}},
                       {"children", cells}},
                      {{"name", "Debris"},
                       {"components", json::array({{{"type", "ParticleSystem"},
                                                    {"main", {{"playOnAwake", false}, {"simulationSpace", "World"}}}},
                                                   {{"type", "ParticleSystemRenderer"}}})}},
                      {{"name", "Progress"},
                       {"rect", true},
                       {"components", json::array({{{"type", "Text"}, {"text", ""}, {"fontSize", 40}}})}}})}};
    return prefab.dump();
}

// The plain layout, mask i at place i; n = 0 gives an empty list.
inline std::vector<int> InOrder(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
    return v;
}

class LotteryCardTest : public playfield_test::PlayfieldTest {
protected:
    // The registered name must equal the "type" in LotteryCardPrefab. The fixed seed makes the
    // random draws repeat from run to run.
    LotteryCardTest() {
        engine::ComponentRegistry::Register<TestLotteryCard>("TestLotteryCard");
        LoadShippedData();
        data::GameRandom::SetSource(std::make_unique<ScriptedRandom>(kRandomSeed));
    }
    // Takes the seeded source out again so that it does not carry over into later tests.
    ~LotteryCardTest() override { data::GameRandom::SetSource(nullptr); }

    // Opens the test card with that layout and runs frames until it is open and touchable.
    TestLotteryCard* OpenCard(int masks = 25, std::vector<int> place = {}, shell::UIParams* bag = nullptr,
                              int textureSize = 256, bool baseFormula = false, bool backgrounds = false) {
        // An empty list means the plain order. A list passed in needs at least as many entries as
        // masks, since the prefab builder indexes it unchecked.
        if (place.empty()) place = InOrder(masks);
        assets.Write("Prefabs/UI/RedLotteryUIForm.prefab",
                     LotteryCardPrefab(masks, place, textureSize, baseFormula, backgrounds));
        // Each call rewrites the same prefab path, so a cached copy would bring back an earlier
        // layout.
        engine::PrefabLoader::ClearCache();
        return Reopen(bag);
    }
    // Opens the card's view again (the same prefab).
    TestLotteryCard* Reopen(shell::UIParams* bag = nullptr) {
        serial = shell::UIExtension::OpenUIForm(ui, shell::UIViews::RedLotteryUIForm, bag);
        // Both waits are bounded, 300 frames to open and 60 to become interactable, so a card that
        // never gets there fails a test instead of hanging it. The card is returned even if the
        // second wait runs out.
        for (int i = 0; i < 300 && !ui->HasUIForm(serial); ++i) Step();
        TestLotteryCard* card = Card();
        for (int i = 0; card && i < 60 && !card->Interactable(); ++i) Step();
        return card;
    }
    // Null when the form under serial is not a TestLotteryCard, so callers should check it.
    TestLotteryCard* Card() const { return dynamic_cast<TestLotteryCard*>(Form(serial)); }
    bool CardOpen() const { return ui->HasUIForm(serial); }

    // A cell's screen rectangle (the test canvas is the screen).
    engine::Rect CellRect(TestLotteryCard* card, int mask) {
        engine::Vector3 c[4];
        card->Image(mask)->GetGameObject()->GetRectTransform()->GetWorldCorners(c);
        // Corners 0 and 2 are diagonal opposites, which is enough for the minimum and maximum.
        return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    engine::Vector2 CellCentre(TestLotteryCard* card, int mask) {
        const engine::Rect r = CellRect(card, mask);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // Replaced by each Reopen, so Card() and CardOpen() refer to the latest opening; -1 until the
    // first.
    int serial = -1;
    RecordingAudio audio;
};

} // namespace scratch_test
