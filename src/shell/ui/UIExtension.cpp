/*
 * Opens, finds and closes UI forms by view id, and fills images from assets. To open a form, two
 * data tables supply the prefab path, the group and the defaults, and a pooled parameter bag
 * travels to the form as user data; if the opening is refused or fails, the bag is given back
 * here. Closing works by serial id and leaves the animation to the form where it can. Sprites load
 * through a static cache with a list of waiting callbacks per path, so requests for one path share
 * a load.
 */
#include "shell/ui/UIExtension.h"

#include <unordered_map>
#include <vector>

#include "data/tables/rows/UIGroupTable.h"
#include "data/tables/rows/UITable.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "shell/params/UIParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/sound/SoundExtension.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIFormBase.h"
#include "shell/ui/UtilityEx.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

using framework::Log;
using startup::UtilityBuiltin;

namespace {
// Groups are found by these texts. If one is not set up, GetTopUIFormId passes it over and
// ShowToast leaves the sort order to the table.
constexpr std::string_view kDialogGroup = "Dialog";
constexpr std::string_view kFormGroup = "UIForm";
constexpr std::string_view kTipsGroup = "Tips";

// A bag that never became a form's goes back to the pool (its values with it).
void DropBag(UIParams* parms) {
    if (!parms) return;
    // A bag in use is released whole. One the pool does not count as in use must not be released,
    // so only the variables stored under its id are cleared.
    if (framework::ReferencePool::IsInUse(parms))
        framework::ReferencePool::Release(parms);
    else if (VariablePoolComponent* pool = BagVariablePool())
        pool->ClearVariables(parms->Id());
}

// Gives null both for a missing form and for one whose logic is of another type, so callers need a
// single test.
UIFormBase* FormBaseOf(framework::UIForm* form) {
    return form ? dynamic_cast<UIFormBase*>(form->Logic()) : nullptr;
}

// A bag whose opening failed or was cancelled after OpenUIForm returned was never a form's: it
// goes back to the pool when the failure is heard.
void DropFailedOpeningBag(const void*, const framework::GameEventArgs& e) {
    const auto& failure = static_cast<const framework::OpenUIFormFailureEventArgs&>(e);
    // The pointer form of any_cast gives null instead of throwing when the user data is of another
    // type, so failures of openings made elsewhere pass through untouched. The in-use test
    // prevents a second release of a bag already returned.
    if (const auto* bag = std::any_cast<UIParams*>(&failure.UserData);
        bag && *bag && framework::ReferencePool::IsInUse(*bag))
        framework::ReferencePool::Release(*bag);
}

void WatchFailedOpenings() {
    // One handler object for the whole run, so that Check can recognise the handler Subscribe was
    // given.
    static const framework::EventHandler handler(&DropFailedOpeningBag);
    framework::EventComponent* events = fw::Event();
    const int id = framework::OpenUIFormFailureEventArgs::EventId();
    // Runs at each opening that passes the checks: Check keeps the handler from being added twice,
    // and a new event component gets it at the next opening.
    if (events && !events->Check(id, handler)) events->Subscribe(id, handler);
}

std::function<void(MusicNames)>& SoundPlayer() {
    static std::function<void(MusicNames)> player;
    return player;
}

// A path is in waiters while its load runs and in pool once it has succeeded. A failed path ends
// in neither, so the next request tries again.
struct SpriteState {
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> pool;
    std::unordered_map<std::string, std::vector<std::function<void(std::shared_ptr<engine::Sprite>)>>> waiters;
};
SpriteState& Sprites() {
    static SpriteState s;
    return s;
}

// Answers every waiter of a path once and forgets the list, so the path may be asked again.
void AnswerWaiters(const std::string& path, const std::shared_ptr<engine::Sprite>& sprite) {
    auto& waiters = Sprites().waiters;
    auto it = waiters.find(path);
    if (it == waiters.end()) return;
    // The list is taken out and its entry erased before any callback runs, because a callback may
    // call LoadSprite and change the map, even for this same path.
    auto list = std::move(it->second);
    waiters.erase(it);
    for (auto& cb : list)
        if (cb) cb(sprite);
}
} // namespace

