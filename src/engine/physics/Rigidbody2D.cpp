/*
 * Moves a body between its last two step positions and writes the result to the transform.
 * MovePosition only stores a target; FixedStep takes it up, and Place shows the blend. m_Written
 * remembers what the transform reported after the body's own write, which is how TakeTransform
 * tells a move made by other code from its own.
 */
#include "engine/physics/Rigidbody2D.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
Vector2 Xy(Vector3 v) {
    return {v.x, v.y};
}
} // namespace

// Both poses are set, so there is nothing to blend across, and a waiting move is dropped.
void Rigidbody2D::SetPosition(Vector2 p) {
    m_Previous = m_Current = p;
    m_HasTarget = false;
    Transform* t = GetTransform();
    Vector3 pos = t->GetPosition();
    t->SetPosition({p.x, p.y, pos.z});
    // Read back rather than copied from p: if the transform reports a slightly different value,
    // TakeTransform would take the difference for a teleport.
    m_Written = Xy(t->GetPosition());
}

void Rigidbody2D::MovePosition(Vector2 p) {
    m_Target = p;
    m_HasTarget = true;
}

void Rigidbody2D::TakeTransform() {
    // Someone moved the transform since the body last placed it: that is a teleport.
    Vector2 now = Xy(GetTransform()->GetPosition());
    // The squared limit means about 0.000001 units. A waiting MovePosition survives the teleport
    // and still runs in the next step.
    if ((now - m_Written).SqrMagnitude() > 1e-12f) {
        m_Previous = m_Current = m_Written = now;
    }
}

void Rigidbody2D::FixedStep() {
    // Done without a target too, so a body that stops has equal poses and stays still.
    m_Previous = m_Current;
    if (m_HasTarget) {
        m_Current = m_Target;
        m_HasTarget = false;
    }
    if (m_Interpolation == RigidbodyInterpolation2D::None) Place(1.f);
}

void Rigidbody2D::Place(float fraction) {
    // From x = 2 to 4, a fraction of 0.25 shows 2.5.
    Vector2 p = m_Interpolation == RigidbodyInterpolation2D::Interpolate
                    ? m_Previous + (m_Current - m_Previous) * fraction
                    : m_Current;
    Transform* t = GetTransform();
    Vector3 pos = t->GetPosition();
    if (pos.x != p.x || pos.y != p.y) t->SetPosition({p.x, p.y, pos.z});
    m_Written = Xy(t->GetPosition());
}

void Rigidbody2D::OnEnable() {
    m_Previous = m_Current = m_Written = Xy(GetTransform()->GetPosition());
    m_HasTarget = false;
    if (Engine* e = Engine::Current()) e->Physics2DWorld().Add(this);
}

void Rigidbody2D::OnDisable() {
    if (Engine* e = Engine::Current()) e->Physics2DWorld().Remove(this);
}

void Rigidbody2D::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    // A missing or mistyped field leaves the current setting.
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto it = d.find("bodyType"); it != d.end() && it->is_string() && *it != "Kinematic")
        Log::Warningf("{}: Rigidbody2D on '{}' is {}; only kinematic bodies are simulated, so it is one.", ctx.source,
                      GetName(), it->get<std::string>());
    if (auto it = d.find("interpolation"); it != d.end() && it->is_string()) {
        if (*it == "None")
            m_Interpolation = RigidbodyInterpolation2D::None;
        else if (*it == "Interpolate")
            m_Interpolation = RigidbodyInterpolation2D::Interpolate;
        else
            Log::Warningf("{}: Rigidbody2D on '{}' has an unknown interpolation '{}'", ctx.source, GetName(),
                          it->get<std::string>());
    }
}

} // namespace engine
