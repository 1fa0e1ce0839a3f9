/*
 * Holds the shared helpers of the layout groups, the check that notices changes and the rebuild
 * itself. In each late update a group not marked dirty compares its signature, a flat list of
 * floats, with the one stored after its last rebuild; a difference or a dirty mark starts a
 * rebuild from the layout root. The rebuilder flattens that subtree once, drives the passes over
 * the list, then stores new signatures and clears the marks of the groups it covered. Subclasses
 * do their part inside the passes, on the gathered children.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>

#include "engine/core/GameObject.h"

namespace engine {

// Copies just the settings. The child list, totals and last signature start out at their defaults,
// so a copy holds no pointers to the source's children, and its dirty mark starts set, which makes
// it rebuild on its own.
LayoutGroup::LayoutGroup(const LayoutGroup& o)
    : UIBehaviour(o), ILayoutElement(o), ILayoutController(o), m_Padding(o.m_Padding),
      m_ChildAlignment(o.m_ChildAlignment) {}

void LayoutGroup::SetPadding(RectOffset p) {
    // An equal value sets no mark, so assigning the same padding every frame costs no rebuild.
    if (p == m_Padding) return;
    m_Padding = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (a == m_ChildAlignment) return;
    m_ChildAlignment = a;
    SetDirty();
}

// Signature applies the same filter to the children. Keep the two in step, or a change in a child
// that is laid out could go unnoticed.
void LayoutGroup::GatherChildren() {
    m_RectChildren.clear();
    GameObject* go = GetGameObject();
    if (!go) return;
    for (auto& child : go->Children()) {
        if (!child->ActiveInHierarchy() || child->IsPendingDestroy()) continue;
        auto* rt = child->GetRectTransform();
        if (!rt || LayoutElement::IsIgnored(*child)) continue;
        m_RectChildren.push_back(rt);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    GatherChildren();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_TotalMin[axis] = totalMin;
    m_TotalPreferred[axis] = totalPreferred;
    m_TotalFlexible[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    SetChildAlongAxis(child, axis, pos, child->GetRect().size()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// The anchors are numbered row by row, three to a row, so the remainder gives the column and the
// quotient the row. LowerCenter is 7: 7 % 3 = 1 gives 0.5 across and 7 / 3 = 2 gives 1 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(m_ChildAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    RectTransform* rt = GetRect();
    float available = rt ? rt->GetRect().size()[axis] : 0.f;
    // With a width of 200, padding 10 left and 20 right and a block of 100, the surplus is 70 and
    // a centred block starts at 10 + 35 = 45. A block too large makes the surplus negative: at 200
    // it is -30, and the centred start is -5.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Two floats for the group's own size, then ten per child: two for the id and four for each axis.
// Adding, removing or reordering children therefore shows up too. Child positions, padding and
// alignment aren't part of it, which is why the setters have to call SetDirty.
std::vector<float> LayoutGroup::Signature() const {
    std::vector<float> s;
    RectTransform* rt = GetRect();
    if (!rt) return s;
    Vector2 size = rt->GetRect().size();
    s.push_back(size.x);
    s.push_back(size.y);
    GameObject* go = GetGameObject();
    for (auto& child : go->Children()) {
        if (!child->ActiveInHierarchy() || child->IsPendingDestroy()) continue;
        auto* c = child->GetRectTransform();
        if (!c || LayoutElement::IsIgnored(*child)) continue;
        // The id's two halves as exact floats would need 64 bits; its bit pattern is enough to
        // notice a different child.
        ObjectId id = child->GetInstanceId();
        s.push_back(std::bit_cast<float>(static_cast<uint32_t>(id)));
        s.push_back(std::bit_cast<float>(static_cast<uint32_t>(id >> 32)));
        for (int axis = 0; axis < 2; ++axis) {
            s.push_back(LayoutUtility::GetMinSize(c, axis));
            s.push_back(LayoutUtility::GetPreferredSize(c, axis));
            s.push_back(LayoutUtility::GetFlexibleSize(c, axis));
            s.push_back(c->GetRect().size()[axis]);
        }
    }
    return s;
}

void LayoutGroup::OnEnable() {
    // The last signature survives a disable, so without this mark a group enabled again with
    // unchanged sizes would skip its rebuild.
    m_Dirty = true;
}

void LayoutGroup::OnDisable() {
    m_RectChildren.clear();
}

void LayoutGroup::LateUpdate() {
    if (!m_Dirty) {
        // Compared bitwise so that a NaN size can't make every frame look changed.
        auto sig = Signature();
        if (sig.size() == m_LastSignature.size() &&
            std::equal(sig.begin(), sig.end(), m_LastSignature.begin(),
                       [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }))
            return;
    }
    // Runs at once and covers the nested groups as well, so those whose late update comes later in
    // the frame find a matching signature unless something changed in between.
    LayoutRebuilder::ForceRebuildLayoutImmediate(LayoutRebuilder::LayoutRoot(GetRect()));
}

void LayoutGroup::DeserializeGroup(const nlohmann::json& d) {
    DeserializeEnabled(d);
    if (auto it = d.find("padding"); it != d.end()) {
        // An array that isn't exactly four numbers leaves the padding as it was. An object
        // replaces all four sides, with 0 for those it leaves out: a lone "left" of 8 gives 8, 0,
        // 0, 0.
        if (it->is_array() && it->size() == 4 &&
            std::all_of(it->begin(), it->end(), [](auto& v) { return v.is_number(); }))
            m_Padding = {(*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>(), (*it)[3].get<int>()};
        else if (it->is_object())
            m_Padding = {it->value("left", 0), it->value("right", 0), it->value("top", 0), it->value("bottom", 0)};
    }
    if (auto it = d.find("childAlignment"); it != d.end()) ReadTextAnchor(*it, m_ChildAlignment);
    // The fields above are written directly, past the setters that would have set the mark.
    m_Dirty = true;
}

bool ReadTextAnchor(const nlohmann::json& j, TextAnchor& out) {
    // The index is cast to the enum, so the order here must match the numbering of TextAnchor. On
    // failure out stays untouched, and DeserializeGroup relies on that to keep its alignment.
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v > 8) return false;
        out = static_cast<TextAnchor>(v);
        return true;
    }
    if (j.is_string()) {
        for (int i = 0; i < 9; ++i)
            if (j.get<std::string>() == names[i]) {
                out = static_cast<TextAnchor>(i);
                return true;
            }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
namespace {
// A component that isn't a Behaviour has no enabled state and counts as active.
bool Active(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->IsActiveAndEnabled();
    return true;
}

bool ControlsChildren(GameObject& go) {
    for (auto& c : go.Components())
        if (auto* lc = dynamic_cast<ILayoutController*>(c.get()); lc && !lc->ControlsSelf() && Active(c.get()))
            return true;
    return false;
}

// Lists parents before their children, so walking it forwards suits placing and backwards suits
// input. An inactive object or one without a rectangle cuts off its whole branch.
void Collect(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.ActiveInHierarchy() || !g.GetRectTransform()) return;
    out.push_back(&g);
    for (auto& c : g.Children()) Collect(*c, out);
}
} // namespace

RectTransform* LayoutRebuilder::LayoutRoot(RectTransform* rect) {
    if (!rect) return nullptr;
    RectTransform* top = rect;
    for (;;) {
        auto* parent = dynamic_cast<RectTransform*>(top->GetParent());
        // The climb ends at the first parent that doesn't control its children, even if a group
        // sits higher up. With a group above a plain object above rect, the result is rect.
        if (!parent || !ControlsChildren(*parent->GetGameObject())) break;
        top = parent;
    }
    return top;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->GetGameObject() || !root->GetGameObject()->ActiveInHierarchy()) return;
    // These plain pointers stay in use through all the passes, so elements and controllers must
    // not destroy objects while they run.
    std::vector<GameObject*> objects;
    Collect(*root->GetGameObject(), objects);

    auto forElements = [&](bool reverse, auto&& f) {
        auto visit = [&](GameObject* g) {
            for (auto& c : g->Components())
                if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && Active(c.get())) f(*e);
        };
        if (reverse)
            for (auto it = objects.rbegin(); it != objects.rend(); ++it) visit(*it);
        else
            for (GameObject* g : objects) visit(g);
    };
    auto forControllers = [&](auto&& f) {
        for (GameObject* g : objects) {
            // Controllers of their own rectangle go first, so that those placing children on the
            // same object read the size just set.
            for (int selfPass = 1; selfPass >= 0; --selfPass)
                for (auto& c : g->Components())
                    if (auto* lc = dynamic_cast<ILayoutController*>(c.get());
                        lc && lc->ControlsSelf() == (selfPass == 1) && Active(c.get()))
                        f(*lc);
        }
    };

    // The child lists are fresh for every pass, whichever pass a group gathers them in.
    std::vector<LayoutGroup*> groups;
    for (GameObject* g : objects)
        for (auto* lg : g->GetComponents<LayoutGroup>())
            if (lg->IsActiveAndEnabled()) {
                lg->GatherChildren();
                groups.push_back(lg);
            }
    forElements(true, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    // Both input passes finish before any placing, so a vertical input that depends on width sees
    // the width from before this rebuild's placing passes.
    forElements(true, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    forControllers([](ILayoutController& c) { c.SetLayoutHorizontal(); });
    forControllers([](ILayoutController& c) { c.SetLayoutVertical(); });
    for (LayoutGroup* lg : groups) {
        lg->m_RectChildren.clear();
        // Taken after the passes so that it holds the sizes they produced. Taken earlier, it would
        // make the group's own work look like a change in the next late update.
        lg->m_LastSignature = lg->Signature();
        // This also drops a SetDirty call made during the passes.
        lg->m_Dirty = false;
    }
}

} // namespace engine
