#include "kit/tween/Shortcuts.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/layout/LayoutElement.h"

namespace kit {
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
template <class T>
TweenerPtr<T> Make(const engine::Object* target, typename Tweener<T>::Getter g, typename Tweener<T>::Setter s, T end,
                   float duration, bool snapping = false) {
    auto t = Tweens::To<T>(std::move(g), std::move(s), end, duration);
    t->SetSnapping(snapping);
    t->SetTarget(target);
    return t;
}

// Turns each axis the short way: the end angles are moved to within 180 degrees of the start.
class ShortRotation final : public Tweener<Vector3> {
public:
    using Tweener<Vector3>::Tweener;

protected:
    void Startup() override {
        Tweener<Vector3>::Startup();
        for (int i = 0; i < 3; ++i) {
            float d = engine::math::Repeat360(m_End[i] - m_Start[i]);
            if (d > 180.f) d -= 360.f;
            m_End[i] = m_Start[i] + d;
        }
    }
};

TweenerPtr<Vector3> Rotation(Transform* t, Vector3 end, float duration, RotateMode mode, bool local) {
    if (!t) return nullptr;
    Tweener<Vector3>::Getter g;
    Tweener<Vector3>::Setter s;
    if (local) {
        g = [t] { return t->GetLocalEulerAngles(); };
        s = [t](Vector3 v) { t->SetLocalEulerAngles(v); };
    } else {
        g = [t] { return t->GetEulerAngles(); };
        s = [t](Vector3 v) { t->SetEulerAngles(v); };
    }
    TweenerPtr<Vector3> tw;
    if (mode == RotateMode::Fast)
        tw = Tweens::Make<ShortRotation>(std::move(g), std::move(s), end, duration);
    else
        tw = Tweens::To<Vector3>(std::move(g), std::move(s), end, duration);
    tw->SetTarget(t);
    return tw;
}
} // namespace

TweenerPtr<Vector3> TweenMove(Transform* t, Vector3 end, float d, bool snap) {
    if (!t) return nullptr;
    return Make<Vector3>(
        t, [t] { return t->GetPosition(); }, [t](Vector3 v) { t->SetPosition(v); }, end, d, snap);
}

template <int Axis> static TweenerPtr<float> MoveAxis(Transform* t, float end, float d, bool snap, bool local) {
    if (!t) return nullptr;
    if (local)
        return Make<float>(
            t, [t] { return t->GetLocalPosition()[Axis]; },
            [t](float v) {
                Vector3 p = t->GetLocalPosition();
                p[Axis] = v;
                t->SetLocalPosition(p);
            },
            end, d, snap);
    return Make<float>(
        t, [t] { return t->GetPosition()[Axis]; },
        [t](float v) {
            Vector3 p = t->GetPosition();
            p[Axis] = v;
            t->SetPosition(p);
        },
        end, d, snap);
}

TweenerPtr<float> TweenMoveX(Transform* t, float e, float d, bool s) {
    return MoveAxis<0>(t, e, d, s, false);
}
TweenerPtr<float> TweenMoveY(Transform* t, float e, float d, bool s) {
    return MoveAxis<1>(t, e, d, s, false);
}
TweenerPtr<float> TweenMoveZ(Transform* t, float e, float d, bool s) {
    return MoveAxis<2>(t, e, d, s, false);
}
TweenerPtr<float> TweenLocalMoveX(Transform* t, float e, float d, bool s) {
    return MoveAxis<0>(t, e, d, s, true);
}
TweenerPtr<float> TweenLocalMoveY(Transform* t, float e, float d, bool s) {
    return MoveAxis<1>(t, e, d, s, true);
}
TweenerPtr<float> TweenLocalMoveZ(Transform* t, float e, float d, bool s) {
    return MoveAxis<2>(t, e, d, s, true);
}

TweenerPtr<Vector3> TweenLocalMove(Transform* t, Vector3 end, float d, bool snap) {
    if (!t) return nullptr;
    return Make<Vector3>(
        t, [t] { return t->GetLocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, d, snap);
}

TweenerPtr<Vector3> TweenScale(Transform* t, Vector3 end, float d) {
    if (!t) return nullptr;
    return Make<Vector3>(
        t, [t] { return t->GetLocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, d);
}
TweenerPtr<Vector3> TweenScale(Transform* t, float end, float d) {
    return TweenScale(t, Vector3{end, end, end}, d);
}

template <int Axis> static TweenerPtr<float> ScaleAxis(Transform* t, float end, float d) {
    if (!t) return nullptr;
    return Make<float>(
        t, [t] { return t->GetLocalScale()[Axis]; },
        [t](float v) {
            Vector3 s = t->GetLocalScale();
            s[Axis] = v;
            t->SetLocalScale(s);
        },
        end, d);
}
TweenerPtr<float> TweenScaleX(Transform* t, float e, float d) {
    return ScaleAxis<0>(t, e, d);
}
TweenerPtr<float> TweenScaleY(Transform* t, float e, float d) {
    return ScaleAxis<1>(t, e, d);
}
TweenerPtr<float> TweenScaleZ(Transform* t, float e, float d) {
    return ScaleAxis<2>(t, e, d);
}

TweenerPtr<Vector3> TweenRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotation(t, end, d, mode, false);
}
TweenerPtr<Vector3> TweenLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotation(t, end, d, mode, true);
}

