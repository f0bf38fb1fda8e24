// SPDX-License-Identifier: GPL-3.0-or-later
/* The "layout" class filling a markup component: runs and their styles through the style stack
   (bold, italic, underline, font faces, sizes and colours, line breaks, white space, the
   buffer limit), links of a, link and defined elements with their targets and titles, the
   element message filled as text and never read as a format, colour values, tags in any case,
   justification and background, and parse errors that keep what came before. */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/markup/MarkupComponent.h"
#include "zol_hashtab.h"

namespace {
namespace markup_layout_test {

// One stretch of the laid-out text with one style.
struct StyledRun {
    std::string text;
    std::string style;  // "b", "i", "u" for each that holds, in that order; "" for regular
    juce::uint32 argb;
    float points;
};

// The letters come out in one fixed order, so bold italic text is "bi" and a test can compare with
// a single string.
std::string style_of(const juce::Font &f)
{
    return std::string(f.isBold() ? "b" : "") + (f.isItalic() ? "i" : "") +
           (f.isUnderlined() ? "u" : "");
}

// Turns the component's attributed text into runs to compare, in text order. The font face is not
// part of a run, so two neighbours that differ in face alone come out as one.
std::vector<StyledRun> runs_of(const MarkupComponent &c)
{
    const juce::AttributedString &s = c.getText().getAttributedText();
    std::vector<StyledRun> out;
    for (int i = 0; i < s.getNumAttributes(); ++i) {
        const juce::AttributedString::Attribute &a = s.getAttribute(i);
        // The end of an attribute's range is exclusive, as substring expects, so both values pass
        // through unchanged.
        const std::string text =
            s.getText().substring(a.range.getStart(), a.range.getEnd()).toStdString();
        const std::string style = style_of(a.font);
        const float points = a.font.getHeightInPoints();
        // Neighbours of one look are one run, however the toolkit stored them.
        if (!out.empty() && out.back().style == style && out.back().argb == a.colour.getARGB() &&
            std::abs(out.back().points - points) < 0.01f) {
            // Only the last run can grow, so equal looks with another run between them stay apart:
            // red, black, red gives three runs.
            out.back().text += text;
            continue;
        }
        out.push_back({text, style, a.colour.getARGB(), points});
    }
    return out;
}

const t_jrgba ink = {0.0, 0.0, 0.0, 1.0};
const t_jrgba link_ink = {0.0, 0.0, 1.0, 1.0};
// Alpha is the top byte, then red, green and blue, the order in which getARGB packs them.
constexpr juce::uint32 black = 0xff000000, blue = 0xff0000ff, red = 0xffff0000;

class Layout : public testing::Test {
protected:
    void SetUp() override
    {
        // The class has to be registered before parse() can create a "layout" object by name.
        // SetUp runs before each test, so this call is repeated within one process.
        layout_initclass();
        elements = hashtab_new(0);
        component.setSize(400, 200);
    }
    void TearDown() override
    {
        // The layout was given pointers to both the component and the table, so it goes first. The
        // component is a member and outlives this call.
        if (layout) object_free(layout);
        object_free(elements);
    }
    // Parses text with the initial style (face, 12 points, black) and the link style; true when
    // it parsed.
    bool parse(const std::string &text, long linkbold = 0, long linkunderline = 1)
    {
        // Each parse gets a new layout, while the component and the defined elements carry over. A
        // second parse in one test thus also shows that the component's earlier text and links are
        // replaced.
        if (layout) object_free(layout);
        layout = static_cast<t_object *>(object_new(gensym("nobox"), gensym("layout")));
        EXPECT_NE(nullptr, layout);
        if (!layout) return false;
        object_method(layout, gensym("setcomponent"), &component);
        // Method arguments travel as untyped pointers, so whole numbers are widened to t_ptr_int,
        // which fills a pointer, before the cast.
        object_method(layout, gensym("setinitialfont"), gensym(face().toRawUTF8()),
                      reinterpret_cast<void *>(t_ptr_int{12}), &ink);
        object_method(layout, gensym("setlinkstyle"), reinterpret_cast<void *>(t_ptr_int{linkbold}),
                      reinterpret_cast<void *>(t_ptr_int{linkunderline}), &link_ink);
        object_method(layout, gensym("initparsing"), text.c_str(), elements);
        // The method answers with a pointer used as a flag: null means the parse failed.
        const bool parsed = object_method(layout, gensym("parse")) != nullptr;
        // The size stays the same from one parse to the next, so no resize would come from the
        // toolkit; the call is made by hand before a test reads the result.
        component.resized();
        return parsed;
    }
    // Storing under a name already in use puts the new definition in place of the old one, which
    // lets a test define "tag" several times. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void define(const char *name, const char *message, long is_link, long bold = 0,
                const t_jrgba *colour = nullptr)
    {
        t_markup_element *e =
            markup_element_new(gensym(name), message, is_link, bold, 0, 0, colour);
        ASSERT_NE(nullptr, e);
        hashtab_store(elements, gensym(name), &e->ob);
    }
    static juce::String face() { return juce::Font::getDefaultSansSerifFontName(); }
    // The reference is to the component's own list, so tests call this again after each parse
    // rather than keep it.
    const std::vector<std::unique_ptr<HypertextComponent::Link>> &links()
    {
        return component.getText().getLinks();
    }

