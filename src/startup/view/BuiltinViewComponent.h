#pragma once
// The boot view: a loading bar with a percentage label and a tips dialog with up to two buttons,
// available before any form of the game exists. A framework component: it registers itself when
// it wakes, so GFBuiltin::BuiltinView() finds it. Its parts are bound in the launch scene
// ("loadingProgressNode", "loadSliderText", "loadSlider", "tipsDialog", "tipsTitleText",
// "tipsContentText", "tipsPositiveBtn", "tipsNegativeBtn"; each button has a text label among its
// children). A part the scene lacks is skipped.
//
// Loading bar: shown at 0 when the component starts. The label reads "加载中..." and the slider's
// value (held within 0 to 1 by the slider) times 100 as "{0:N0}%" in the current culture, so
// halves round away from zero: 0.125 reads 加载中...13%.
//
// Tips dialog (ShowDialog):
//   - with neither callback, the positive button just closes the dialog, so there is always a way out;
//   - the negative button shows only with a negative callback, the positive one only with a
//     positive callback; each is labelled with its title;
//   - the title shows in upper case (current culture), the content as it is;
//   - earlier click handlers of both buttons are removed, so a click runs one callback: the
//     button's callback, then the dialog hides. A callback that shows a new dialog keeps it open.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "framework/core/FrameworkComponent.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace startup {

class BuiltinViewComponent final : public framework::FrameworkComponent {
public:
    using Callback = std::function<void()>;

    // Shows the bar, then SetLoadingProgress(defaultProgress).
    void ShowLoadingProgress(float defaultProgress = 0.f);
    void SetLoadingProgress(float progress);
    void HideLoadingProgress();
    // The label text for a progress as SetLoadingProgress shows it (the value held within 0 to 1).
    static std::string LoadingProgressText(float progress);

    void ShowDialog(std::string_view title, std::string_view content, std::string_view yes_btn_title = {},
                    std::string_view no_btn_title = {}, Callback yes_cb = {}, Callback no_cb = {});
    void HideDialog();

    void Start() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

private:
    engine::Ref<engine::GameObject> loadingProgressNode;
    engine::Ref<engine::Text> loadSliderText;
    engine::Ref<engine::Slider> loadSlider;
    engine::Ref<engine::GameObject> tipsDialog;
    engine::Ref<engine::Text> tipsTitleText;
    engine::Ref<engine::Text> tipsContentText;
    engine::Ref<engine::Button> tipsPositiveBtn;
    engine::Ref<engine::Button> tipsNegativeBtn;
    // Counts ShowDialog calls, so a click hides only the dialog it belongs to.
    unsigned m_DialogSerial = 0;
};

} // namespace startup