TweenerPtr<Vector2> TweenAnchorPos(RectTransform* r, Vector2 end, float d, bool snap) {
    if (!r) return nullptr;
    return Make<Vector2>(
        r, [r] { return r->AnchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, end, d, snap);
}
TweenerPtr<float> TweenAnchorPosX(RectTransform* r, float end, float d, bool snap) {
    if (!r) return nullptr;
    return Make<float>(
        r, [r] { return r->AnchoredPosition().x; },
        [r](float v) {
            r->SetAnchoredPosition({v, r->AnchoredPosition().y});
        },
        end, d, snap);
}
TweenerPtr<float> TweenAnchorPosY(RectTransform* r, float end, float d, bool snap) {
    if (!r) return nullptr;
    return Make<float>(
        r, [r] { return r->AnchoredPosition().y; },
        [r](float v) {
            r->SetAnchoredPosition({r->AnchoredPosition().x, v});
        },
        end, d, snap);
}
TweenerPtr<Vector3> TweenAnchorPos3D(RectTransform* r, Vector3 end, float d, bool snap) {
    if (!r) return nullptr;
    return Make<Vector3>(
        r, [r] { return r->AnchoredPosition3D(); }, [r](Vector3 v) { r->SetAnchoredPosition3D(v); }, end, d, snap);
}
TweenerPtr<Vector2> TweenSizeDelta(RectTransform* r, Vector2 end, float d, bool snap) {
    if (!r) return nullptr;
    return Make<Vector2>(
        r, [r] { return r->SizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, end, d, snap);
}

TweenerPtr<engine::Color> TweenColor(engine::Graphic* g, engine::Color end, float d) {
    if (!g) return nullptr;
    return Make<engine::Color>(
        g, [g] { return g->GetColor(); }, [g](engine::Color c) { g->SetColor(c); }, end, d);
}

TweenerPtr<float> TweenFade(engine::Graphic* g, float end, float d) {
    if (!g) return nullptr;
    return Make<float>(
        g, [g] { return g->GetColor().a; },
        [g](float a) {
            engine::Color c = g->GetColor();
            c.a = a;
            g->SetColor(c);
        },
        end, d);
}

TweenerPtr<float> TweenFade(engine::CanvasGroup* cg, float end, float d) {
    if (!cg) return nullptr;
    return Make<float>(
        cg, [cg] { return cg->GetAlpha(); }, [cg](float a) { cg->SetAlpha(a); }, end, d);
}

TweenerPtr<float> TweenFillAmount(engine::Image* img, float end, float d) {
    if (!img) return nullptr;
    return Make<float>(
        img, [img] { return img->GetFillAmount(); }, [img](float v) { img->SetFillAmount(v); }, end, d);
}

TweenerPtr<float> TweenValue(engine::Slider* sl, float end, float d, bool snap) {
    if (!sl) return nullptr;
    return Make<float>(
        sl, [sl] { return sl->GetValue(); }, [sl](float v) { sl->SetValue(v); }, end, d, snap);
}

TweenerPtr<Vector2> TweenFlexibleSize(engine::LayoutElement* e, Vector2 end, float d, bool snap) {
    if (!e) return nullptr;
    return Make<Vector2>(
        e,
        [e] {
            return Vector2{e->FlexibleWidth(), e->FlexibleHeight()};
        },
        [e](Vector2 v) {
            e->SetFlexibleWidth(v.x);
            e->SetFlexibleHeight(v.y);
        },
        end, d, snap);
}

TweenerPtr<Vector2> TweenMinSize(engine::LayoutElement* e, Vector2 end, float d, bool snap) {
    if (!e) return nullptr;
    return Make<Vector2>(
        e,
        [e] {
            return Vector2{e->MinWidth(), e->MinHeight()};
        },
        [e](Vector2 v) {
            e->SetMinWidth(v.x);
            e->SetMinHeight(v.y);
        },
        end, d, snap);
}

TweenerPtr<Vector2> TweenPreferredSize(engine::LayoutElement* e, Vector2 end, float d, bool snap) {
    if (!e) return nullptr;
    return Make<Vector2>(
        e,
        [e] {
            return Vector2{e->PreferredWidth(), e->PreferredHeight()};
        },
        [e](Vector2 v) {
            e->SetPreferredWidth(v.x);
            e->SetPreferredHeight(v.y);
        },
        end, d, snap);
}

std::shared_ptr<PathTweener> TweenPath(Transform* t, std::vector<Vector3> waypoints, float d, PathType type,
                                       int resolution) {
    if (!t) return nullptr;
    auto p = Tweens::Path([t] { return t->GetPosition(); }, [t](Vector3 v) { t->SetPosition(v); }, std::move(waypoints),
                          d, type, resolution);
    p->SetTarget(t);
    return p;
}

std::shared_ptr<JumpTweener> TweenJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    if (!t) return nullptr;
    auto j =
        Tweens::Jump([t] { return t->GetPosition(); }, [t](Vector3 v) { t->SetPosition(v); }, end, power, jumps, d);
    j->SetTarget(t);
    return j;
}

} // namespace kit
