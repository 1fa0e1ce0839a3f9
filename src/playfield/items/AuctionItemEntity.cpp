#include "playfield/items/AuctionItemEntity.h"

#include <algorithm>
#include <cmath>

#include "data/models/AuctionDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "engine/text/Format.h"
#include "engine/world/TextMesh.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/events/GameplayCommands.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"

namespace playfield {

int32_t AuctionItemEntity::NextPrice(int32_t price, float factor) {
    const double next = std::nearbyint(static_cast<double>(price) * factor);
    return static_cast<int32_t>(std::clamp(next, 1.0, 2147483647.0));
}

std::string AuctionItemEntity::TimeText(float seconds) {
    const int64_t whole = static_cast<int64_t>(std::max(0.f, seconds));
    return engine::text::Format("{0:D2}:{1:D2}", whole / 60, whole % 60);
}

const data::AuctionDataTable* AuctionItemEntity::Row() const {
    const auto* table = data::FindTable<data::AuctionDataTable>();
    return table ? table->GetDataRow(m_AuctionItemId) : nullptr;
}

void AuctionItemEntity::OnShow(const std::any& userData) {
    m_IsMoving = false;
    m_IsRemovedFromScene = false;
    m_HideRequested = false;
    m_PriceTweener.reset();
    m_PriceText = nullptr;
    m_TimeText = nullptr;
    InteractiveEntity::OnShow(userData); // the jump starts here and reads the lot's values below
    const shell::EntityParams* bag = Params();
    if (!bag) return;
    if (engine::Transform* t = GetTransform()->Find("PriceText"))
        m_PriceText = t->GetGameObject()->GetComponent<engine::TextMesh>();
    if (engine::Transform* t = GetTransform()->Find("TimeText"))
        m_TimeText = t->GetGameObject()->GetComponent<engine::TextMesh>();
    const data::AuctionDataTable* row = Row();
    if (m_AuctionItemId <= 0 || !row) {
        framework::Log::Error("AuctionItemEntity: 无效的拍卖品ID: {0}", m_AuctionItemId);
        // Hidden at its first step, once its show has finished.
        m_IsRemovedFromScene = true;
        m_HideRequested = true;
        return;
    }
    data::AuctionDataModel* auction = Model<data::AuctionDataModel>();
    const data::AuctionSceneItemInfo* lot = auction ? auction->GetSceneAuctionItem(m_AuctionItemId) : nullptr;
    if (!lot && auction) lot = &auction->CreateSceneAuctionItem(m_AuctionItemId, row->InitialPrice(), row->Duration());
    m_CurrentPrice = lot ? lot->CurrentPrice : row->InitialPrice();
    m_RemainingTime = lot ? lot->RemainingTime : row->Duration();
    m_PriceChangeTimer = lot ? lot->PriceChangeTimer : 0.f;
    m_DisplayedPrice = m_CurrentPrice;
    ShowPrice(m_DisplayedPrice);
    if (m_TimeText) m_TimeText->SetText(TimeText(m_RemainingTime));
    if (framework::EventComponent* events = shell::fw::Event()) {
        events->Subscribe(shell::GameplayEventArgs::EventId(),
                          framework::EventHandler::Bind<&AuctionItemEntity::OnGameplay>(this));
        m_Subscribed = true;
    }
}

void AuctionItemEntity::PerformJumpAnimation() {
    const shell::EntityParams* bag = Params();
    m_AuctionItemId = bag ? bag->Get<int32_t>("AuctionItemId", 0) : 0;
    m_SceneItemId = bag ? bag->Get<int32_t>("ItemId", 0) : 0;
    if (!bag || !bag->TryGet<engine::Vector3>(P_JumpTargetPos, m_TargetPosition)) {
        m_TargetPosition = GetTransform()->GetPosition();
        return;
    }
    if (engine::Vector3::Distance(GetTransform()->GetPosition(), m_TargetPosition) < 0.1f) {
        GetTransform()->SetPosition(m_TargetPosition);
        Landed();
        return;
    }
    m_IsMoving = true;
    engine::Ref<AuctionItemEntity> self(this);
    if (auto jump = StartJump(kTan10))
        jump->OnComplete([self] {
            if (AuctionItemEntity* lot = self.Get()) lot->Landed();
        });
}

void AuctionItemEntity::Landed() {
    m_IsMoving = false;
    data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>();
    data::SceneItemInfo* record = items ? items->GetSceneItem(m_SceneItemId) : nullptr;
    if (!record || record->ItemType != data::SceneItemType::AuctionItem) return;
    record->Position = GetTransform()->GetPosition();
    items->Save();
}

void AuctionItemEntity::ShowPrice(int32_t price) {
    if (engine::TextMesh* text = m_PriceText.Get()) text->SetText(engine::text::Format("${0}", price));
}

void AuctionItemEntity::OnHide(bool isShutdown, const std::any& userData) {
    if (m_Subscribed) {
        if (framework::EventComponent* events = shell::fw::Event())
            events->Unsubscribe(shell::GameplayEventArgs::EventId(),
                                framework::EventHandler::Bind<&AuctionItemEntity::OnGameplay>(this));
        m_Subscribed = false;
    }
    if (m_PriceTweener) m_PriceTweener->Kill();
    m_PriceTweener.reset();
    InteractiveEntity::OnHide(isShutdown, userData);
}

void AuctionItemEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    InteractiveEntity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_HideRequested) {
        m_HideRequested = false;
        shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), this);
        return;
    }
    if (m_IsMoving || m_IsRemovedFromScene || !Available()) return;
    const data::AuctionDataTable* row = Row();
    if (!row) return;
    m_RemainingTime -= realElapseSeconds;
    if (m_RemainingTime <= 0.f) {
        LeaveTable(true);
        return;
    }
    m_PriceChangeTimer += realElapseSeconds;
    if (row->ChangePriceTime() > 0.f && m_PriceChangeTimer >= row->ChangePriceTime()) {
        m_PriceChangeTimer = 0.f;
        const float factor =
            RandomRange(1.f - row->PercentageLowerPrice() / 100.f, 1.f + row->PriceCapPercentage() / 100.f);
        m_CurrentPrice = NextPrice(m_CurrentPrice, factor);
        if (m_PriceTweener) m_PriceTweener->Kill();
        engine::Ref<AuctionItemEntity> self(this);
        m_PriceTweener = kit::Tweens::Virtual(static_cast<float>(m_DisplayedPrice), static_cast<float>(m_CurrentPrice),
                                              1.f, [self](float v) {
                                                  if (AuctionItemEntity* lot = self.Get()) {
                                                      lot->m_DisplayedPrice = static_cast<int32_t>(std::lround(v));
                                                      lot->ShowPrice(lot->m_DisplayedPrice);
                                                  }
                                              });
        m_PriceTweener->SetUpdate(true);
    }
    if (data::AuctionDataModel* auction = Model<data::AuctionDataModel>())
        auction->UpdateSceneAuctionItem(m_AuctionItemId, m_CurrentPrice, m_RemainingTime, m_PriceChangeTimer);
    if (engine::TextMesh* text = m_TimeText.Get()) text->SetText(TimeText(m_RemainingTime));
}

