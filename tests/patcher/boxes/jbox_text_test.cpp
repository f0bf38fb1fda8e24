// SPDX-License-Identifier: GPL-3.0-or-later
/* Box text with a fixed-width text field (6 by 10 per character at size 12): fitting a box to
   a number of lines, fixing its width to the text, and keeping a text box's proportions when
   its font or its style changes. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_style.h"

namespace {
namespace jbox_text_test {

namespace {

using namespace box_fixture;
using fixed_textfield::text_of;

class Text : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        box_class("zbtext", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_FIXWIDTH,
                  ZOL_JBOX_TEXTFIELD | ZOL_JBOX_DRAWFIRSTIN);
    }
    t_jbox *text_box(const std::string &text, double width, double height)
    {
        t_dictionary *d = box_dictionary("zbtext");
        put_numbers(d, "patching_rect", {10, 20, width, height});
        t_jbox *b = &make_ui(p, d)->box;
        object_method(b, gensym("settext"), text.c_str());
        return b;
    }
    std::vector<double> rect(t_jbox *b)
    {
        return {b->b_patching_rect[0], b->b_patching_rect[1], b->b_patching_rect[2],
                b->b_patching_rect[3]};
    }
    t_object *p = nullptr;
};

std::string words(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += i ? " aaaa" : "aaaa";
    return text;
}

TEST_F(Text, RelineFitsTheLines)
{
    t_symbol *patching = gensym("patching_rect");
    struct Case {
        const char *name;
        std::string text;
        double width, height;
        t_atom_long lines;
        std::vector<double> want;
    };
    const Case cases[] = {
        // Two lines at 60; one line is 114 wide, below 1.2 x 60 + 100: taken, height kept.
        {"one line near the width", "aaaa bbbb cccc dddd", 60, 20, 0, {10, 20, 114, 20}},
        // 40 words in one line is 1194 wide, far beyond 1.2 x 100 + 100: left alone.
        {"one line far too wide", words(40), 100, 140, 0, {10, 20, 100, 140}},
        // Four lines at 30; widened 2 at a time until two lines: 54.
        {"two lines by widening", "aaaa bbbb cccc dddd", 30, 20, 2, {10, 20, 54, 20}},
        // Two lines at 60; narrowed 2 at a time until four: 52 holds one word, not two.
        {"four lines by narrowing", "aaaa bbbb cccc dddd", 60, 20, 4, {10, 20, 52, 40}},
        // Already the wanted count: only grows to the text.
        {"already one line", "aaaa", 20, 5, 1, {10, 20, 24, 10}},
        // Forty lines is over 30: grows to the text, never shrinks.
        {"over 30 lines grows", words(40), 24, 20, 1, {10, 20, 24, 400}},
        {"over 30 lines keeps a bigger box", words(40), 24, 500, 1, {10, 20, 24, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = text_box(c.text, c.width, c.height);
        jbox_reline(b, patching, c.lines);
        EXPECT_EQ(c.want, rect(b));
    }
}

// An object box takes the size of its text at each change (margins of 4 around it): edited
// with automatic width it grows wide enough for one line, never narrower; otherwise it keeps its
// width (or the widest word's) and its height is what its lines take, one line at least.
TEST_F(Text, AnObjectBoxTakesTheSizeOfItsText)
{
    const t_atom_long fit = preferences_getlong("autofixwidth");
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("autofixwidth", 1));
    struct Case {
        const char *name;
        bool edited;
        const char *text;
        double width, height;  // before
        double want_width, want_height;
    };
    const Case cases[] = {
        // 19 characters on one line: 114, and the margins.
        {"typed into a new box", true, "metro 100 @active 1", 20, 10, 122, 18},
        {"shortened while edited", true, "m", 122, 48, 122, 18},
        // At 60 the widest word (7 characters) sets the lines: four of them.
        {"set while not edited", false, "metro 100 @active 1", 60, 18, 60, 48},
        {"narrower than a word", false, "metro 100 @active 1", 20, 18, 50, 48},
        {"emptied", true, "", 60, 48, 60, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *box = make_box(p, "zzz", 10, 20, nullptr, "newobj");
        ASSERT_NE(nullptr, box);
        jbox_completedeferred(box);  // as when a view first shows the patcher
        double r[4] = {10, 20, c.width, c.height};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        t_object *field = jbox_get_textfield(box);
        ASSERT_NE(nullptr, field);
        object_attr_setlong(field, gensym("isediting"), c.edited ? 1 : 0);
        object_method(field, gensym("settext"), c.text);
        const std::vector<double> want{10, 20, c.want_width, c.want_height};
        EXPECT_EQ(want, rect(reinterpret_cast<t_jbox *>(box)));
    }
    preferences_setlong("autofixwidth", static_cast<int32_t>(fit));
}

TEST_F(Text, RelineSearchStopsAt4800)
{
    // 600 words in 3000: six lines; one line would be 17994 wide.
    t_jbox *b = text_box(words(600), 3000, 60);
    fixed_textfield::widest_asked() = 0.0;
    jbox_reline(b, gensym("patching_rect"), 1);
    EXPECT_GT(fixed_textfield::widest_asked(), 4790.0);
    EXPECT_LE(fixed_textfield::widest_asked(), 4802.0);
    EXPECT_EQ(3000.0, b->b_patching_rect[2]);
}

TEST_F(Text, FixedWidthStaysBetweenTheLetsAnd600)
{
    struct Case {
        const char *name;
        std::string text;
        double want;
    };
    // One inlet: the lets need 7 + 2 x 6 = 19.
    const Case cases[] = {{"short text", "a", 19}, {"mid text", "aaaaaaaaaa", 60},
                          {"long text", words(100), 600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = text_box(c.text, 50, 20);
        t_atom result;
        object_method_typed(b, gensym("bfixwidth"), 0, nullptr, &result);
        EXPECT_EQ(c.want, b->b_patching_rect[2]);
    }
}

TEST_F(Text, BfixwidthFixesTheRectangleNamedOrShown)
{
    FakeView *view = static_cast<FakeView *>(object_alloc(view_class()));
    struct Case {
        const char *name;
        bool presentation;      // the box is in presentation, its presentation rect 200 wide
        const char *symbol;     // the argument, or null
        t_atom_long shows;      // with no symbol: -1 no argument, else a view showing this
        double patching, presented;
    };
    // Ten characters are 60 wide.
    const Case cases[] = {
        {"no argument", true, nullptr, -1, 60, 200},
        {"named presentation", true, "presentation_rect", -1, 50, 60},
        {"a view in presentation", true, nullptr, 1, 50, 60},
        {"a view in patching", true, nullptr, 0, 60, 200},
        {"presentation of a box out of it", false, "presentation_rect", -1, 50, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = text_box("aaaaaaaaaa", 50, 20);
        if (c.presentation) {
            object_attr_setlong(b, gensym("presentation"), 1);
            set_numbers(b, "presentation_rect", {0, 0, 200, 20});
        }
        t_atom argument;
        view->presentation = c.shows;
        if (c.symbol) atom_setsym(&argument, gensym(c.symbol));
        else atom_setobj(&argument, view);
        const int32_t count = c.symbol || c.shows >= 0 ? 1 : 0;
        t_atom result;
        object_method_typed(b, gensym("bfixwidth"), count, &argument, &result);
        EXPECT_EQ(c.patching, b->b_patching_rect[2]);
        EXPECT_EQ(c.presented, b->b_presentation_rect[2]);
    }
    object_free(view);
}

TEST_F(Text, FontChangeKeepsLinesAndRatio)
{
    // Two lines of 54 in 60: ratio 0.9.
    t_jbox *b = text_box("aaaa bbbb cccc dddd", 60, 20);
    object_attr_setfloat(b, gensym("fontsize"), 24.0);
    t_atom_long lines = 0;
    double ratio = 0.0;
    object_method(b, gensym("measuretext"), gensym("patching_rect"), &lines, &ratio);
    EXPECT_EQ(2, lines);
    EXPECT_DOUBLE_EQ(0.9, ratio);
    EXPECT_EQ(120.0, b->b_patching_rect[2]);
}

TEST_F(Text, InRealFontsAFontChangeKeepsTwoLinesAndTheRatio)
{
    fixed_textfield::Fonts fonts;
    t_symbol *patching = gensym("patching_rect");
    t_jbox *b = text_box("alpha beta gamma delta", 60, 20);
    object_attr_setsym(b, gensym("fontname"), gensym("DejaVu Sans"));
    object_attr_setfloat(b, gensym("fontsize"), 12.0);
    jbox_reline(b, patching, 2);
    t_atom_long lines = 0;
    double before = 0.0, after = 0.0;
    object_method(b, gensym("measuretext"), patching, &lines, &before);
    ASSERT_EQ(2, lines);
    const double width = b->b_patching_rect[2];
    object_attr_setfloat(b, gensym("fontsize"), 24.0);
    object_method(b, gensym("measuretext"), patching, &lines, &after);
    EXPECT_EQ(2, lines);
    // The new width is the text's width over the old ratio, rounded up to a whole unit.
    EXPECT_NEAR(before, after, 1.0 / b->b_patching_rect[2]);
    EXPECT_NEAR(2.0 * width, b->b_patching_rect[2], 0.1 * width);
}

// An attribute set from the creation dictionary makes an object that claims the newest-object
// slot, as an object made from text would: the box puts the slot back.
t_object *&claimer()
{
    static t_object *made = nullptr;
    return made;
}

void *claim_newest(void *, t_object *, int32_t, t_atom *) noexcept
{
    auto **slot = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    if (!slot || claimer()) return nullptr;
    claimer() = reinterpret_cast<t_object *>(dictionary_new());
    *slot = claimer();
    return nullptr;
}

void add_claiming_attribute(t_class *c)
{
    class_addattr(c, attribute_new("nextfocus", gensym("long"), 0, nullptr,
                                   as_method(claim_newest)));
}

TEST_F(Text, ObjectsMadeInJboxNewNeverBecomeNewest)
{
    box_class("zbclaim", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD, add_claiming_attribute);
    auto **slot = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    ASSERT_NE(nullptr, slot);
    t_object *before = *slot;
    t_object *sentinel = p;
    *slot = sentinel;
    t_class *c = class_findbyname(gensym("box"), gensym("zbclaim"));
    auto *x = static_cast<TestBox *>(object_alloc(c));
    t_dictionary *d = box_dictionary("zbclaim");
    dictionary_appendobject_flags(d, gensym("#P"), p, ZOL_DICTIONARY_FLAG_REF);
    dictionary_appendlong(d, gensym("nextfocus"), 1);
    t_atom a = obj_atom(d);
    ASSERT_EQ(ZOL_ERR_NONE, jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, 1, &a));
    EXPECT_NE(nullptr, claimer());  // it took the slot while the box was made
    EXPECT_EQ(sentinel, *slot);
    jbox_ready(&x->box);
    object_free(x);
    object_free(d);
    object_free(claimer());
    claimer() = nullptr;
    *slot = before;
}

TEST_F(Text, JustificationKeepsTheFieldsHighBits)
{
    box_class("zbjustify", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_TEXTJUSTIFICATIONATTR,
              ZOL_JBOX_TEXTFIELD);
    t_dictionary *d = box_dictionary("zbjustify");
    put_numbers(d, "patching_rect", {0, 0, 50, 20});
    t_jbox *b = &make_ui(p, d)->box;
    t_symbol *justification = gensym("justification");
    object_attr_setlong(jbox_get_textfield(&b->b_ob), justification, 0x48 | 1);
    struct Case {
        t_atom_long code;
        char stored;
        t_atom_long field;
    };
    const Case cases[] = {{1, 1, 0x48 | 4}, {2, 2, 0x48 | 2}, {5, 0, 0x48 | 1}, {0, 0, 0x48 | 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(b, gensym("textjustification"), c.code));
        EXPECT_EQ(c.stored, b->b_textjustification);
        EXPECT_EQ(c.field, object_attr_getlong(jbox_get_textfield(&b->b_ob), justification));
    }
}

TEST_F(Text, AFieldMadeWithItsBoxShowsTheSavedJustification)
{
    box_class("zbjustmade", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_TEXTJUSTIFICATIONATTR,
              ZOL_JBOX_TEXTFIELD);
    struct Case {
        t_atom_long saved;  // -1: no "textjustification" key
        char stored;
        t_atom_long field;
    };
    const Case cases[] = {{-1, 0, 1}, {0, 0, 1}, {1, 1, 4}, {2, 2, 2}, {7, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        t_dictionary *d = box_dictionary("zbjustmade");
        put_numbers(d, "patching_rect", {0, 0, 50, 20});
        if (c.saved >= 0) dictionary_appendlong(d, gensym("textjustification"), c.saved);
        TestBox *made = make_ui(p, d);
        ASSERT_NE(nullptr, made);
        t_jbox *b = &made->box;
        ASSERT_NE(nullptr, jbox_get_textfield(&b->b_ob));
        EXPECT_EQ(c.stored, b->b_textjustification);
        EXPECT_EQ(c.field,
                  object_attr_getlong(jbox_get_textfield(&b->b_ob), gensym("justification")));
    }
}

TEST_F(Text, BoxTextReachesTheTextField)
{
    t_object *box = make_box(p, "zptest $1 2");
    t_jbox *b = reinterpret_cast<t_jbox *>(box);
    ASSERT_NE(nullptr, jbox_get_textfield(&b->b_ob));
    EXPECT_EQ("zptest $1 2", text_of(b));
}

TEST_F(Text, BfontTakesAFontNumberAndASize)
{
    struct Case {
        const char *name;
        t_atom_long size, number;
        const char *font;
        double fontsize;
    };
    const Case cases[] = {
        {"number and size", 18, 4, "Courier New", 18},
        {"no size keeps the size", 0, 2, "Times New Roman", 12},
        {"unknown number", -3, 9999, "Arial", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = text_box("aaaa", 50, 20);
        b->b_fontname = gensym("Lato Regular");
        b->b_fontsize = 12;
        b->b_redraw = 0;
        object_method(b, gensym("bfont"), reinterpret_cast<void *>(c.size),
                      reinterpret_cast<void *>(c.number));
        EXPECT_EQ(gensym(c.font), b->b_fontname);
        EXPECT_EQ(c.fontsize, b->b_fontsize);
        EXPECT_EQ(2, b->b_redraw);  // told "fontchanged"
    }
}

TEST_F(Text, ResizingScalesTheFontWithTheHeight)
{
    box_class("zbgrowboth", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD | ZOL_JBOX_GROWBOTH);
    box_class("zbnotext", 0, 0);
    struct Case {
        const char *name;
        const char *zolclass;
        std::vector<double> want;
        double fontsize;
    };
    // Two lines of 54 in 60 at 12; at 24 two lines are 108 wide, kept at the ratio 0.9: 120.
    const Case cases[] = {
        {"text box", "zbtext", {10, 20, 120, 40}, 24},
        {"growing both ways", "zbgrowboth", {10, 20, 120, 40}, 12},
        {"no text field", "zbnotext", {10, 20, 120, 40}, 12},
    };
    const double rect[4] = {10, 20, 120, 40};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = box_dictionary(c.zolclass);
        put_numbers(d, "patching_rect", {10, 20, 60, 20});
        t_jbox *b = &make_ui(p, d)->box;
        object_method(b, gensym("settext"), "aaaa bbbb cccc dddd");
        b->b_fontsize = 12;
        jbox_set_rect_scalefont(b, gensym("patching_rect"), rect);
        EXPECT_EQ(c.want, this->rect(b));
        EXPECT_EQ(c.fontsize, b->b_fontsize);
    }
}

// What the bracket around a font or style change asked of a text box that measures itself.
std::vector<std::string> &measuring()
{
    static std::vector<std::string> asked;
    return asked;
}

void *three_lines(TestBox *, t_symbol *which, t_atom_long *lines, double *ratio) noexcept
{
    measuring().push_back(std::string("measure ") + which->s_name);
    if (lines) *lines = 3;
    if (ratio) *ratio = 0.5;
    return nullptr;
}

void *refit(TestBox *, t_symbol *which, void *lines, double *ratio) noexcept
{
    measuring().push_back(std::string("fit ") + which->s_name + " " +
                          std::to_string(reinterpret_cast<t_ptr_int>(lines)) + " " +
                          std::to_string(ratio ? *ratio : -1.0));
    return nullptr;
}

void measured_and_styled(t_class *c)
{
    class_addmethod(c, as_method(three_lines), "measuretext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(refit), "fontfixwidth", ZOL_ARG_CANT, 0);
    class_addstyleattr(c);
}

// A style or font change of a text box is measured before and refitted after with what was
// measured, the patching rectangle's and, in presentation, the presentation one's; the record
// kept between the two is gone after. A style set to none on a box that has none changes
// nothing, so nothing is measured.
TEST_F(Text, StyleAndFontChangesKeepTheFitOfTheText)
{
    box_class("zbmeasured", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_FIXWIDTH, ZOL_JBOX_TEXTFIELD,
              measured_and_styled);
    t_object *style = style_new(gensym("zbbig"));
    ASSERT_NE(nullptr, style);
    ASSERT_EQ(ZOL_ERR_NONE, style_addtotable(p, gensym("zbbig"), style));
    const std::vector<std::string> patching = {"measure patching_rect",
                                               "fit patching_rect 3 0.500000"};
    const std::vector<std::string> both = {
        "measure patching_rect", "measure presentation_rect", "fit patching_rect 3 0.500000",
        "fit presentation_rect 3 0.500000"};
    struct Case {
        const char *name;
        bool presentation;
        const char *attribute;
        const char *value;  // a symbol for "style", else a size
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"style", false, "style", "zbbig", patching},
        {"style in presentation", true, "style", "zbbig", both},
        {"style naming no style", false, "style", "zbnone", patching},
        {"no style on a box without one", false, "style", "", {}},
        {"font size", false, "fontsize", "18", patching},
        {"font size in presentation", true, "fontsize", "18", both},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = box_dictionary("zbmeasured");
        put_numbers(d, "patching_rect", {10, 20, 60, 20});
        t_jbox *b = &make_ui(p, d)->box;
        if (c.presentation) object_attr_setlong(b, gensym("presentation"), 1);
        measuring().clear();
        if (std::string(c.attribute) == "style")
            object_attr_setsym(b, gensym("style"), gensym(c.value));
        else
            object_attr_setfloat(b, gensym(c.attribute), std::stod(c.value));
        EXPECT_EQ(c.want, measuring());
        t_object *left = nullptr;
        object_obex_lookup(b, gensym("boxtextmeasurements"), &left);
        EXPECT_EQ(nullptr, left);
    }
}

// The bracket on its own: nothing for a null box; a second save keeps the first measuring.
TEST_F(Text, AnOpenTextMeasureKeepsItsFirstMeasuring)
{
    box_class("zbmeasured", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_FIXWIDTH, ZOL_JBOX_TEXTFIELD,
              measured_and_styled);
    jbox_textmeasure_save(nullptr);
    jbox_textmeasure_restore(nullptr);
    t_dictionary *d = box_dictionary("zbmeasured");
    put_numbers(d, "patching_rect", {10, 20, 60, 20});
    t_jbox *b = &make_ui(p, d)->box;
    measuring().clear();
    jbox_textmeasure_save(b);
    jbox_textmeasure_save(b);
    jbox_textmeasure_restore(b);
    jbox_textmeasure_restore(b);
    EXPECT_EQ((std::vector<std::string>{"measure patching_rect", "fit patching_rect 3 0.500000"}),
              measuring());
}

}  // namespace

}  // namespace jbox_text_test
}  // namespace