    // Declared before the component so that the toolkit is up before the component is built and
    // shut down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI toolkit;
    MarkupComponent component{nullptr, true};
    // Null until the first parse(), hence the checks before it is freed.
    t_object *layout = nullptr;
    t_hashtab *elements = nullptr;
};

TEST_F(Layout, TagsGiveRunsOfTheirStyles)
{
    struct Case {
        const char *name;
        const char *text;
        std::vector<std::pair<std::string, std::string>> runs;  // text, style
    };
    const Case cases[] = {
        {"bold holding italic, then plain",
         "<b>bold <i>both</i></b> plain",
         {{"bold ", "b"}, {"both", "bi"}, {" plain", ""}}},
        {"underline", "<u>under</u> not", {{"under", "u"}, {" not", ""}}},
        {"a capital B is bold", "<B>big</B> after", {{"big", "b"}, {" after", ""}}},
        {"unknown tags and attributes are ignored",
         "<x y=\"1\">t</x> <b z=\"2\">u</b>",
         {{"t ", ""}, {"u", "b"}}},
        {"white space runs collapse", "a \t  b  ", {{"a b ", ""}}},
        {"entities are the parser's", "&#0060;&amp;&#0062;", {{"<&>", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parse(c.text));
        const std::vector<StyledRun> got = runs_of(component);
        // Stops the test on a wrong count, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(c.runs.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.runs[i].first, got[i].text) << i;
            EXPECT_EQ(c.runs[i].second, got[i].style) << i;
            EXPECT_EQ(black, got[i].argb) << i;
        }
    }
}

TEST_F(Layout, ALineBreakIsACarriageReturnBetweenItsNeighbours)
{
    // The expected text is exactly three characters: no blank is added on either side of the
    // break.
    ASSERT_TRUE(parse("a<br/>b"));
    EXPECT_EQ("a\rb", component.getPlainText());
}

TEST_F(Layout, FontsStackTheirColourSizeAndFace)
{
    // The inner font sets only a size, so "b" keeps the outer red at 20 points. Its end tag brings
    // back 12 points for "c", and the outer end tag brings back black for "d".
    ASSERT_TRUE(parse("<font color=\"#ff0000\">a<font size=\"20\">b</font>c</font> d"));
    const std::vector<StyledRun> got = runs_of(component);
    struct Want {
        const char *text;
        juce::uint32 argb;
        float points;
    };
    // The blank the view puts between two words takes the second one's look.
    const Want wanted[] = {
        {"a", red, 12.0f}, {" b", red, 20.0f}, {" c", red, 12.0f}, {" d", black, 12.0f}};
    ASSERT_EQ(std::size(wanted), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(wanted[i].text, got[i].text) << i;
        EXPECT_EQ(wanted[i].argb, got[i].argb) << i;
        EXPECT_NEAR(wanted[i].points, got[i].points, 0.01f) << i;
    }
    // The face is read from the attribute itself because runs_of() does not report it.
    ASSERT_TRUE(parse("<font face=\"DejaVu Serif\">serif</font>"));
    const juce::AttributedString &s = component.getText().getAttributedText();
    ASSERT_EQ(1, s.getNumAttributes());
    EXPECT_EQ("DejaVu Serif", s.getAttribute(0).font.getTypefaceName());
}

TEST_F(Layout, AnchorsAndLinkElementsBecomeLinks)
{
    ASSERT_TRUE(
        parse("see <a href=\"x y\" title=\"t\">go</a> or <a HREF=\"z\" TITLE=\"no\">up</a>"));
    ASSERT_EQ(2u, links().size());
    EXPECT_EQ("go", links()[0]->text);
    EXPECT_EQ("x y", links()[0]->target);
    EXPECT_EQ("t", links()[0]->title);
    EXPECT_EQ("z", links()[1]->target) << "href in any case";
    EXPECT_EQ("", links()[1]->title) << "title only as written";
    const std::vector<StyledRun> got = runs_of(component);
    // Run 0 is "see ", so the first link is run 1. Later runs are not examined here, so a lower
    // bound is enough.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ("go", got[1].text);
    EXPECT_EQ(blue, got[1].argb);
    EXPECT_EQ("u", got[1].style);

    // The target of a link element is rebuilt from its tag: the name, then each attribute's name
    // and value, each followed by a blank. A value that holds a blank is put in quotes, as with
    // "two words".
    ASSERT_TRUE(
        parse("<link message=\"hello\" n=\"1\">go</link> <link say=\"two words\">x</link>", 1, 0));
    ASSERT_EQ(2u, links().size());
    EXPECT_EQ("link message hello n 1 ", links()[0]->target);
    EXPECT_EQ("link say \"two words\" ", links()[1]->target);
    EXPECT_EQ("b", runs_of(component)[0].style) << "the link style: bold, not underlined";
}

TEST_F(Layout, DefinedElementsAreLinksOrRunsOfTheirContent)
{
    define("tag", "print %s", 1);
    ASSERT_TRUE(parse("<tag>abc</tag>"));
    ASSERT_EQ(1u, links().size());
    EXPECT_EQ("abc", links()[0]->text);
    EXPECT_EQ("print abc", links()[0]->target);
    EXPECT_EQ("", links()[0]->title);
    EXPECT_EQ(blue, runs_of(component)[0].argb);
    EXPECT_EQ("", runs_of(component)[0].style) << "the current font, not the link font";

    // With is_link 0 the message plays no part: the content becomes plain text in the element's
    // own style. The view puts the blank before "x", so the last run is " x".
    define("tag", "print %s", 0, 1);
    ASSERT_TRUE(parse("<tag>abc</tag>x"));
    EXPECT_TRUE(links().empty());
    EXPECT_EQ("abc x", component.getPlainText());
    EXPECT_EQ("b", runs_of(component)[0].style);
    EXPECT_EQ("", runs_of(component).back().style) << "the element's bold ends with it";

    // A colour in the definition wins over the blue of the link style.
    const t_jrgba green = {0.0, 1.0, 0.0, 1.0};
    define("tag", "go %s", 1, 0, &green);
    ASSERT_TRUE(parse("<tag>abc</tag>"));
    EXPECT_EQ(0xff00ff00, runs_of(component)[0].argb);
}

TEST_F(Layout, DefinitionsWithCapitalsNeverMatch)
{
    // The tag is spelled exactly like the definition and still finds nothing, so it is treated as
    // an unknown tag and only its content remains.
    define("Tag", "print %s", 1);
    ASSERT_TRUE(parse("<Tag>abc</Tag>"));
    EXPECT_TRUE(links().empty());
    EXPECT_EQ("abc", component.getPlainText());
}

TEST_F(Layout, TheElementMessageIsFilledAsTextNeverAsAFormat)
{
    struct Case {
        const char *message, *filled;
    };
    // Only the first %s takes the content and %% becomes one percent sign. Other conversions stay
    // as written: "%n %d %s %s %x" changes in its third word alone.
    const Case cases[] = {
        {"print %s", "print abc"},
        {"%n %d %s %s %x", "%n %d abc %s %x"},
        {"100%% %s", "100% abc"},
        {"no conversion", "no conversion"},
        {"", ""},
        {"trailing %", "trailing %"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(juce::String(c.filled), markup_element_fill(c.message, "abc"));
    }
    EXPECT_EQ(juce::String(""), markup_element_fill(nullptr, "abc"));
    // The filled message has the same limit of 2047 characters as the text in
    // TextBeyondABufferIsCut.
    EXPECT_EQ(2047, markup_element_fill("%s", juce::String::repeatedString("x", 3000)).length());
}

TEST_F(Layout, ColourValues)
{
    struct Case {
        const char *text;
        double r, g, b;
    };
    // A colour is six hex digits with an optional leading #. Anything else is opaque black: too
    // short ("12", "#ff000"), too long ("#0000ff00"), or six characters of which one is no digit
    // ("80 0ff"). The valid rows use only 00 and ff, so the parts are exactly 0 and 1.
    const Case cases[] = {
        {"12", 0, 0, 0},      {"#00FF00", 0, 1, 0},   {"00ff00", 0, 1, 0},
        {"#ff0000", 1, 0, 0}, {"zzzzzz", 0, 0, 0},    {"#ff000", 0, 0, 0},
        {"", 0, 0, 0},        {"#0000ff00", 0, 0, 0}, {"80 0ff", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const t_jrgba got = markup_parsecolour(c.text);
        EXPECT_DOUBLE_EQ(c.r, got.red);
        EXPECT_DOUBLE_EQ(c.g, got.green);
        EXPECT_DOUBLE_EQ(c.b, got.blue);
        EXPECT_DOUBLE_EQ(1.0, got.alpha);
    }
    const t_jrgba black_of_null = markup_parsecolour(nullptr);
    EXPECT_DOUBLE_EQ(1.0, black_of_null.alpha);
}

TEST_F(Layout, TextBeyondABufferIsCut)
{
    // One unbroken word, so neither collapsed white space nor added blanks can change the length.
    const std::string many(3000, 'a');
    ASSERT_TRUE(parse(many));
    EXPECT_EQ(2047, component.getPlainText().length());
    ASSERT_TRUE(parse("<a href=\"t\">" + many + "</a>"));
    ASSERT_EQ(1u, links().size());
    EXPECT_EQ(2047, links()[0]->text.length());
}

TEST_F(Layout, AnUnclosedElementFailsWithTheParsersTextAndLine)
{
    ASSERT_FALSE(parse("kept\n\n<b>never closed"));
    EXPECT_EQ(3, layout_errorline(layout));
    EXPECT_STRNE("", layout_errortext(layout));
    EXPECT_EQ("kept", component.getPlainText().trim()) << "what came before the fault stays";
    ASSERT_FALSE(parse("<b>x</i>"));
    EXPECT_EQ(1, layout_errorline(layout));
    // The zero and the empty text come from a new layout, since parse() replaces the failed one.
    ASSERT_TRUE(parse("fine"));
    EXPECT_EQ(0, layout_errorline(layout));
    EXPECT_STREQ("", layout_errortext(layout));
    EXPECT_EQ(0, layout_errorline(nullptr));
    EXPECT_STREQ("", layout_errortext(nullptr));
}

TEST_F(Layout, JustificationAndBackgroundReachTheComponent)
{
    // Needed before the loop because parse() creates the layout and connects it to the component.
    ASSERT_TRUE(parse("x"));
    struct Case {
        t_ptr_int given;
        int flags;
    };
    // The flags are the toolkit's: 1 is left, 2 is right, and 36 is 4 + 32, centred both ways. A
    // value outside the known ones, such as 7, falls back to left.
    const Case cases[] = {{1, 36}, {2, 2}, {0, 1}, {7, 1}};
    for (const Case &c : cases) {
        object_method(layout, gensym("setjustification"), reinterpret_cast<void *>(c.given));
        EXPECT_EQ(c.flags, component.getText().getJustification()) << c.given;
    }
    const t_jrgba yellow = {1.0, 1.0, 0.0, 1.0};
    object_method(layout, gensym("setbgcolor"), &yellow);
    EXPECT_EQ(0xffffff00, component.getBackground().getARGB());
}

TEST_F(Layout, ALayoutWithoutAComponentParsesToNothing)
{
    // setcomponent is never sent to this object, and the markup covers a style, a link and a line
    // break, each of which would otherwise reach the component.
    auto *alone = static_cast<t_object *>(object_new(gensym("nobox"), gensym("layout")));
    ASSERT_NE(nullptr, alone);
    object_method(alone, gensym("initparsing"), "<b>x</b><a href=\"y\">z</a><br/>", elements);
    EXPECT_NE(nullptr, object_method(alone, gensym("parse")));
    // The same object is started again with neither text nor table, and parsing still reports
    // success.
    object_method(alone, gensym("initparsing"), nullptr, nullptr);
    EXPECT_NE(nullptr, object_method(alone, gensym("parse")));
    // TearDown frees only the fixture's own layout, so this one is freed here, while the table it
    // was given still exists.
    object_free(alone);
}

}  // namespace markup_layout_test
}  // namespace