void AuctionItemEntity::LeaveTable(bool startCooling) {
    if (m_IsRemovedFromScene) return;
    m_IsRemovedFromScene = true;
    if (m_SceneItemId != 0)
        if (data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>())
            items->RemoveSceneItem(m_SceneItemId);
    if (data::AuctionDataModel* auction = Model<data::AuctionDataModel>()) {
        auction->RemoveSceneAuctionItem(m_AuctionItemId);
        if (startCooling) auction->SetSceneItemCooling(m_AuctionItemId);
    }
    shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), this);
}

void AuctionItemEntity::Interact() {
    m_IsInteracted = false;
    const data::AuctionDataTable* row = Row();
    if (!row) return;
    shell::UIParams* dialog = shell::UIParams::Create();
    dialog->Set<int32_t>("AuctionItemId", m_AuctionItemId);
    dialog->Set<int32_t>("CurrentPrice", m_CurrentPrice);
    dialog->Set("RemainingTime", shell::VarFloat(m_RemainingTime));
    dialog->Set("ItemName", row->Name());
    dialog->Set<int32_t>("SceneItemId", m_SceneItemId);
    dialog->Set("IconPath", "Test/" + row->Name() + ".png");
    OpenForm(shell::UIViews::AuctionPurchaseDialog, dialog);
}

void AuctionItemEntity::OnGameplay(const void*, const framework::GameEventArgs& e) {
    if (m_IsRemovedFromScene) return;
    const shell::RefParams* bag = shell::GameplayEventArgs::CustomParams(e);
    if (!bag) return;
    auto keyed = [&](std::string_view key) { return GameplayCommands::KeyNamedValue(e, key) == m_AuctionItemId; };
    if (keyed(shell::GameplayAnnouncements::AuctionItemPurchased) ||
        keyed(shell::GameplayAnnouncements::AuctionItemCancelled)) {
        LeaveTable(false);
        return;
    }
    int32_t price = 0;
    if (keyed(shell::GameplayAnnouncements::AuctionItemPriceChanged) &&
        bag->TryGet<int32_t>(shell::GameplayKeys::P_NewPrice, price)) {
        m_CurrentPrice = price;
        m_DisplayedPrice = price;
        ShowPrice(price);
    }
}

} // namespace playfield
