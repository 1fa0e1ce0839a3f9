/*
 * Fills the component registry with the engine's own types, each under the name that prefab and
 * scene files give as "type". It has to run before the first object is built from a file, since
 * ComponentRegistry::AddTo logs an error and adds nothing for a name it can't find. The entries
 * land in a map keyed by name, so their order here has no effect; components join an object in the
 * order its file lists them.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Serialization.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"

namespace engine {

// Every component type a prefab or scene may name. A type that is not listed here (or added
// by a higher layer through ComponentRegistry) can't be created from a file.
void RegisterEngineComponents() {
    // A repeated call must do nothing: registering a name again replaces its entry, so a second
    // pass would undo a replacement made by a higher layer in between.
    static bool done = false;
    if (done) return;
    done = true;
    // UI, cameras and sprites
    ComponentRegistry::Register<Canvas>("Canvas");
    // RectTransform has no entry, because an object gets its transform when it is constructed:
    // "rect": true in its JSON picks the rect kind, and "transform" holds the fields.
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Mask>("Mask");
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<Scrollbar>("Scrollbar");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<EventSystem>("EventSystem");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    // Layout, clips, animators and particles
    ComponentRegistry::Register<LayoutElement>("LayoutElement");
    // Each direction has its own entry, as an override finds its component by exact type and not
    // through a base class.
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistry::Register<Animation>("Animation");
    // Names match exactly, case included: "animator" would be logged as unknown and left off the
    // object.
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    // 2D physics
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
}

} // namespace engine