// ---- forms ------------------------------------------------------------------------------
int UIExtension::OpenUIForm(framework::UIComponent* ui, UIViews viewId, UIParams* parms) {
    // The bag belongs to this call from here on: each early return below drops it, so the caller
    // must not use or release it after a -1.
    const int id = static_cast<int>(viewId);
    framework::DataTableComponent* tables = fw::DataTable();
    auto* uiTable = tables ? tables->GetDataTable<data::UITable>() : nullptr;
    const data::UITable* row = uiTable ? uiTable->GetDataRow(id) : nullptr;
    if (!row) {
        Log::Error("UITable表不存在id:{0}", id);
        DropBag(parms);
        return -1;
    }
    auto* groupTable = tables->GetDataTable<data::UIGroupTable>();
    const data::UIGroupTable* group = groupTable ? groupTable->GetDataRow(row->UIGroupId()) : nullptr;
    if (!group) {
        Log::Error("UIGroupTable表不存在id:{0}", row->UIGroupId());
        DropBag(parms);
        return -1;
    }
    if (!ui) {
        Log::Error("There is no UI component; form {0} can not open.", EnumMemberName(viewId));
        DropBag(parms);
        return -1;
    }
    if (!ui->HasUIGroup(group->Name())) {
        Log::Error("UI group '{0}' is not set up; form {1} can not open.", group->Name(), EnumMemberName(viewId));
        DropBag(parms);
        return -1;
    }
    const std::string path = UtilityBuiltin::AssetsPath::GetUIFormPath(row->UIPrefab());
    // A second request while the first is still loading is refused without a log entry, so a
    // double tap opens one form. Only views that allow many instances get past this; a form
    // already open does not stop a new one here.
    if (ui->IsLoadingUIForm(path) && !AllowsManyInstances(viewId)) {
        DropBag(parms);
        return -1;
    }
    // Made only after the checks, so a refused call without a bag takes nothing from the pool.
    if (!parms) parms = UIParams::Create();
    // Subscribed before the opening starts, so no failure can be reported before the handler
    // listens.
    WatchFailedOpenings();
    if (!parms->AllowEscapeClose) parms->AllowEscapeClose = row->EscapeClose();
    // An order already in the bag wins, which is how ShowToast places its form. Otherwise the
    // group's depth is added to the row's order: order 3 in a group of depth 100 gives 103.
    if (!parms->SortOrder) parms->SortOrder = row->SortOrder() + group->Depth();
    // The any must hold exactly a UIParams*, the type DropFailedOpeningBag casts to; with another
    // type a failed opening would never return its bag.
    return ui->OpenUIForm(path, group->Name(), row->PauseCoveredUI(), std::any(parms));
}

void UIExtension::Close(framework::UIComponent* ui, UIFormBase* form) {
    if (!form) return;
    Close(ui, form->Id());
}

void UIExtension::Close(framework::UIComponent* ui, int serialId) {
    if (!ui) return;
    // Tested first because a form still loading has no logic to animate; its opening is cancelled
    // through the component.
    if (ui->IsLoadingUIForm(serialId)) {
        ui->CloseUIForm(serialId);
        return;
    }
    // A form with the form base closes through its own method, so a direct close does not cut its
    // animation off.
    if (UIFormBase* form = FormBaseOf(ui->GetUIForm(serialId))) {
        form->CloseWithAnimation();
        return;
    }
    if (ui->HasUIForm(serialId)) ui->CloseUIForm(serialId); // a form without the form base
}

