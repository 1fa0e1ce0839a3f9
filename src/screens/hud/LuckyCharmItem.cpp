/*
 * Drives one charm row with two chained routines: Setup stores the charm and starts a one-frame
 * wait, which hands over to a loop that reads the lucky-charms model by instance id. The two
 * routine handles are the state that keeps this straight: each routine clears its own handle
 * before it finishes, and StopCountDown stops whichever is still pending. The loop takes expiry
 * and remaining time from the model, not from the duration stored by Setup.
 */
#include "screens/hud/LuckyCharmItem.h"

#include <nlohmann/json.hpp>

#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/ModelRuntime.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"
#include "framework/core/FrameworkLog.h"

namespace screens {

using data::LuckyCharmQuality;

namespace {
data::LuckyCharmsDataModel* Charms() {
    return data::GetModel<data::LuckyCharmsDataModel>();
}
// Keeps the sprite already held when the key is absent, is not a string or is empty; any other
// path replaces it with whatever the load returns.
std::shared_ptr<engine::Sprite> ReadSprite(const nlohmann::json& d, const char* key,
                                           std::shared_ptr<engine::Sprite> current) {
    auto it = d.find(key);
    if (it == d.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return current;
    return engine::Sprite::LoadAsset(it->get<std::string>());
}
} // namespace

// A clone shows the same icons and starts without a charm.
LuckyCharmItem::LuckyCharmItem(const LuckyCharmItem& o)
    : shell::UIItemBase(o), m_IconImage(o.m_IconImage), m_TimeText(o.m_TimeText),
      m_BackgroundImage(o.m_BackgroundImage), yellowIcon(o.yellowIcon), BullIcon(o.BullIcon), RedIcon(o.RedIcon) {}

void LuckyCharmItem::OnInit() {
    shell::UIItemBase::OnInit();
}

void LuckyCharmItem::Setup(int charmId, int instanceId, const std::string& charmName, int addLucky, float duration,
                           LuckyCharmQuality quality) {
    m_CharmId = charmId;
    m_InstanceId = instanceId;
    m_CharmName = charmName;
    m_AddLucky = addLucky;
    m_Duration = duration;
    m_Quality = quality;
    SetQualityColor();
    // Switched on again for the other qualities, because a reused row may have shown a Red charm
    // last.
    if (engine::Text* time = m_TimeText.Get()) time->GetGameObject()->SetActive(quality != LuckyCharmQuality::Red);
    engine::GameObject* g = GetGameObject();
    if (!g->ActiveInHierarchy()) {
        engine::Transform* parent = g->GetTransform()->GetParent();
        // The row can activate itself but not its ancestors, and under a hidden parent it would
        // stay inactive in the hierarchy, so Setup ends here with the charm and icon already
        // stored.
        if (!parent || !parent->GetGameObject()->ActiveInHierarchy()) {
            framework::Log::Warning("Lucky charm row '{0}' sits under a hidden parent; its countdown can not start.",
                                    g->GetName());
            return;
        }
        g->SetActive(true);
    }
    // Without this, setting up a row that is already counting would leave two loops ticking on it.
    StopCountDown();
    if (quality == LuckyCharmQuality::Red) return;
    if (!g->ActiveInHierarchy()) {
        framework::Log::Warning("Lucky charm row '{0}' could not be shown; its countdown can not start.", g->GetName());
        return;
    }
    // Keeping the handle lets a second Setup within the same frame cancel this wait.
    m_StartRoutine = StartRoutine(DelayedStart());
}

void LuckyCharmItem::SetQualityColor() {
    engine::Image* icon = m_IconImage.Get();
    if (!icon) return;
    switch (m_Quality) {
    case LuckyCharmQuality::Green:
        icon->SetSprite(BullIcon);
        break;
    case LuckyCharmQuality::Yellow:
        icon->SetSprite(yellowIcon);
        break;
    case LuckyCharmQuality::Red:
        icon->SetSprite(RedIcon);
        break;
    }
}

void LuckyCharmItem::RefreshDisplay() {
    data::LuckyCharmsDataModel* charms = Charms();
    UpdateSelectionDisplay(charms && charms->IsCharmSelectedByInstanceId(m_InstanceId));
    UpdateTimeText();
}

void LuckyCharmItem::UpdateSelectionDisplay(bool isSelected) {
    if (engine::Image* background = m_BackgroundImage.Get())
        background->SetColor(isSelected ? kSelectedColor : kIdleColor);
}

void LuckyCharmItem::UpdateTimeText() {
    engine::Text* time = m_TimeText.Get();
    if (!time) return;
    data::LuckyCharmsDataModel* charms = Charms();
    // With no model the row reads "0s" and, in RefreshDisplay, counts as not selected.
    time->SetText(charms ? charms->GetFormattedRemainingTimeByInstanceId(m_InstanceId) : std::string("0s"));
}

void LuckyCharmItem::OnCharmExpired() {
    StopCountDown();
    // Deactivation brings OnDisable, which finds both handles empty by now.
    GetGameObject()->SetActive(false);
}

engine::Routine LuckyCharmItem::DelayedStart() {
    co_await engine::NextFrame{};
    // Cleared before the countdown starts, since this routine is about to end and must not be
    // stopped later through an old handle.
    m_StartRoutine = {};
    // The row may have been hidden during the frame of waiting.
    if (GetGameObject()->ActiveInHierarchy()) m_UpdateRoutine = StartRoutine(CountDown());
}

engine::Routine LuckyCharmItem::CountDown() {
    for (;;) {
        data::LuckyCharmsDataModel* charms = Charms();
        // Expiry is tested before the refresh, so an expired charm gets no last repaint. A missing
        // model ends the row in the same way.
        if (!charms || charms->IsCharmExpiredByInstanceId(m_InstanceId)) {
            // OnCharmExpired calls StopCountDown, which would otherwise stop the very routine that
            // is running this line.
            m_UpdateRoutine = {};
            OnCharmExpired();
            co_return;
        }
        RefreshDisplay();
        co_await engine::WaitRealSeconds(kTickSeconds);
    }
}

void LuckyCharmItem::StopCountDown() {
    // The member is emptied before StopRoutine runs, so a nested call finds nothing left to stop.
    if (m_StartRoutine) StopRoutine(std::exchange(m_StartRoutine, {}));
    if (m_UpdateRoutine) StopRoutine(std::exchange(m_UpdateRoutine, {}));
}

// A row going back to its pool is deactivated: its routines die with that, and so do the handles.
void LuckyCharmItem::OnDisable() {
    StopCountDown();
}

void LuckyCharmItem::OnDestroy() {
    StopCountDown();
}

void LuckyCharmItem::Deserialize(const nlohmann::json& d, engine::PrefabContext& context) {
    shell::UIItemBase::Deserialize(d, context);
    if (auto it = d.find("m_IconImage"); it != d.end()) m_IconImage = context.ResolveComponent<engine::Image>(*it);
    if (auto it = d.find("m_TimeText"); it != d.end()) m_TimeText = context.ResolveComponent<engine::Text>(*it);
    if (auto it = d.find("m_BackgroundImage"); it != d.end())
        m_BackgroundImage = context.ResolveComponent<engine::Image>(*it);
    yellowIcon = ReadSprite(d, "yellowIcon", yellowIcon);
    BullIcon = ReadSprite(d, "BullIcon", BullIcon);
    RedIcon = ReadSprite(d, "RedIcon", RedIcon);
}

void LuckyCharmItem::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    shell::UIItemBase::OnCloned(remap);
    // The copied references still point at the source row's components until they are remapped to
    // the clone's own. The sprites are shared and need no such step.
    m_IconImage = engine::RemapRef(m_IconImage, remap);
    m_TimeText = engine::RemapRef(m_TimeText, remap);
    m_BackgroundImage = engine::RemapRef(m_BackgroundImage, remap);
}

} // namespace screens
