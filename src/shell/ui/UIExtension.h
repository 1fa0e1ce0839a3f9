#pragma once
// The game's way to the framework's UI component (passed first; callers pass GF::UI()).
//
// [SECTION] Forms
//   OpenUIForm(ui, view, bag)  the UI-table row of the view gives the asset ("Prefabs/UI/{UIPrefab}"),
//       the group (its UI-group row's Name), the pause rule, and the bag's defaults: an unset
//       AllowEscapeClose becomes the row's EscapeClose, an unset SortOrder the row's SortOrder plus
//       the group's Depth (values the caller set stay). No bag: a new one. Returns the serial id,
//       or -1: a missing row logs "UITable表不存在id:{0}" / "UIGroupTable表不存在id:{0}"; a second
//       open of an asset still loading is dropped silently (but the flying coin, which has many
//       instances at once, is never dropped); on -1 the bag goes back to the reference pool, and
//       so does the bag of an opening that fails or is cancelled later (when the failure event
//       is delivered, after the handlers subscribed before it).
//   Close(ui, form | serialId)  a form still loading is cancelled at once; an open one closes with
//       its close animation (UIFormBase::CloseWithAnimation); anything else: nothing.
//   CloseUIForms(ui, view, group)  Close of every open form of the view (only in the group when
//       one is named); CloseUIForms(ui, group) closes a group's forms at once, without animations.
//   GetTopUIFormId(ui)  the form that Escape closes: in the group "Dialog", else "UIForm", the
//       form-base form not marked IsSubUIForm with the highest sort order (a tie goes to the one
//       listed later, that is opened later; orders below -1 never count); -1 when none. The
//       group "Tips" (toasts, coins, the guide) never counts.
//   UpdateLocalizationTexts(ui)  every open form fills its texts again, and the closed form
//       instances waiting for reuse are released, so they are built with the new language.
//
// [SECTION] Messages
//   ShowToast(ui, text, style, duration, fontSize)  nothing for an empty text; otherwise the
//       toast form (view 10) with "Text", "Duration" (VarFloat), "Style" (uint32_t) and, when
//       fontSize > 0, "FontSize" (VarFloat), sorted one above the current form of "Tips".
//   ShowDialog(ui, title, content, positive, negative, positiveText, negativeText, userData)
//       the common dialog (view 8) with "Title", "Content", "PositiveText", "NegativeText" and, for
//       each given action, "PositiveAction" / "NegativeAction": a VarObject holding a
//       std::function<void()> that runs the action with userData.
//
// [SECTION] Coins
//   ShowCoinEntities(ui, startWorld, amount, count, onReachTarget)  the coin sound; count <= 0
//       becomes min(amount, 50); without the top bar's coin image (its position comes out as
//       (0, 0)) onReachTarget(amount) runs at once. Otherwise `count` coin forms fly from the start
//       (each at a random offset of up to 100 on each axis) to the coin image in 0.8 s: coin i
//       carries amount / count (the last one also the remainder), opens i * 0.01 s after the call
//       (real time) and starts flying count * 0.01 + 0.1 + U[0, 0.2] s after the call.
//       onReachTarget(amount) runs exactly once, with the whole amount: when the first coin
//       arrives, or, when none does, as soon as every coin has closed, failed or been dropped, or
//       at the latest when the last coin should have arrived plus 0.2 s. No coins (count <= 0):
//       nothing runs.
//   ShowCoinUI(ui, start, target, amount, moveDuration, onReachTarget, startDelay)  one coin form
//       (view 14) with "StartLocalPos", "TargetLocalPos" (Vector2), "CoinAmount" (int32_t),
//       "MoveDuration" (VarFloat), "StartDelay" (VarFloat, only when > 0), "OnReachTarget" (a
//       VarObject holding a std::function<void(int)>, only when given). Returns its serial id.
//   GetCoinImageLocalPosition()  the coin image of the first open form named "Topbar" whose logic
//       is an ICoinTarget, in the root canvas's local space; (0, 0) without one (cached while the
//       image is there). WorldToUILocalPosition(world): through the main camera, else the play
//       field's camera (WorldCamera.h), into the root canvas; (0, 0) without a camera.
//
// [SECTION] Images
//   LoadSprite(ui, path, cb)  a cached sprite at once; otherwise one load per path however many
//       ask meanwhile, and every waiter is answered once: with the sprite, or with nullptr when
//       the asset is missing ("UIExtension.SetSprite()失败, 资源不存在:{0}") or fails to load (the
//       path may be asked again later). An empty path answers nullptr. Sprites stay cached.
//   SetSprite(image | renderer, name, resize)  the sprite "Sprites/{name}" into the image (its
//       own size with resize) or renderer, once loaded; a missing one changes nothing.
//   LoadTexture(ui, path, cb)  the texture, not cached; nullptr when it is missing (warning
//       "UIExtension.LoadTexture()失败, 资源不存在:{0}") or fails. SetTexture: "Textures/{name}"
//       into a raw image.
//   Answers come on the main loop in a later frame, except a cached sprite's and an empty path's.
//
// [SECTION] Sounds
//   The forms' click and close sound (UI_Water) and the coin sound go through PlayUISound, which
//   plays them on the framework's sound component (nothing without one).
//
// Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "shell/sound/MusicNames.h"
#include "shell/ui/UIViews.h"