void UIExtension::CloseUIForms(framework::UIComponent* ui, UIViews view, std::string_view uiGroup) {
    if (!ui) return;
    const std::string path = GetUIFormAssetName(ui, view);
    if (path.empty()) return;
    std::vector<framework::UIForm*> forms;
    // No group name means all groups. A name without a group leaves the list empty, so nothing
    // closes.
    if (uiGroup.empty()) {
        forms = ui->GetUIForms(path);
    } else if (framework::UIGroup* group = ui->GetUIGroup(uiGroup)) {
        forms = group->GetUIForms(path);
    }
    // The serial ids are copied out before the first close, since closing may destroy forms and
    // leave these pointers dangling. An id that has gone by its turn passes through Close without
    // effect.
    std::vector<int> ids;
    for (framework::UIForm* f : forms) ids.push_back(f->SerialId());
    for (int id : ids) Close(ui, id);
}

// Closes straight through the component, without the closing animation that the overload by view
// gives its forms.
void UIExtension::CloseUIForms(framework::UIComponent* ui, std::string_view groupName) {
    framework::UIGroup* group = ui ? ui->GetUIGroup(groupName) : nullptr;
    if (!group) return;
    std::vector<int> ids;
    for (framework::UIForm* f : group->GetAllUIForms()) ids.push_back(f->SerialId());
    // Asked again for each id, because closing one form may already have closed another in the
    // list.
    for (int id : ids)
        if (ui->HasUIForm(id)) ui->CloseUIForm(id);
}

int UIExtension::GetTopUIFormId(framework::UIComponent* ui) {
    if (!ui) return -1;
    // The order of the names decides before any sort order does: a dialog of order 5 is returned
    // ahead of a plain form of order 200. The second group is searched only when the first gives
    // no form.
    for (std::string_view name : {kDialogGroup, kFormGroup}) {
        framework::UIGroup* group = ui->GetUIGroup(name);
        if (!group) continue;
        int best = -1;
        int bestId = -1;
        for (framework::UIForm* form : group->GetAllUIForms()) {
            UIFormBase* logic = FormBaseOf(form);
            // A form without the form base has no sort order to compare, and a sub-form is left
            // out even if its order is the highest.
            if (!logic || (logic->Params() && logic->Params()->IsSubUIForm)) continue;
            // With >= the later form in the group's list wins a tie: orders 10, 20, 20 give the
            // third form. As best starts at -1, an order below -1 is never chosen.
            if (logic->SortOrder() >= best) {
                best = logic->SortOrder();
                bestId = form->SerialId();
            }
        }
        if (bestId != -1) return bestId;
    }
    return -1;
}

std::string UIExtension::GetUIFormAssetName(framework::UIComponent*, UIViews view) {
    framework::DataTableComponent* tables = fw::DataTable();
    auto* table = tables ? tables->GetDataTable<data::UITable>() : nullptr;
    if (!table) {
        Log::Warning("GetUIFormAssetName is empty.");
        return {};
    }
    const data::UITable* row = table->GetDataRow(static_cast<int>(view));
    // A missing row is silent, while a missing table warns. Both give an empty path, which the
    // callers here take as no such form.
    return row ? UtilityBuiltin::AssetsPath::GetUIFormPath(row->UIPrefab()) : std::string();
}

// Forms are matched by asset path, so two views that share a prefab are not told apart.
bool UIExtension::HasUIForm(framework::UIComponent* ui, UIViews view) {
    std::string path = GetUIFormAssetName(ui, view);
    return ui && !path.empty() && ui->HasUIForm(path);
}

bool UIExtension::IsLoadingUIForm(framework::UIComponent* ui, UIViews view) {
    std::string path = GetUIFormAssetName(ui, view);
    return ui && !path.empty() && ui->IsLoadingUIForm(path);
}

void UIExtension::UpdateLocalizationTexts(framework::UIComponent* ui) {
    if (!ui) return;
    for (framework::UIForm* form : ui->GetAllLoadedUIForms())
        if (UIFormBase* logic = FormBaseOf(form)) logic->InitLocalization();
    // Closed forms waiting in the instance pool are not among the loaded ones and would come back
    // with the old language's texts. Releasing them makes the next opening start from a new
    // instance.
    if (framework::ObjectPoolComponent* pools = fw::ObjectPool())
        if (auto* pool = pools->GetObjectPool<framework::InstanceObject>(framework::UIComponent::kInstancePoolName))
            pool->ReleaseAllUnused();
}

