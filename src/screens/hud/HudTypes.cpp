/*
 * Makes the heads-up forms known to the lower layers: component types go into the registry under
 * the names that prefabs use, and two callbacks are installed for finding the top bar and for
 * label sprites. Both callbacks do their lookup when they are called, so registration needs no
 * form to be loaded yet.
 */
#include "screens/hud/HudTypes.h"

#include <map>
#include <memory>
#include <string>

#include "engine/assets/Serialization.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "screens/hud/CoinUIForm.h"
#include "screens/hud/CommonDialog.h"
#include "screens/hud/LuckyCharmItem.h"
#include "screens/hud/ToastTips.h"
#include "screens/hud/UITopbar.h"
#include "shell/services/Topbar.h"
#include "startup/utility/UtilityBuiltin.h"

namespace screens {

namespace {
// The inline sprites of labels: a short fixed set of art under the sprite folder. A name that
// would leave that folder finds nothing.
std::shared_ptr<engine::Sprite> TextSprite(const std::string& name) {
    // The map holds shared ownership for the whole run, so a sprite outlives the label that first
    // asked for it.
    static std::map<std::string, std::shared_ptr<engine::Sprite>> s_Cache;
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos ||
        name.find_first_of("/\\") != std::string::npos)
        return nullptr;
    if (auto it = s_Cache.find(name); it != s_Cache.end()) return it->second;
    auto sprite =
        engine::Sprite::LoadAsset(startup::UtilityBuiltin::AssetsPath::GetSpritesPath("TextSprites/" + name + ".png"));
    // The result is stored even if it is null, so a name that gave nothing is not tried again.
    s_Cache.emplace(name, sprite);
    return sprite;
}
} // namespace

void RegisterHudTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UITopbar>("UITopbar");
    ComponentRegistry::Register<LuckyCharmItem>("LuckyCharmItem");
    ComponentRegistry::Register<CoinUIForm>("CoinUIForm");
    ComponentRegistry::Register<CommonDialog>("CommonDialog");
    ComponentRegistry::Register<ToastTips>("ToastTips");
    // The finder searches the loaded forms on each call and keeps no pointer that could go stale.
    shell::Topbar::SetFinder([]() -> shell::ITopbar* { return UITopbar::FindLoaded(); });
    engine::Text::SetSpriteLookup(&TextSprite);
}

} // namespace screens
