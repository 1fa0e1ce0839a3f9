/*
 * Checks that a text label's font path is resolved only below the asset root. The fixture lays out
 * a temporary folder with one font inside the root and one beside it, and points the global search
 * roots at that root. Each test builds a label from a prefab naming some path, then looks at the
 * font it got and at the log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A label's font named by a prefab is an asset: it is looked up under the asset root and nowhere
// else, as every other path a prefab names.
class TextFontTest : public testing_support::EngineTest {
protected:
    TextFontTest() {
        m_Dir = testing_support::TestOutputDir();
        fs::create_directories(m_Dir / "root" / "Fonts");
        fs::copy_file(Font::kDefaultFile, m_Dir / "root" / "Fonts" / "Label.ttc");
        fs::copy_file(Font::kDefaultFile, m_Dir / "outside.ttc");
        m_Roots = AssetPaths::SearchRoots();
        // The search roots are shared by the whole process, so the old ones are saved first and
        // restored by the destructor. They are replaced last because the destructor does not run
        // if a file copy above throws.
        AssetPaths::SetSearchRoots({(m_Dir / "root").string()});
    }
    ~TextFontTest() override { AssetPaths::SetSearchRoots(m_Roots); }

    // Returns null if the prefab yields no object or no Text, so callers assert on the result
    // before using it.
    Text* Label(const std::string& font) {
        nlohmann::json doc = {
            {"name", "Label"}, {"rect", true}, {"components", {{{"type", "Text"}, {"text", "猫"}, {"font", font}}}}};
        GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
        return g ? g->GetComponent<Text>() : nullptr;
    }

    fs::path m_Dir;

private:
    std::vector<std::string> m_Roots;
};

TEST_F(TextFontTest, FontUnderTheAssetRootLoads) {
    for (const char* font : {"Assets/ZIVAvav/Fonts/Label.ttc", "Fonts/Label.ttc"}) {
        SCOPED_TRACE(font);
        Text* text = Label(font);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->GetFont(), nullptr);
        EXPECT_EQ(fs::path(text->GetFont()->File()), m_Dir / "root" / "Fonts" / "Label.ttc");
    }
}

TEST_F(TextFontTest, FontOutsideTheAssetRootIsNeverOpened) {
    const std::string outside = (m_Dir / "outside.ttc").string();
    // The file exists, so a missing font means the path was refused. The third path enters Fonts
    // and climbs two levels, ending beside the root.
    for (const std::string& font : {outside, std::string("../outside.ttc"), std::string("Fonts/../../outside.ttc"),
                                    std::string("Assets/ZIVAvav/../outside.ttc")}) {
        SCOPED_TRACE(font);
        log.ExpectError("font '" + font + "' not found");
        Text* text = Label(font);
        // A refused font must not cost the label itself: the Text is still created, only without a
        // font.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetFont(), nullptr);
        EXPECT_EQ(log.Count("font '" + font + "' not found", LogLevel::Error), 1);
    }
}

} // namespace