// ---- messages ---------------------------------------------------------------------------
void UIExtension::ShowToast(framework::UIComponent* ui, std::string_view text, ToastStyle style, float duration,
                            float fontSize) {
    if (text.empty()) return;
    UIParams* parms = UIParams::Create();
    parms->Set("Text", text);
    parms->Set("Duration", VarFloat(duration));
    parms->Set("Style", static_cast<uint32_t>(style));
    // A size of zero or less is left out of the bag, so the form can tell that none was asked for.
    if (fontSize > 0.f) parms->Set("FontSize", VarFloat(fontSize));
    // Puts the new toast just above the tip now showing: if that one's bag has order 500, this one
    // gets 501, and OpenUIForm keeps it. Without a current tip the order stays unset and comes
    // from the tables.
    if (framework::UIGroup* tips = ui ? ui->GetUIGroup(kTipsGroup) : nullptr)
        if (UIFormBase* current = FormBaseOf(tips->CurrentUIForm()))
            if (current->Params() && current->Params()->SortOrder) parms->SortOrder = *current->Params()->SortOrder + 1;
    OpenUIForm(ui, UIViews::ToastTips, parms);
}

void UIExtension::ShowDialog(framework::UIComponent* ui, std::string_view title, std::string_view content,
                             std::function<void(const std::any&)> positiveAction,
                             std::function<void(const std::any&)> negativeAction, std::string_view positiveText,
                             std::string_view negativeText, std::any userData) {
    UIParams* parms = UIParams::Create();
    parms->Set("Title", title);
    parms->Set("Content", content);
    parms->Set("PositiveText", positiveText);
    parms->Set("NegativeText", negativeText);
    // The form gets a callback without arguments; the user data is copied into the closure and
    // handed to the action when it runs. A missing action sets no key at all, so the form can tell
    // that there is none.
    if (positiveAction)
        parms->Set("PositiveAction",
                   VarObject(std::function<void()>([a = std::move(positiveAction), userData] { a(userData); })));
    if (negativeAction)
        parms->Set("NegativeAction",
                   VarObject(std::function<void()>([a = std::move(negativeAction), userData] { a(userData); })));
    OpenUIForm(ui, UIViews::CommonDialog, parms);
}

// ---- images -----------------------------------------------------------------------------
void UIExtension::LoadSprite(framework::UIComponent*, std::string_view spriteName,
                             std::function<void(std::shared_ptr<engine::Sprite>)> onSpriteLoaded) {
    // The callback may run before this method returns: with null for an empty name or a missing
    // asset, with the sprite for a cached path. Callers must have their state ready before they
    // call.
    if (spriteName.empty()) {
        if (onSpriteLoaded) onSpriteLoaded(nullptr);
        return;
    }
    const std::string path(spriteName);
    SpriteState& s = Sprites();
    if (auto it = s.pool.find(path); it != s.pool.end()) {
        if (onSpriteLoaded) onSpriteLoaded(it->second);
        return;
    }
    // A load of this path is already running, so the callback joins its list: three images asking
    // for one icon together cause one load and three answers.
    if (auto it = s.waiters.find(path); it != s.waiters.end()) {
        it->second.push_back(std::move(onSpriteLoaded));
        return;
    }
    // Listed before the load starts, so an answer given from inside LoadAsset still finds its
    // waiter.
    s.waiters[path].push_back(std::move(onSpriteLoaded));
    framework::ResourceComponent* resource = fw::Resource();
    if (!resource || !resource->HasAsset(path)) {
        Log::Warning("UIExtension.SetSprite()失败, 资源不存在:{0}", path);
        // Answering also removes the path's entry. If it stayed, later requests would join a list
        // that no load will ever answer.
        AnswerWaiters(path, nullptr);
        return;
    }
    resource->LoadAsset<engine::Sprite>(
        path, framework::LoadAssetCallbacks(
                  [path](const std::string&, const framework::Asset& asset, float, const void*) {
                      std::shared_ptr<engine::Sprite> sprite = asset.As<engine::Sprite>();
                      // Only a success is cached. The pool's shared pointer then keeps the sprite
                      // alive until ClearSpriteCache, even when no image shows it.
                      if (sprite) Sprites().pool[path] = sprite;
                      AnswerWaiters(path, sprite);
                  },
                  [path](const std::string&, framework::LoadResourceStatus, const std::string& message, const void*) {
                      Log::Warning("UIExtension.LoadSprite: {0}", message);
                      AnswerWaiters(path, nullptr);
                  }));
}

