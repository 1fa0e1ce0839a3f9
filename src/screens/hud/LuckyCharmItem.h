#pragma once
// One row of the top bar's lucky-charm bar: the charm's icon by quality, a highlight while it
// is the charm in effect, and its time left (none for Red charms, which are spent at once).
//
// Setup stores the charm and sets the icon; a Green or Yellow row then starts its countdown one
// frame later: every 0.1 s of real time it refreshes its highlight and time text from the
// lucky-charms model, and once the charm has expired there it hides itself and stops. The
// countdown belongs to the row's current charm: a row set up again, deactivated or returned to
// its pool stops it, so a pooled row never ticks for a charm it no longer shows.
//
// Prefab fields: "m_IconImage", "m_TimeText", "m_BackgroundImage" (refs) and the quality
// sprites "yellowIcon", "BullIcon" (Green) and "RedIcon" (asset paths).
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include <memory>
#include <string>

#include "data/models/LuckyCharmQuality.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "shell/ui/UIItemBase.h"
#include "shell/ui/UIItemObject.h"

namespace screens {

class LuckyCharmItem final : public shell::UIItemBase {
public:
    static constexpr float kTickSeconds = 0.1f;
    static constexpr engine::Color kSelectedColor{1.f, 1.f, 0.8f, 0.8f};
    static constexpr engine::Color kIdleColor{1.f, 1.f, 1.f, 0.5f};

    LuckyCharmItem() = default;
    LuckyCharmItem(const LuckyCharmItem& other);

    void OnInit() override;
    void Setup(int charmId, int instanceId, const std::string& charmName, int addLucky, float duration,
               data::LuckyCharmQuality quality);
    void SetQualityColor();
    void RefreshDisplay();
    void UpdateSelectionDisplay(bool isSelected);
    void UpdateTimeText();
    void OnCharmExpired();

    int CharmId() const { return m_CharmId; }
    int InstanceId() const { return m_InstanceId; }
    data::LuckyCharmQuality Quality() const { return m_Quality; }
    bool IsCountingDown() const { return static_cast<bool>(m_UpdateRoutine); }
    engine::Image* IconImage() const { return m_IconImage.Get(); }
    engine::Text* TimeText() const { return m_TimeText.Get(); }
    engine::Image* BackgroundImage() const { return m_BackgroundImage.Get(); }

    void OnDisable() override;
    void OnDestroy() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

    engine::Ref<engine::Image> m_IconImage;
    engine::Ref<engine::Text> m_TimeText;
    engine::Ref<engine::Image> m_BackgroundImage;
    std::shared_ptr<engine::Sprite> yellowIcon;
    std::shared_ptr<engine::Sprite> BullIcon;
    std::shared_ptr<engine::Sprite> RedIcon;

private:
    engine::Routine DelayedStart();
    engine::Routine CountDown();
    void StopCountDown();

    int m_CharmId = 0;
    int m_InstanceId = 0;
    std::string m_CharmName;
    int m_AddLucky = 0;
    float m_Duration = 0.f;
    data::LuckyCharmQuality m_Quality = data::LuckyCharmQuality::Green;
    engine::RoutineHandle m_UpdateRoutine;
    engine::RoutineHandle m_StartRoutine;
};

// A pooled charm row whose logic is a LuckyCharmItem. Nothing spawns rows of this kind: the top
// bar spawns plain UIItemObjects.
class LuckyCharmItemObject final : public shell::UIItemObject {
public:
    LuckyCharmItem* ItemLogic() const { return dynamic_cast<LuckyCharmItem*>(itemLogic.Get()); }
};

} // namespace screens
