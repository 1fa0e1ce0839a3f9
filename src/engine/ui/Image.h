#pragma once
// Draws a sprite (or plain colour when it has none) into its rectangle.
//  - Simple: the whole sprite stretched over the rectangle (or fitted inside it, centred on
//    the pivot, with preserveAspect).
//  - Sliced: nine-slice by the sprite's borders; the corners keep their size in canvas units
//    and shrink together when the rectangle is smaller than two borders.
//  - Filled: only fillAmount (0..1) of the sprite shows. Horizontal grows from the left
//    (origin 0) or right (1); Vertical from the bottom (0) or top (1); Radial360 sweeps around
//    the centre starting at the bottom (origin 0), right (1), top (2) or left (3), clockwise
//    unless fillClockwise is false.
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/layout/LayoutElement.h"

namespace engine {

// Reports its sprite's size to layout groups: preferred = the sprite's pixel size, minimum = the
// nine-slice borders when sliced.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() = default;
    Image(const Image&) = default;

    float MinWidth() const override;
    float MinHeight() const override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    // nullptr draws a plain rectangle of the colour.
    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    Type GetType() const { return m_Type; }
    void SetType(Type t) { m_Type = t; }
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m) { m_FillMethod = m; }
    int GetFillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    float GetFillAmount() const { return m_FillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool GetFillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v) { m_FillClockwise = v; }
    bool GetFillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool v) { m_FillCenter = v; }
    bool GetPreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool v) { m_PreserveAspect = v; }
    // Gives the rectangle the sprite's own size in pixels (anchors collapsed to anchorMin);
    // nothing without a sprite.
    void SetNativeSize();

    void Draw(UIDrawContext& ctx) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    Rect DrawRect() const;
    void DrawSliced(UIDrawContext& ctx, Rect r, Texture2D* tex);
    void DrawFilled(UIDrawContext& ctx, Rect r, Texture2D* tex, Rect uv);

    std::shared_ptr<Sprite> m_Sprite;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    int m_FillOrigin = 0;
    float m_FillAmount = 1.f;
    bool m_FillClockwise = true;
    bool m_FillCenter = true;
    bool m_PreserveAspect = false;
};

} // namespace engine