void UIExtension::SetSprite(engine::Image* image, std::string_view spriteName, bool resize) {
    // The image may be destroyed while the sprite loads, so the callback holds a Ref and asks it
    // again instead of keeping the raw pointer.
    engine::Ref<engine::Image> ref(image);
    LoadSprite(fw::UI(), UtilityBuiltin::AssetsPath::GetSpritesPath(spriteName),
               [ref, resize](std::shared_ptr<engine::Sprite> sprite) {
                   engine::Image* img = ref.Get();
                   // A failed load leaves the image with the sprite it had.
                   if (!sprite || !img) return;
                   img->SetSprite(std::move(sprite));
                   // Must follow SetSprite, since the native size is taken from the sprite now
                   // set.
                   if (resize) img->SetNativeSize();
               });
}

void UIExtension::SetSprite(engine::SpriteRenderer* renderer, std::string_view spriteName, bool) {
    engine::Ref<engine::SpriteRenderer> ref(renderer);
    LoadSprite(fw::UI(), UtilityBuiltin::AssetsPath::GetSpritesPath(spriteName),
               [ref](std::shared_ptr<engine::Sprite> sprite) {
                   if (engine::SpriteRenderer* r = ref.Get(); r && sprite) r->SetSprite(std::move(sprite));
               });
}

void UIExtension::LoadTexture(framework::UIComponent*, std::string_view assetName,
                              std::function<void(std::shared_ptr<engine::Texture2D>)> onTextureLoaded) {
    // Unlike sprites, textures are neither cached nor shared here: each call makes its own
    // request, and the caller's shared pointer decides how long the texture is kept.
    const std::string path(assetName);
    framework::ResourceComponent* resource = fw::Resource();
    if (!resource || !resource->HasAsset(path)) {
        Log::Warning("UIExtension.LoadTexture()失败, 资源不存在:{0}", path);
        // The caller has a way without the texture; it must hear that there is none.
        if (onTextureLoaded) onTextureLoaded(nullptr);
        return;
    }
    // Both closures hold a copy of the callback, since either the success or the failure one will
    // need it.
    resource->LoadAsset<engine::Texture2D>(
        path, framework::LoadAssetCallbacks(
                  [onTextureLoaded](const std::string&, const framework::Asset& asset, float, const void*) {
                      if (onTextureLoaded) onTextureLoaded(asset.As<engine::Texture2D>());
                  },
                  [onTextureLoaded](const std::string&, framework::LoadResourceStatus, const std::string& message,
                                    const void*) {
                      Log::Warning("UIExtension.LoadTexture: {0}", message);
                      if (onTextureLoaded) onTextureLoaded(nullptr);
                  }));
}

void UIExtension::SetTexture(engine::RawImage* rawImage, std::string_view name, bool resize) {
    engine::Ref<engine::RawImage> ref(rawImage);
    LoadTexture(fw::UI(), UtilityBuiltin::AssetsPath::GetTexturePath(name),
                [ref, resize](std::shared_ptr<engine::Texture2D> texture) {
                    engine::RawImage* img = ref.Get();
                    // As with sprites, a failed load keeps the old texture, and an image destroyed
                    // meanwhile is passed over.
                    if (!img || !texture) return;
                    img->SetTexture(std::move(texture));
                    if (resize) img->SetNativeSize();
                });
}

void UIExtension::ClearSpriteCache() {
    Sprites().pool.clear();
    // The waiters are dropped unanswered. A load still running then finds no list, unless the path
    // has been asked for again, and puts its sprite into the emptied pool.
    Sprites().waiters.clear();
}

