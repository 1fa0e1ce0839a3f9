#pragma once
// What the cards' screens share: the completion glow of one cell, the three-phase flash of the
// prize pictures, prize pictures loaded through a per-card cache, the big-prize popup, and the
// prefab's lists of references.
//
// FlashHighlight(highlight): nothing without the image; otherwise the completed sound, alpha to
//   1 in 0.2 s (out-quad) then to 0 in 0.3 s (in-quad), cut short when the image dies or is
//   hidden; however it ends, the tween is killed and the alpha left at 0.
// FlashPictures(pictures, restColours, watch): each picture flashes from its flash colour (its
//   rest colour, or its current colour when the rest colour is transparent or white): alpha ×
//   0.3 in 0.1 s (out-quad), min(alpha × 1.5, 1) in 0.2 s (out-quad), back in 0.15 s (in-quad),
//   all pictures together in each phase. No picture: a 0.4 s wait. With watch the flash ends as
//   soon as one picture dies or is hidden.
// PictureLoader: "Test/<name>.png" put on a picture at once from its cache when it is still
//   loaded, else loaded (UIExtension::LoadSprite) and put on arrival, if the picture still exists
//   and no later request of the same card replaced it. A failed load leaves the picture as it was.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Image;
class PrefabContext;
struct Sprite;
} // namespace engine

namespace screens {

class LotteryCardViews {
public:
    static engine::Routine FlashHighlight(engine::Ref<engine::Image> highlight);
    static engine::Routine FlashPictures(std::vector<engine::Ref<engine::Image>> pictures,
                                         std::vector<engine::Color> restColors, bool watch);
    // The flash colour of a picture: its rest colour unless that is transparent or white.
    static engine::Color FlashColor(engine::Color rest, engine::Color current);

    // Runs inner and counts *left down when it ends, however it ends (routines that run side by
    // side and are waited for together).
    static engine::Routine Counted(engine::Routine inner, std::shared_ptr<int> left);

    // Opens the big-prize popup with "CoinAmount"; it credits the coins when it closes.
    static void ShowBigPrize(int32_t coinAmount);
    // LotteryCompleted, without a bag, from the card.
    static void FireLotteryCompleted(const void* sender);

    // Prefab lists: data[key] as an array of refs to components T; absent keys leave the list.
    template <class T>
    static void ReadRefs(const nlohmann::json& data, const char* key, engine::PrefabContext& context,
                         std::vector<engine::Ref<T>>& out);
    template <class T>
    static void Remap(engine::Ref<T>& ref, const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
        ref = engine::RemapRef(ref, remap);
    }
    template <class T>
    static void Remap(std::vector<engine::Ref<T>>& refs,
                      const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
        for (auto& ref : refs) Remap(ref, remap);
    }
};

// The prize pictures of one card kind: key → sprite, kept while the sprite is loaded.
using SpriteCache = std::map<std::string, std::weak_ptr<engine::Sprite>>;

class PictureLoader {
public:
    // Puts the sprite of key on image, from the cache at once or on arrival of its load when
    // stillWanted() then holds (the picture may have been given to a newer opening meanwhile).
    // colorOnSet, when given, is put on the picture with every sprite.
    static void Show(SpriteCache& cache, engine::Image* image, const std::string& key,
                     std::optional<engine::Color> colorOnSet, std::function<bool()> stillWanted);
};

} // namespace screens

#include "screens/lottery/LotteryCardViews.inl"
