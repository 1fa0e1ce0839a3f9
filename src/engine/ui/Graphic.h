#pragma once
// Base of everything a canvas draws (Image, RawImage, Text). A graphic draws only below an
// enabled canvas, in hierarchy order; its colour is multiplied by the alpha of the canvas
// groups above it and by the tint its Selectable gives it. A graphic with raycastTarget set is
// what the pointer hits (see EventSystem.h).
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;
class Camera;

// What a graphic draws into: quads and triangles in the graphic's own local space (the space of
// its RectTransform's rectangle), which the context maps to screen pixels, clips, and tints.
class UIDrawContext {
public:
    // Corners bottom-left, top-left, top-right, bottom-right; nullptr texture draws white.
    void AddQuad(Texture2D* texture, const Vector2 local[4], Rect uv, Color color);
    void AddRect(Texture2D* texture, Rect local, Rect uv, Color color);
    // A triangle list; uv per vertex.
    void AddTriangles(Texture2D* texture, const Vector2* local, const Vector2* uv, size_t count,
                      const uint32_t* indices, size_t indexCount, Color color);

    // Set by the render pipeline for each graphic.
    DrawList* out = nullptr;
    Matrix4x4 localToScreen;
    bool projective = false;
    RectInt clip; // empty: no clip
    float alpha = 1.f;
    Color tint = Color::White();

private:
    Vector2 Map(Vector2 local) const;
    Color32 Final(Color c) const;
    std::vector<DrawVertex> m_Scratch;
};

class Graphic : public UIBehaviour {
public:
    Kind UIKind() const override { return Kind::Graphic; }

    Color GetColor() const { return m_Color; }
    virtual void SetColor(Color c) { m_Color = c; }
    bool GetRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool v) { m_RaycastTarget = v; }
    // The nearest enabled canvas on this object or above; nullptr when it is not under one.
    Canvas* GetCanvas() const;

    // Multiplier from a Selectable's colour transition (white when none).
    Color GetTint() const { return m_Tint; }
    void SetTint(Color c) { m_Tint = c; }

    // Whether a screen point seen by the camera (nullptr for overlay) falls inside this
    // graphic's rectangle. Masks and canvas groups are checked by the caller.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Appends the graphic's geometry; called by the render pipeline while it walks the tree.
    virtual void Draw(UIDrawContext& ctx) = 0;

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    Color m_Color = Color::White();
    bool m_RaycastTarget = true;
    Color m_Tint = Color::White();
};

} // namespace engine
