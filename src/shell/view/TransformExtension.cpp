/*
 * Builds a two-step scale animation and searches a transform's subtree by tag, either for one node
 * or for all active ones.
 */
#include "shell/view/TransformExtension.h"

#include "engine/core/GameObject.h"
#include "kit/tween/Shortcuts.h"

namespace shell {
using engine::Transform;

kit::SequencePtr TransformExtension::DoBlinkScale(Transform* node, float inScale, float outScale, float inDuration,
                                                  float outDuration, std::function<void()> onAnimComplete,
                                                  const engine::Object* target) {
    // A null node gives no sequence, and onAnimComplete is not called. Otherwise the tweens run in
    // turn: 0.1 s in and 0.2 s out take 0.3 s.
    if (!node) return nullptr;
    auto seq = kit::Tweens::NewSequence();
    seq->Append(kit::TweenScale(node, inScale, inDuration));
    seq->Append(kit::TweenScale(node, outScale, outDuration));
    if (onAnimComplete) seq->OnComplete(std::move(onAnimComplete));
    seq->SetTarget(target);
    return seq;
}

Transform* TransformExtension::FindWithTag(Transform* node, std::string_view tag) {
    Transform* result = nullptr;
    FindNodeByTag(node, tag, result);
    return result;
}

// A match ends the descent of its own branch only; siblings are still searched and a later match
// overwrites result, so of two tagged siblings the second is returned.
void TransformExtension::FindNodeByTag(Transform* root, std::string_view tag, Transform*& result) {
    if (!root || !root->GetGameObject()) return;
    if (root->GetGameObject()->CompareTag(tag)) {
        result = root;
        return;
    }
    for (int i = 0; i < root->ChildCount(); ++i) FindNodeByTag(root->GetChild(i), tag, result);
}

namespace {
// An inactive object hides its whole subtree, unlike in FindNodeByTag. Parents come before their
// children, and the root itself can be in the list.
void Collect(engine::GameObject& g, std::string_view tag, std::vector<Transform*>& out) {
    if (!g.ActiveInHierarchy()) return;
    if (g.CompareTag(tag)) out.push_back(g.GetTransform());
    for (auto& c : g.Children()) Collect(*c, tag, out);
}
} // namespace

std::vector<Transform*> TransformExtension::FindChildrenWithTag(Transform* root, std::string_view tag) {
    std::vector<Transform*> out;
    if (root && root->GetGameObject()) Collect(*root->GetGameObject(), tag, out);
    return out;
}

} // namespace shell
