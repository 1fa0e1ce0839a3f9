/*
 * Opens a settings dialog and then a toast on a headless 1280x720 screen and checks the rendered
 * pixels. Build() must run first: it registers the component types, writes two prefabs into a
 * temporary asset root, puts the framework components under one root and loads the UI tables.
 * FrameAt() then moves a shared clock forward and returns the captured frame, which the test
 * measures with the colour predicates and MeanLuma(). Times are cumulative, so captures have to be
 * taken in rising order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/tables/DataTableExtension.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkTypes.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "shell/ShellTypes.h"
#include "shell/params/UIParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIExtension.h"
#include "shell/ui/UIFormBase.h"
#include "startup/host/StartupTypes.h"
#include "support/FormsTestSupport.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"

using namespace shell;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

// The toast's stand-in: it shows the bag's text on its label.
class RenderToast : public UIFormBase {
public:
    RenderToast() = default;
    RenderToast(const RenderToast&) = default;
    void OnOpen(const std::any& userData) override {
        // The base handles the opening first, and the bag is read through Params() afterwards.
        // Without a label or a bag the prefab's own empty text stays.
        UIFormBase::OnOpen(userData);
        engine::Transform* label = GetTransform()->Find("Panel/Label");
        if (label && Params())
            label->GetGameObject()->GetComponent<engine::Text>()->SetText(Params()->Get<std::string>("Text"));
    }
};

// A settings dialog that grows from 60 % and fades in over 0.3 s.
constexpr const char* kDialog = R"({"name":"SettingDialog","rect":true,"components":[
  {"type":"UIFormBase","m_OpenAnimation":{"ref":"","component":"TweenSequence"}},
  {"type":"CanvasGroup"},
  {"type":"TweenSequence","m_Sequence":[
    {"AnimationType":"Scale","Target":{"ref":"Panel"},"UseFromValue":true,"FromValue":[0.6,0.6,0.6,0],
     "ToValue":[1,1,1,0],"DurationOrSpeed":0.3,"Ease":"OutBack"},
    {"AddType":"Join","AnimationType":"CanvasGroupFade","Target":{"ref":"","component":"CanvasGroup"},
     "UseFromValue":true,"FromValue":[0,0,0,0],"ToValue":[1,0,0,0],"DurationOrSpeed":0.3,"Ease":"Linear"}]}],
 "children":[
  {"name":"Shade","rect":true,"transform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
   "components":[{"type":"Image","color":"#00000080"}]},
  {"name":"Panel","rect":true,"transform":{"sizeDelta":[760,450]},
   "components":[{"type":"Image","sprite":"Assets/ZIVAvav/Sprites/Boot/dialog.png"}],
   "children":[
    {"name":"Title","rect":true,"transform":{"anchoredPosition":[0,140],"sizeDelta":[500,80]},
     "components":[{"type":"Text","text":"设置","fontSize":48,"color":"#7A4A1AFF","alignment":"MiddleCenter","fontStyle":"Bold"}]},
    {"name":"Content","rect":true,"transform":{"anchoredPosition":[0,25],"sizeDelta":[600,150]},
     "components":[{"type":"Text","text":"音乐  开\n音效  开","fontSize":40,"color":"#7A4A1AFF","alignment":"MiddleCenter"}]},
    {"name":"Yes","rect":true,"transform":{"anchoredPosition":[0,-105],"sizeDelta":[272,107]},
     "components":[{"type":"Image","sprite":"Assets/ZIVAvav/Sprites/Boot/button_yes.png"},{"type":"Button"}],
     "children":[{"name":"Text","rect":true,"transform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
       "components":[{"type":"Text","text":"确定","fontSize":44,"color":"#FFFFFFFF","alignment":"MiddleCenter","fontStyle":"Bold"}]}]}]}]})";

// A toast: a dark band with white text, below the middle of the screen.
constexpr const char* kToast = R"({"name":"ToastTips","rect":true,"components":[{"type":"RenderToast"}],
 "children":[{"name":"Panel","rect":true,"transform":{"anchoredPosition":[0,-90],"sizeDelta":[520,96]},
   "components":[{"type":"Image","color":"#2B1A10E0"}],
   "children":[{"name":"Label","rect":true,"transform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
     "components":[{"type":"Text","text":"","fontSize":44,"color":"#FFFFFFFF","alignment":"MiddleCenter"}]}]}]})";

// Pure white passes too, so white text also counts as cream.
bool IsCream(engine::Color32 c) { // the dialog's face
    return c.r > 235 && c.g > 225 && c.b > 200;
}
// The band's colour is (43, 26, 16) at alpha 224 of 255. Blended over pure white that gives about
// (69, 54, 45), which still lies under these limits.
bool IsToast(engine::Color32 c) { // the toast's dark band, over whatever lies below
    return c.r < 90 && c.g < 75 && c.b < 65;
}
bool IsWhite(engine::Color32 c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}
// Average brightness on a 0 to 255 scale, with the Rec. 601 weights. The right and upper edges are
// left out, so a 600 by 30 rectangle reads 18000 pixels; an empty one gives 0 instead of a
// division by zero.
double MeanLuma(const engine::Texture2D& f, engine::Rect r) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x, ++n) {
            engine::Color32 c = f.GetPixel(x, y);
            sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        }
    return n ? sum / n : 0;
}

class FormsRenderTest : public testing_support::HeadlessScreenTest {
protected:
    FormsRenderTest() : HeadlessScreenTest(kW, kH) {}

    void Build() {
        startup::RegisterStartupTypes(); // the UI group helper comes from the boot layer's registry
        framework::RegisterFrameworkTypes();
        RegisterShellTypes();
        // The toast prefab names this type, so it has to be registered before that prefab is
        // loaded.
        engine::ComponentRegistry::Register<RenderToast>("RenderToast");
        // A prefab cached earlier in the process would hide the files written next.
        engine::PrefabLoader::ClearCache();
        assets.Write("Prefabs/UI/SettingDialog.prefab", kDialog);
        assets.Write("Prefabs/UI/ToastTips.prefab", kToast);
        engine::GameObject* root = framework_test::MakeRoot();
        framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        auto* tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        framework_test::AddOnChild<VariablePoolComponent>(root, "VariablePool");
        ui = forms_test::AddGameUI(root);
        forms_test::AddWarmBackdrop();
        data::DataTableExtension::LoadDataTable(*tables, "UITable", "", false, nullptr);
        data::DataTableExtension::LoadDataTable(*tables, "UIGroupTable", "", false, nullptr);
        forms_test::AddGameUIGroups(*ui);
        Frames(1);
    }

    // Runs frames up to `seconds` after `from` and saves the frame.
    std::unique_ptr<engine::Texture2D> FrameAt(double& clock, double seconds, const std::string& file) {
        // The small margin absorbs rounding in the summed sixtieths: 0.05 s takes three frames,
        // and a sum a hair below it would otherwise cost a fourth.
        while (clock + 1e-9 < seconds) {
            Frames(1);
            clock += 1.0 / 60.0;
        }
        auto dir = std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "test-output" / "forms-render";
        std::filesystem::create_directories(dir);
        // ASSERT_TRUE can't be used in a function that returns a value; with EXPECT_TRUE a failed
        // save is reported and the frame is still returned.
        EXPECT_TRUE(platform.SaveScreenshot((dir / file).string()));
        return platform.CaptureFrame();
    }

    framework_test::TempAssetRoot assets;
    // Null until Build() sets it; nothing here deletes it.
    framework::UIComponent* ui = nullptr;
};

TEST_F(FormsRenderTest, ADialogGrowsInAndAToastShowsOverIt) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    int dialog = UIExtension::OpenUIForm(ui, UIViews::SettingDialog);
    Frames(1); // the asset loads and the form opens; its animation starts with the next frame
    ASSERT_TRUE(ui->HasUIForm(dialog));
    // Starts after the opening frame and carries over between captures, which therefore fall on
    // frames 3, 9, 30 and 48.
    double clock = 0;
    auto early = FrameAt(clock, 0.05, "dialog-0.05s.png");
    auto mid = FrameAt(clock, 0.15, "dialog-0.15s.png");
    // Both tweens last 0.3 s and run together, so by 0.5 s the dialog has its full size and
    // opacity.
    auto open = FrameAt(clock, 0.5, "dialog-0.50s.png");
    UIExtension::ShowToast(ui, "金币不足！");
    auto toast = FrameAt(clock, 0.8, "dialog-and-toast-0.80s.png");
    ASSERT_TRUE(early && mid && open && toast);

    // The panel's face (between its title and its text) against the screen's corner: the face
    // stands out more as the dialog fades in, and ends cream.
    const engine::Rect face{kW / 2.f - 300, kH / 2.f + 70, 600, 30};
    // Beyond the panel, which spans x 260 to 1020, so it shows the background under the shade.
    // Subtracting its brightness keeps the comparison about the panel and not about the whole
    // picture.
    const engine::Rect corner{20, kH - 80, 120, 60};
    auto contrast = [&](const engine::Texture2D& f) { return MeanLuma(f, face) - MeanLuma(f, corner); };
    EXPECT_LT(contrast(*early), contrast(*mid));
    EXPECT_LT(contrast(*mid), contrast(*open));
    EXPECT_GT(contrast(*open), 80);
    EXPECT_GT(CountPixels(*open, face, IsCream), 0.9 * 600 * 30);
    EXPECT_TRUE(static_cast<UIFormBase*>(ui->GetUIForm(dialog)->Logic())->Interactable());
    // The toast band lies over the lower part of the panel, with white text on it.
    const engine::Rect band{kW / 2.f - 250, kH / 2.f - 90 - 40, 500, 80};
    // Nothing this dark is here before the toast, so the pixels counted next come from the toast.
    EXPECT_EQ(CountPixels(*open, band, IsToast), 0);
    // The band lies 10 and 8 pixels inside the toast's 520 by 96 panel and holds 40000 pixels, so
    // this asks for well over half of them.
    EXPECT_GT(CountPixels(*toast, band, IsToast), 25000);
    EXPECT_GT(CountPixels(*toast, band, IsWhite), 300);
    // The label's white counts as cream as well, so the check is a drop to under a quarter and not
    // to zero.
    EXPECT_LT(CountPixels(*toast, band, IsCream), CountPixels(*open, band, IsCream) / 4);
}

} // namespace
