/*
 * Checks how text is broken into lines, cut off, aligned and styled. The layout tests pass a
 * string and settings to TextLayout::Build and read back its lines and quads; the label tests
 * reach the same layout through a Text component on a canvas, and the last test looks at the glyph
 * cache beneath. Box widths for the wrapping tests are computed from advances measured in the
 * default font, so the expected breaks do not rest on a fixed pixel size.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
float Advance(char32_t c, int size) {
    return Font::Default()->GetGlyph(c, size).advance;
}

// A plain sum of advances, with no kerning; callers add 1 so that rounding cannot push the last
// character out.
float Width(std::u32string_view s, int size = 20) {
    float w = 0;
    for (char32_t c : s) w += Advance(c, size);
    return w;
}

TextSettings Box(float width, float height, int size = 20) {
    TextSettings s;
    // The settings get a raw pointer and do not own the font. Wrapping, truncation and rich text
    // stay at their defaults, and tests that want one off switch it off.
    s.font = Font::Default().get();
    s.fontSize = size;
    s.rect = {0, 0, width, height};
    return s;
}
} // namespace

TEST(TextLayoutTest, ChineseBreaksBetweenAnyTwoCharactersButNotBeforeClosingPunctuation) {
    ASSERT_TRUE(Font::Default()->IsValid());
    const float w = Advance(U'一', 20);
    // A zero advance would let any text fit, and the breaks below would mean nothing.
    ASSERT_GT(w, 0.f);
    TextLayout layout;
    // Four characters fit and a fifth does not: at an advance of 20 the box is 81 wide, four take
    // 80 and five 100. Ten characters make lines of 4, 4 and 2.
    layout.Build("一二三四五六七八九十", Box(w * 4 + 1, 1000));
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::u32string>{U"一二三四", U"五六七八", U"九十"}));

    // "，" may not start a line: the character before it moves down with it.
    layout.Build("一二三四，五六", Box(w * 4 + 1, 1000));
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::u32string>{U"一二三", U"四，五六"}));

    // Latin words stay whole and break at spaces; Chinese after a space breaks there too.
    layout.Build("cat food 猫粮", Box(Width(U"cat food") + 1, 1000));
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::u32string>{U"cat food", U"猫粮"}));
    // The box is two letters short of the text, so food moves down whole, and the space at the
    // break belongs to neither line.
    layout.Build("cat food", Box(Width(U"cat fo") + 1, 1000));
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::u32string>{U"cat", U"food"}));

    // A forced line break, and an overlong word breaks where it must.
    layout.Build("ab\ncdefgh", Box(Advance(U'c', 20) * 3 + 1, 1000));
    EXPECT_EQ(layout.LineTexts().front(), U"ab");
    // Letter widths depend on the font, so the number of lines is only bounded: ab and at least
    // two for the six letters after it.
    EXPECT_GE(layout.LineTexts().size(), 3u);

    // No wrapping: one line however narrow the box.
    TextSettings s = Box(w, 1000);
    s.wrap = false;
    layout.Build("一二三四", s);
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::u32string>{U"一二三四"}));
    EXPECT_NEAR(layout.Width(), w * 4, 0.5f);
}

TEST(TextLayoutTest, TruncationDropsLinesThatDoNotFit) {
    const float w = Advance(U'一', 20);
    const float oneLine = Font::Default()->GetMetrics(20).ascent + Font::Default()->GetMetrics(20).descent;
    TextLayout layout;
    TextSettings s = Box(w * 2 + 1, oneLine + 1);
    layout.Build("一二三四五六", s);
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::u32string>{U"一二"}));
    // Three lines are laid out and one is kept, yet the height is that of all three.
    EXPECT_GT(layout.Height(), oneLine * 2) << "the block height counts every line";
    s.truncate = false;
    layout.Build("一二三四五六", s);
    EXPECT_EQ(layout.LineTexts().size(), 3u);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
    const float w = Advance(U'一', 20);
    struct Case {
        TextAnchor anchor;
        float left, top; // expected line start x and line top y in a 200x100 box at (0,0)
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 100},
        {TextAnchor::UpperRight, 200 - 2 * w, 100},
        {TextAnchor::MiddleCenter, 100 - w, -1},
        {TextAnchor::LowerLeft, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextSettings s = Box(200, 100);
        s.alignment = c.anchor;
        TextLayout layout;
        layout.Build("一二", s);
        ASSERT_EQ(layout.Lines().size(), 1u);
        ASSERT_EQ(layout.Quads().size(), 2u);
        // box.x is the gap from the pen position to the ink of the glyph; taking it off gives the
        // start of the line.
        const float glyphLeft = layout.Quads()[0].rect.x - Font::Default()->GetGlyph(U'一', 20).box.x;
        EXPECT_NEAR(glyphLeft, c.left, 1.f);
        if (c.top >= 0) {
            EXPECT_NEAR(layout.Lines()[0].top, c.top, 1.f);
        }
        // y grows upwards, so the bottom is the top less the height.
        const float bottom = layout.Lines()[0].top - layout.Height();
        if (c.anchor == TextAnchor::LowerLeft) {
            EXPECT_NEAR(bottom, 0.f, 1.f);
        }
        if (c.anchor == TextAnchor::MiddleCenter) {
            // Top and bottom adding up to 100 puts their middle at 50, the centre of the box.
            EXPECT_NEAR(layout.Lines()[0].top + bottom, 100.f, 1.f);
        }
    }
}

TEST(TextLayoutTest, RichTextTagsColourSizeAndStayLiteralWhenUnknown) {
    TextLayout layout;
    layout.Build("<color=#FF000080>红</color>白<color=green>绿</color><size=40>大</size>", Box(1000, 1000));
    ASSERT_EQ(layout.Quads().size(), 4u);
    const auto& q = layout.Quads();
    EXPECT_TRUE(q[0].tagged);
    EXPECT_EQ(Color32::FromColor(q[0].color), (Color32{255, 0, 0, 128}));
    EXPECT_FALSE(q[1].tagged) << "untagged text takes the label's colour";
    EXPECT_TRUE(q[2].tagged);
    EXPECT_EQ(Color32::FromColor(q[2].color), (Color32{0, 255, 0, 255}));
    // The two characters differ in ink height, so the check asks for 1.5 times and not for 2.
    EXPECT_GT(q[3].rect.height, q[1].rect.height * 1.5f) << "<size=40> is twice the 20px text";
    EXPECT_EQ(layout.LineTexts()[0], U"红白绿大");

    // Not tags: unknown names, bad values, stray brackets; closing tags without openers vanish.
    layout.Build("<foo>a<color=notacolor>b</color>c<size=-3>", Box(1000, 1000));
    // The closing tag after b vanishes since its opener was refused, which leaves bc side by side.
    EXPECT_EQ(layout.LineTexts()[0], U"<foo>a<color=notacolor>bc<size=-3>");
    TextSettings plain = Box(1000, 1000);
    plain.richText = false;
    layout.Build("<b>x</b>", plain);
    EXPECT_EQ(layout.LineTexts()[0], U"<b>x</b>");

    // Underline adds a bar under its run.
    layout.Build("<u>原价购买</u>", Box(1000, 1000));
    // Four characters and one bar.
    EXPECT_EQ(layout.Quads().size(), 5u);
}

class TextLabelTest : public EngineTest {};

TEST_F(TextLabelTest, InlineSpritesComeFromTheRegisteredLookupAndColoursFadeWithTheLabel) {
    auto coin = Sprite::FromTexture(std::make_shared<Texture2D>(64, 32, "coin"), "金币");
    Text::SetSpriteLookup([coin](const std::string& name) { return name == "金币" ? coin : nullptr; });
    GameObject* canvas = ui_test::MakeCanvas();
    Text* text = ui_test::MakeRect("Label", canvas, {0, 0, 600, 100})->AddComponent<Text>();
    text->SetFontSize(30);
    text->SetText("<sprite name=\"金币\">+5 <sprite name=USD_0>");
    const TextLayout& layout = text->GetLayout();
    // The lookup is shared by all labels, so it is cleared again, but after GetLayout, which needs
    // it to find the coin.
    Text::SetSpriteLookup(nullptr);
    EXPECT_TRUE(log.Contains("USD_0")) << "an unknown sprite name is reported";
    ASSERT_FALSE(layout.Quads().empty());
    EXPECT_EQ(layout.Quads()[0].texture, coin->texture.get());
    const Font::Metrics m = Font::Default()->GetMetrics(30);
    EXPECT_NEAR(layout.Quads()[0].rect.height, m.ascent + m.descent, 0.01f) << "one line high";
    EXPECT_NEAR(layout.Quads()[0].rect.width, layout.Quads()[0].rect.height * 2, 0.01f) << "keeps its aspect";

    // Drawing: the label's colour for plain text, tag colours keep their hue but fade with the label.
    text->SetText("<color=#00FF00>绿</color>白");
    text->SetColor({1, 1, 1, 0.5f});
    DrawList list;
    UIDrawContext ctx;
    ctx.out = &list;
    text->Draw(ctx);
    auto colors = ui_test::QuadColors(list);
    ASSERT_EQ(colors.size(), 2u);
    // The tag's alpha of 255 times the label's 0.5 is 127.5, rounded to 128.
    EXPECT_EQ(colors[0], (Color32{0, 255, 0, 128}));
    EXPECT_EQ(colors[1], (Color32{255, 255, 255, 128}));
}

TEST_F(TextLabelTest, PreferredSizeAndRelayoutOnResize) {
    GameObject* canvas = ui_test::MakeCanvas();
    Text* text = ui_test::MakeRect("Label", canvas, {0, 0, 1000, 500})->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("一二三四五六");
    const float w = Advance(U'一', 20);
    EXPECT_NEAR(text->GetPreferredWidth(), 6 * w, 0.5f);
    EXPECT_EQ(text->GetLayout().Lines().size(), 1u);
    text->GetRectTransform()->SetSizeDelta({w * 3 + 1, 500});
    EXPECT_EQ(text->GetLayout().Lines().size(), 2u) << "a narrower rectangle re-wraps";
    EXPECT_GT(text->GetPreferredHeight(), Font::Default()->GetMetrics(20).lineHeight);
    EXPECT_NEAR(text->GetPreferredWidth(), 6 * w, 0.5f) << "the preferred width ignores wrapping";
}

TEST(FontTest, GlyphsAreCachedInSharedAtlasPages) {
    Font& f = *Font::Default();
    const Font::Glyph& a = f.GetGlyph(U'猫', 24);
    size_t glyphs = f.GlyphCount();
    const Font::Glyph& b = f.GetGlyph(U'猫', 24);
    // The same address means that the second request returned the stored glyph; the count confirms
    // that nothing was added.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(f.GlyphCount(), glyphs);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_GT(a.box.width, 10.f);
    EXPECT_GT(a.box.height, 10.f);
    // The atlas holds the glyph's coverage where its uv points.
    int px = static_cast<int>((a.uv.x + a.uv.width * 0.5f) * Font::kPageSize);
    int py = static_cast<int>((a.uv.y + a.uv.height * 0.5f) * Font::kPageSize);
    // Looks at 49 pixels round the centre, since the centre itself may fall between two strokes.
    int opaque = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) opaque += a.texture->GetPixel(px + dx, py + dy).a > 0;
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(f.GetGlyph(U' ', 24).texture, nullptr) << "blanks only advance";
    EXPECT_GT(f.GetGlyph(U' ', 24).advance, 0.f);
}