size_t UIExtension::CachedSpriteCount() {
    return Sprites().pool.size();
}

size_t UIExtension::PendingSpriteLoadCount() {
    // Counts paths, not callers: three callbacks waiting for one sprite count as 1.
    return Sprites().waiters.size();
}

void UIExtension::RemoveAllChildren(framework::UIComponent*, engine::Transform* parent) {
    if (!parent) return;
    // Goes from the last child to the first, so the indices still to visit stay right even if a
    // destroyed child leaves the list at once.
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        if (engine::Transform* child = parent->GetChild(i)) engine::GameObject::Destroy(child->GetGameObject());
}

// ---- pointer, layout, sound -------------------------------------------------------------
bool UIExtension::IsPointerOverUIObject(framework::UIComponent*, engine::Vector3 mousePosition) {
    return UtilityEx::IsPointerOverUIObject({mousePosition.x, mousePosition.y});
}

// This setter and the three after it read the whole value, replace one part and write it back, so
// the other axes or colour channels keep theirs.
void UIExtension::SetAnchoredPositionX(engine::RectTransform* rect, float x) {
    if (!rect) return;
    engine::Vector2 p = rect->AnchoredPosition();
    rect->SetAnchoredPosition({x, p.y});
}
void UIExtension::SetAnchoredPositionY(engine::RectTransform* rect, float y) {
    if (!rect) return;
    engine::Vector2 p = rect->AnchoredPosition();
    rect->SetAnchoredPosition({p.x, y});
}
void UIExtension::SetAnchoredPosition3DZ(engine::RectTransform* rect, float z) {
    if (!rect) return;
    engine::Vector3 p = rect->AnchoredPosition3D();
    rect->SetAnchoredPosition3D({p.x, p.y, z});
}
void UIExtension::SetColorAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::Color c = graphic->GetColor();
    c.a = alpha;
    graphic->SetColor(c);
}
// In the size helpers from here on, x is the width and y the height.
void UIExtension::SetFlexibleSize(engine::LayoutElement* e, engine::Vector2 size) {
    if (!e) return;
    e->SetFlexibleWidth(size.x);
    e->SetFlexibleHeight(size.y);
}
engine::Vector2 UIExtension::GetFlexibleSize(const engine::LayoutElement* e) {
    // Null gives a zero size, which a caller can not tell from an element whose sizes really are
    // zero.
    return e ? engine::Vector2{e->FlexibleWidth(), e->FlexibleHeight()} : engine::Vector2{};
}
void UIExtension::SetMinSize(engine::LayoutElement* e, engine::Vector2 size) {
    if (!e) return;
    e->SetMinWidth(size.x);
    e->SetMinHeight(size.y);
}
engine::Vector2 UIExtension::GetMinSize(const engine::LayoutElement* e) {
    return e ? engine::Vector2{e->MinWidth(), e->MinHeight()} : engine::Vector2{};
}
void UIExtension::SetPreferredSize(engine::LayoutElement* e, engine::Vector2 size) {
    if (!e) return;
    e->SetPreferredWidth(size.x);
    e->SetPreferredHeight(size.y);
}
engine::Vector2 UIExtension::GetPreferredSize(const engine::LayoutElement* e) {
    return e ? engine::Vector2{e->PreferredWidth(), e->PreferredHeight()} : engine::Vector2{};
}

void UIExtension::PlayUISound(MusicNames sound) {
    // An installed player takes the sound component's place entirely, so no table is read and no
    // file is checked. Setting an empty function brings the component back.
    if (SoundPlayer()) {
        SoundPlayer()(sound);
        return;
    }
    // The serial id is dropped, so a caller can not stop this sound or learn that it did not play.
    if (framework::SoundComponent* s = fw::Sound()) SoundExtension::PlaySound(*s, sound);
}

void UIExtension::SetSoundPlayer(std::function<void(MusicNames)> player) {
    SoundPlayer() = std::move(player);
}

} // namespace shell
