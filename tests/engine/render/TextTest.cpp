// Text: sizes come from the rendered text; Chinese falls back to the CJK font;
// wrapping breaks on spaces and between CJK characters, keeping brackets and
// punctuation with their text.
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using TextTest = RenderTest;

Size sizeOf(const std::string& text, float fontSize, const std::string& font = "Arial") {
    return Label::createWithSystemFont(text, font, fontSize)->getContentSize();
}

TEST_F(TextTest, SizeGrowsWithTextAndFontSize) {
    Size one = sizeOf("8", 24);
    Size four = sizeOf("8888", 24);
    Size big = sizeOf("8", 48);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    EXPECT_GT(four.width, 3 * one.width);
    EXPECT_EQ(four.height, one.height);
    EXPECT_GT(big.width, 1.5f * one.width);
    EXPECT_GT(big.height, 1.5f * one.height);
    // A font asked for by an unknown or bold name still renders (Liberation Sans).
    EXPECT_GT(sizeOf("8888", 24, "NoSuchFont").width, 0);
    EXPECT_GT(sizeOf("8888", 24, "Arial Bold").width, 0);
    EXPECT_EQ(sizeOf("", 24), Size(0, 0));
}

TEST_F(TextTest, AMissingFontFallsBackToTheShippedOneWithOneLogLine) {
    struct Case {
        std::string font;
        std::string drawnAs;  // what the font is drawn with
        std::string logged;   // the one line it logs; "" for none
    };
    const Case cases[] = {
        {"Missing.ttf", "Arial", "no font 'Missing.ttf'; using 'fonts/LiberationSans-Regular.ttf'"},
        {"Marker Felt", "Arial", "no font 'Marker Felt'; using 'fonts/LiberationSans-Regular.ttf'"},
        {"fonts/Missing-Bold.otf", "Arial Bold",
         "no font 'fonts/Missing-Bold.otf'; using 'fonts/LiberationSans-Bold.ttf'"},
        {"fonts/LiberationSans-Bold.ttf", "Arial Bold", ""},  // a shipped file by its name
        {"Arial", "Arial", ""},
    };
    for (const Case& c : cases) {
        _log.clear();
        for (float size : {24.0f, 30.0f, 24.0f}) {
            EXPECT_EQ(sizeOf("Score 88", size, c.font), sizeOf("Score 88", size, c.drawnAs)) << c.font;
        }
        const std::vector<std::string> expected =
            c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{"TEXT: " + c.logged};
        EXPECT_EQ(_log, expected) << c.font;
    }
    EXPECT_NE(sizeOf("Score 88", 24, "Arial").width, sizeOf("Score 88", 24, "Arial Bold").width);
}

TEST_F(TextTest, ChineseTextFallsBackToTheCjkFont) {
    Size one = sizeOf("分", 24);
    Size two = sizeOf("分数", 24);
    Size mixed = sizeOf("Score 分数", 24);
    EXPECT_GT(one.width, 10);  // a real glyph, not an empty box
    EXPECT_GT(two.width, 1.8f * one.width);
    EXPECT_GT(mixed.width, two.width + sizeOf("Score", 24).width);
    EXPECT_GE(mixed.height, sizeOf("Score", 24).height);
}

TEST_F(TextTest, MalformedUtf8StillRenders) {
    EXPECT_GT(sizeOf(std::string("ab\xff\xfe", 4), 24).width, sizeOf("ab", 24).width);
    EXPECT_GT(sizeOf(std::string("\xe5\x88", 2), 24).width, 0);  // cut short in the middle of a character
}

TEST_F(TextTest, NewlinesAndWrappingMakeLines) {
    float line = sizeOf("Draw", 24).height;
    EXPECT_NEAR(sizeOf("Draw\nthree", 24).height, 2 * line, line * 0.3f);

    struct Case {
        const char* text;
        int minimumLines;
    };
    const Case cases[] = {
        {"one two three four five six seven eight", 3},    // breaks on spaces
        {"一二三四五六七八九十一二三四五六七八九十", 3},   // breaks between CJK characters
        {"Unbreakablewordthatismuchwiderthanthearea", 3},  // cut between characters when it must
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "Arial", 24);
        float oneLine = label->getContentSize().width;
        label->setWrapWidth(120);
        EXPECT_EQ(label->getContentSize().width, 120) << c.text;
        EXPECT_GE(label->getContentSize().height, c.minimumLines * line * 0.9f) << c.text;
        EXPECT_GT(oneLine, 120) << c.text;
    }
}

// Chinese and Japanese lines, at any wrap width, never end on an opening
// bracket nor begin with closing punctuation, and lose no character.
TEST_F(TextTest, CjkLinesKeepBracketsAndPunctuationWithTheirText) {
    const FontPair fonts = fontsFor("Arial", 24);
    const std::u32string opening = U"（「《", closing = U"）」》，。、";
    const char* texts[] = {
        "点击牌堆翻一张或三张（可在设置中选择），直到无牌可翻。",
        "「はい」と言った。（テスト）、終わり。",
        "共3局（胜2局），《规则》见下。",
    };
    for (const char* text : texts) {
        for (float width = 80; width <= 420; width += 5) {
            TextLayout layout(text, fonts, width);
            std::string joined, fault;
            for (const GlyphRange& line : layout.lines()) {
                if (line.first == line.second) continue;
                const char32_t first = layout.glyphs()[line.first].code;
                const char32_t last = layout.glyphs()[line.second - 1].code;
                std::string shown;
                for (size_t i = line.first; i < line.second; ++i) appendUtf8(shown, layout.glyphs()[i].code);
                if (fault.empty() && (closing.find(first) != std::u32string::npos ||
                                      opening.find(last) != std::u32string::npos))
                    fault = shown;
                joined += shown;
            }
            EXPECT_EQ(fault, "") << text << " at width " << width;
            EXPECT_EQ(joined, text) << "at width " << width;
        }
    }
}

TEST_F(TextTest, TextWidgetAreaAndButtonTitle) {
    Text* text = Text::create("Best 120", "Arial", 30);
    EXPECT_EQ(text->getContentSize(), sizeOf("Best 120", 30));
    EXPECT_EQ(text->text(), "Best 120");
    text->setTextAreaSize(Size(200, 90));
    EXPECT_EQ(text->getContentSize(), Size(200, 90));
    text->setTextAreaSize(Size(200, 0));
    EXPECT_EQ(text->getContentSize(), Size(200, sizeOf("Best 120", 30).height));

    Button* button = Button::create("red.png");
    EXPECT_FALSE(button->hasText());
    button->setTitleText("OK");
    EXPECT_TRUE(button->hasText());
    EXPECT_EQ(button->text(), "OK");
    EXPECT_EQ(button->getContentSize(), Size(40, 60));  // the title does not resize the button
}

}  // namespace
}  // namespace engine::test
