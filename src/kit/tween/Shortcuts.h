#pragma once
// Tweens of engine component properties (the property table is Properties.h). Each tween's
// target is the component it animates, so Tweens::Kill(component) stops it and it stops by
// itself when the component is destroyed. Every function returns nullptr (and makes no tween)
// for a null component. The tween reads its start value when it starts; the ease is OutQuad
// unless set.
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "kit/tween/Tweens.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class LayoutElement;
class Rigidbody2D;
class Slider;
class TextMesh;
} // namespace engine

namespace kit {

template <class T> using TweenerPtr = std::shared_ptr<Tweener<T>>;

// World position; with snapping, whole units.
TweenerPtr<engine::Vector3> TweenMove(engine::Transform* t, engine::Vector3 end, float duration, bool snapping = false);
TweenerPtr<float> TweenMoveX(engine::Transform* t, float end, float duration, bool snapping = false);
TweenerPtr<float> TweenMoveY(engine::Transform* t, float end, float duration, bool snapping = false);
TweenerPtr<float> TweenMoveZ(engine::Transform* t, float end, float duration, bool snapping = false);
TweenerPtr<engine::Vector3> TweenLocalMove(engine::Transform* t, engine::Vector3 end, float duration,
                                           bool snapping = false);
TweenerPtr<float> TweenLocalMoveX(engine::Transform* t, float end, float duration, bool snapping = false);
TweenerPtr<float> TweenLocalMoveY(engine::Transform* t, float end, float duration, bool snapping = false);
TweenerPtr<float> TweenLocalMoveZ(engine::Transform* t, float end, float duration, bool snapping = false);

// Local scale.
TweenerPtr<engine::Vector3> TweenScale(engine::Transform* t, engine::Vector3 end, float duration);
TweenerPtr<engine::Vector3> TweenScale(engine::Transform* t, float uniformEnd, float duration);
TweenerPtr<float> TweenScaleX(engine::Transform* t, float end, float duration);
TweenerPtr<float> TweenScaleY(engine::Transform* t, float end, float duration);
TweenerPtr<float> TweenScaleZ(engine::Transform* t, float end, float duration);

// Euler angles in degrees. Fast turns each axis the short way (at most 180 degrees);
// FastBeyond360 moves the angles to the end values as given, so 0 to 720 turns twice.
enum class RotateMode { Fast, FastBeyond360 };
TweenerPtr<engine::Vector3> TweenRotate(engine::Transform* t, engine::Vector3 endEuler, float duration,
                                        RotateMode mode = RotateMode::Fast);
TweenerPtr<engine::Vector3> TweenLocalRotate(engine::Transform* t, engine::Vector3 endEuler, float duration,
                                             RotateMode mode = RotateMode::Fast);

// Anchored position and size delta of a UI rectangle.
TweenerPtr<engine::Vector2> TweenAnchorPos(engine::RectTransform* r, engine::Vector2 end, float duration,
                                           bool snapping = false);
TweenerPtr<float> TweenAnchorPosX(engine::RectTransform* r, float end, float duration, bool snapping = false);
TweenerPtr<float> TweenAnchorPosY(engine::RectTransform* r, float end, float duration, bool snapping = false);
TweenerPtr<engine::Vector3> TweenAnchorPos3D(engine::RectTransform* r, engine::Vector3 end, float duration,
                                             bool snapping = false);
TweenerPtr<engine::Vector2> TweenSizeDelta(engine::RectTransform* r, engine::Vector2 end, float duration,
                                           bool snapping = false);

// UI: a graphic's colour or its alpha alone, a canvas group's alpha, an image's fill amount,
// a slider's value (its change event fires as for any value change), a layout element's
// flexible, minimum or preferred width and height.
TweenerPtr<engine::Color> TweenColor(engine::Graphic* g, engine::Color end, float duration);
TweenerPtr<float> TweenFade(engine::Graphic* g, float endAlpha, float duration);
TweenerPtr<float> TweenFade(engine::CanvasGroup* group, float endAlpha, float duration);
// A world text's alpha.
TweenerPtr<float> TweenFade(engine::TextMesh* text, float endAlpha, float duration);
TweenerPtr<float> TweenFillAmount(engine::Image* image, float end, float duration);
TweenerPtr<float> TweenValue(engine::Slider* slider, float end, float duration, bool snapping = false);
TweenerPtr<engine::Vector2> TweenFlexibleSize(engine::LayoutElement* e, engine::Vector2 end, float duration,
                                              bool snapping = false);
TweenerPtr<engine::Vector2> TweenMinSize(engine::LayoutElement* e, engine::Vector2 end, float duration,
                                         bool snapping = false);
TweenerPtr<engine::Vector2> TweenPreferredSize(engine::LayoutElement* e, engine::Vector2 end, float duration,
                                               bool snapping = false);

// World position along waypoints (see PathTweener) and a hopping move (see JumpTweener).
std::shared_ptr<PathTweener> TweenPath(engine::Transform* t, std::vector<engine::Vector3> waypoints, float duration,
                                       PathType type = PathType::Linear, int resolution = 10);
// A 2D body along waypoints: it reads the body's position (z 0) and moves it through
// MovePosition, so the body gets there in the physics step and draws interpolated.
std::shared_ptr<PathTweener> TweenPath(engine::Rigidbody2D* body, std::vector<engine::Vector3> waypoints,
                                       float duration, PathType type = PathType::Linear, int resolution = 10);
std::shared_ptr<JumpTweener> TweenJump(engine::Transform* t, engine::Vector3 end, float power, int jumps,
                                       float duration);

} // namespace kit
