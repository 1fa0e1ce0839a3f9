#pragma once
// Transform helpers: a two-step scale pulse and searches by tag.
#include <functional>
#include <string_view>
#include <vector>

#include "kit/tween/Tween.h"

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace shell {

class TransformExtension {
public:
    // A sequence that scales node uniformly to inScale over inDuration, then to outScale over
    // outDuration; onAnimComplete runs when it completes; the sequence's target is target.
    // nullptr for a null node.
    static kit::SequencePtr DoBlinkScale(engine::Transform* node, float inScale, float outScale, float inDuration,
                                         float outDuration, std::function<void()> onAnimComplete = nullptr,
                                         const engine::Object* target = nullptr);
    // FindNodeByTag from node; nullptr when nothing carries the tag.
    static engine::Transform* FindWithTag(engine::Transform* node, std::string_view tag);
    // When root carries the tag, result = root and its children are not searched; otherwise
    // each child is searched in order the same way. A later match overwrites an earlier one:
    // the result is the last match in depth-first order, never a node below a matching node.
    // Inactive nodes are searched too. result is left alone when nothing matches.
    static void FindNodeByTag(engine::Transform* root, std::string_view tag, engine::Transform*& result);
    // Every active transform under root, root included, that carries the tag, depth-first
    // (parents before children, children in sibling order). Empty for a null or inactive root.
    static std::vector<engine::Transform*> FindChildrenWithTag(engine::Transform* root, std::string_view tag);
};

} // namespace shell
