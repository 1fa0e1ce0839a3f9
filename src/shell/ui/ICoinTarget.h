#pragma once
// What the coin flight asks of the top bar: the rectangle of its coin counter image, where the
// flying coins land. The top bar's logic implements it; nullptr while the image is not bound.
namespace engine {
class RectTransform;
}

namespace shell {

class ICoinTarget {
public:
    virtual ~ICoinTarget() = default;
    virtual engine::RectTransform* GetCoinTargetRect() const = 0;
};

} // namespace shell
