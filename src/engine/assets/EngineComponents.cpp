#include "engine/assets/Serialization.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Every component type a prefab or scene may name. A type that is not listed here (or added
// by a higher layer through ComponentRegistry) can't be created from a file.
void RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

} // namespace engine
