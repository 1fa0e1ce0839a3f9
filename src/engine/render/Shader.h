#pragma once
// Shaders by name. Drawing here is not programmable: a shader is a named way of drawing (its
// blend mode) and the property names a material of it carries (a main texture and a colour,
// under the names the game's content uses for them). Every shader comes from a fixed registry
// compiled into the engine; a name read from content only ever selects one of these entries
// and never opens a file.
//
// Registered: "Sprites/Default" (the default), "UI/Default", "Unlit/Transparent",
// "Particles/Standard Unlit", "Universal Render Pipeline/Particles/Unlit",
// "Legacy Shaders/Particles/Alpha Blended", "Legacy Shaders/Particles/Additive",
// "Mobile/Particles/Alpha Blended", "Mobile/Particles/Additive".
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Shader {
public:
    Shader(std::string name, BlendMode blend, std::vector<std::string> textureProperties,
           std::vector<std::string> colorProperties);

    const std::string& Name() const { return m_Name; }
    BlendMode Blend() const { return m_Blend; }
    // Whether a material of this shader has the property ("_MainTex", "_BaseMap", "_Color",
    // "_BaseColor", "_TintColor", …).
    bool HasProperty(std::string_view property) const;
    bool HasTextureProperty(std::string_view property) const;
    bool HasColorProperty(std::string_view property) const;

    // The registered shader of that name; nullptr when there is none. Quiet, so that code may
    // try several names in turn.
    static const Shader* Find(std::string_view name);
    // The same, but an unknown name logs a warning naming it and gives the default shader.
    static const Shader* FindOrDefault(std::string_view name);
    // "Sprites/Default"; never null.
    static const Shader* Default();
    // Every registered name, in registration order.
    static std::vector<std::string_view> Names();

private:
    std::string m_Name;
    BlendMode m_Blend;
    std::vector<std::string> m_TextureProperties;
    std::vector<std::string> m_ColorProperties;
};

} // namespace engine