namespace engine {
class Graphic;
class Image;
class LayoutElement;
class RawImage;
class RectTransform;
struct Sprite;
class SpriteRenderer;
class Texture2D;
class Transform;
} // namespace engine

namespace framework {
class UIComponent;
}

namespace shell {

class UIFormBase;
class UIParams;

class UIExtension {
public:
    enum class ToastStyle : uint32_t { Blue = 0, Yellow = 1, Green = 2, Red = 3, White = 4, Null = 5 };

    // --- Forms ---
    static int OpenUIForm(framework::UIComponent* ui, UIViews viewId, UIParams* parms = nullptr);
    static void Close(framework::UIComponent* ui, UIFormBase* form);
    static void Close(framework::UIComponent* ui, int serialId);
    static void CloseUIForms(framework::UIComponent* ui, UIViews view, std::string_view uiGroup = {});
    static void CloseUIForms(framework::UIComponent* ui, std::string_view groupName);
    static int GetTopUIFormId(framework::UIComponent* ui);
    // The view's asset path; empty (with the warning "GetUIFormAssetName is empty." when the UI
    // table is missing) when it has none.
    static std::string GetUIFormAssetName(framework::UIComponent* ui, UIViews view);
    static bool HasUIForm(framework::UIComponent* ui, UIViews view);
    static bool IsLoadingUIForm(framework::UIComponent* ui, UIViews view);
    static void UpdateLocalizationTexts(framework::UIComponent* ui);
    // The one view of which several can be open (or loading) at once: the flying coin.
    static bool AllowsManyInstances(UIViews view) { return view == UIViews::CoinUIForm; }

    // --- Messages ---
    static void ShowToast(framework::UIComponent* ui, std::string_view text, ToastStyle style = ToastStyle::White,
                          float duration = 2.f, float fontSize = 50.f);
    static void ShowDialog(framework::UIComponent* ui, std::string_view title, std::string_view content,
                           std::function<void(const std::any&)> positiveAction = {},
                           std::function<void(const std::any&)> negativeAction = {},
                           std::string_view positiveText = "确定", std::string_view negativeText = "取消",
                           std::any userData = {});

    // --- Coins ---
    static void ShowCoinEntities(framework::UIComponent* ui, engine::Vector3 startWorldPos, int coinAmount,
                                 int coinCount = -1, std::function<void(int)> onReachTarget = {});
    static int ShowCoinUI(framework::UIComponent* ui, engine::Vector2 startLocalPos, engine::Vector2 targetLocalPos,
                          int coinAmount, float moveDuration, std::function<void(int)> onReachTarget = {},
                          float startDelay = 0.f);
    static engine::Vector2 GetCoinImageLocalPosition();
    static engine::Vector2 WorldToUILocalPosition(engine::Vector3 worldPos);
    static void ClearCoinTargetCache();
    // Credits at once every flight whose reward is still out (the exit sequence runs it before
    // the models save, so a quit mid-flight loses nothing); the coins still fly, credit-free.
    static void CreditCoinsInFlight();
    // World point -> viewport of the main camera -> screen of the UI camera -> local point in
    // targetRect (z 0); (0, 0, 0) without a camera or rectangle.
    static engine::Vector3 PositionWorldToUI(framework::UIComponent* ui, engine::Vector3 worldPos,
                                             engine::RectTransform* targetRect);

    // --- Images ---
    static void SetSprite(engine::Image* image, std::string_view spriteName, bool resize = false);
    static void SetSprite(engine::SpriteRenderer* renderer, std::string_view spriteName, bool resize = false);
    static void LoadSprite(framework::UIComponent* ui, std::string_view spriteName,
                           std::function<void(std::shared_ptr<engine::Sprite>)> onSpriteLoaded);
    static void SetTexture(engine::RawImage* rawImage, std::string_view name, bool resize = false);
    static void LoadTexture(framework::UIComponent* ui, std::string_view assetName,
                            std::function<void(std::shared_ptr<engine::Texture2D>)> onTextureLoaded);
    static void ClearSpriteCache();
    // Sprites cached and paths with a load under way (tests and the debugger).
    static size_t CachedSpriteCount();
    static size_t PendingSpriteLoadCount();
    static void RemoveAllChildren(framework::UIComponent* ui, engine::Transform* parent);

    // --- Pointer ---
    static bool IsPointerOverUIObject(framework::UIComponent* ui, engine::Vector3 mousePosition);

    // --- Layout setters ---
    static void SetAnchoredPositionX(engine::RectTransform* rect, float x);
    static void SetAnchoredPositionY(engine::RectTransform* rect, float y);
    static void SetAnchoredPosition3DZ(engine::RectTransform* rect, float z);
    static void SetColorAlpha(engine::Graphic* graphic, float alpha);
    static void SetFlexibleSize(engine::LayoutElement* element, engine::Vector2 size);
    static engine::Vector2 GetFlexibleSize(const engine::LayoutElement* element);
    static void SetMinSize(engine::LayoutElement* element, engine::Vector2 size);
    static engine::Vector2 GetMinSize(const engine::LayoutElement* element);
    static void SetPreferredSize(engine::LayoutElement* element, engine::Vector2 size);
    static engine::Vector2 GetPreferredSize(const engine::LayoutElement* element);

    // --- Sounds ---
    static void PlayUISound(MusicNames sound);
    // Replaces how PlayUISound plays (tests); an empty function restores the sound component.
    static void SetSoundPlayer(std::function<void(MusicNames)> player);
};

} // namespace shell
