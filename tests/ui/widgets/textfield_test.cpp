// SPDX-License-Identifier: GPL-3.0-or-later
/* The boxes' text field in the installed fonts: words wrap at spaces and line breaks end
   lines, sizes follow the font's face and size, a missing family still measures, the field
   strips the text's outer line breaks and adds its margins, and a box hears "textchanged" only
   when its text really changed. Widths are checked against the font's own measure of the same
   words, so a wrong sum or a lost word shows. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/context/jgraphics_shared_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/font_caches.h"
#include "support/patcher_new.h"
#include "ui/widgets/textfield_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"

namespace {
namespace textfield_test {

namespace {

const char *const family = "DejaVu Sans";

double width_of(const char *text, double size = 12.0, int32_t weight = 0)
{
    t_jfont *font = jfont_create(family, 0, weight, size);
    double width = -1.0;
    jfont_text_measure(font, text, &width, nullptr);
    jfont_destroy(font);
    return width;
}

double line_height(double size = 12.0)
{
    t_jfont *font = jfont_create(family, 0, 0, size);
    double height = -1.0;
    jfont_text_measure(font, "", nullptr, &height);
    jfont_destroy(font);
    return height;
}

t_textfield_layoutresult laid_out(const char *text, double width, double size = 12.0,
                                  int32_t face = 0, const char *name = family)
{
    t_textfield_layoutrequest request = {text, gensym(name), size, face, width};
    t_textfield_layoutresult result = {-1, -1, -1, -1};
    textfield_layout_fonts(&request, &result);
    return result;
}

TEST(TextfieldLayout, WordsWrapInTheInstalledFonts)
{
    const double alpha = width_of("alpha"), beta = width_of("beta"), space = width_of(" ");
    ASSERT_GT(alpha, 10.0);
    ASSERT_GT(space, 1.0);
    struct Case {
        const char *name;
        const char *text;
        double width;
        t_atom_long lines;
        double textwidth;
    };
    const Case cases[] = {
        {"no text", "", 1000, 0, 0},
        {"one line", "alpha beta", 1000, 1, alpha + space + beta},
        {"runs of blanks count once", "alpha  \tbeta", 1000, 1, alpha + space + beta},
        {"wraps at the width", "alpha beta", alpha + space + beta - 1, 2, alpha},
        {"line break", "alpha\nbeta", 1000, 2, alpha},
        {"CR LF is one break", "alpha\r\nbeta", 1000, 2, alpha},
        {"empty line between", "alpha\n\nbeta", 1000, 3, alpha},
        {"a word wider than the width", "alpha", 1, 1, alpha},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_textfield_layoutresult r = laid_out(c.text, c.width);
        EXPECT_EQ(c.lines, r.lines);
        EXPECT_NEAR(c.textwidth, r.width, 0.01);
        EXPECT_NEAR(static_cast<double>(c.lines) * line_height(), r.height, 0.01);
        EXPECT_NEAR(c.lines ? alpha : 0.0, r.minwidth, 0.01);  // alpha is the widest word
    }
}

TEST(TextfieldLayout, FaceSizeAndMissingFamilies)
{
    const double regular = laid_out("Wide words", 1000).width;
    EXPECT_GT(laid_out("Wide words", 1000, 12, 1).width, regular);
    EXPECT_NEAR(width_of("Wide words", 12, 1), laid_out("Wide words", 1000, 12, 1).width, 0.5);
    EXPECT_NEAR(2.0 * regular, laid_out("Wide words", 1000, 24).width, 0.05 * regular);
    EXPECT_NEAR(2.0 * line_height(), laid_out("Wide", 1000, 24).height, 0.5);
    // A family that is not installed is measured in a substitute, never as nothing.
    EXPECT_GT(laid_out("Wide words", 1000, 12, 0, "Zz No Such Family").width, 10.0);
    // No size: the field's default of 12.
    EXPECT_NEAR(regular, laid_out("Wide words", 1000, 0).width, 0.01);
}

// Texts measured in turn, more of them than the layout keeps, each against the font's own
// measure; and a kept text measured again once the font scale moved.
TEST(TextfieldLayout, KeptTextsMatchTextFontAndScale)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back("word" + std::string(size_t(i % 7 + 1), 'm'));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const size_t n = round == 1 ? texts.size() - 1 - i : i;
            SCOPED_TRACE(texts[n] + " in round " + std::to_string(round));
            const double size = 10.0 + double(n % 3);
            EXPECT_NEAR(width_of(texts[n].c_str(), size),
                        laid_out(texts[n].c_str(), 1000, size).width, 0.01);
            EXPECT_NEAR(width_of(texts[n].c_str(), size, 1),
                        laid_out(texts[n].c_str(), 1000, size, 1).width, 0.01);
        }
    }
    const double before = laid_out("Wide words", 1000).width;
    jgraphics_set_font_scale(2.0);
    const double scaled = laid_out("Wide words", 1000).width;
    EXPECT_NEAR(width_of("Wide words"), scaled, 0.01);
    EXPECT_NEAR(2.0 * before, scaled, 0.05 * before);
    jgraphics_set_font_scale(1.0);
    EXPECT_NEAR(before, laid_out("Wide words", 1000).width, 0.01);
}

/* A box class that counts the "textchanged" its field tells it. */
struct CountingBox {
    t_jbox box;
    int32_t changes;
};

void *counting_textchanged(CountingBox *x) noexcept
{
    ++x->changes;
    return nullptr;
}

t_class *counting_class();

void *counting_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<CountingBox *>(object_alloc(counting_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    jbox_ready(&x->box);
    return x;
}

void counting_free(CountingBox *x) noexcept
{
    jbox_free(&x->box);
}

t_class *counting_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zwcounting", as_method(counting_new),
                                  as_method(counting_free), sizeof(CountingBox), nullptr,
                                  ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_addmethod(made, as_method(counting_textchanged), "textchanged", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class Textfield : public testing::Test {
protected:
    void SetUp() override
    {
        was = textfield_setlayoutmethod(nullptr);
        counting_class();
        patcher = patcher_new_empty();
        t_atom a;
        atom_setobj(&a, patcher);
        box = static_cast<CountingBox *>(
            object_new_typed(gensym("box"), gensym("zwcounting"), 1, &a));
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, jbox_get_textfield(&box->box.b_ob));
        field = jbox_get_textfield(&box->box.b_ob);
        box->box.b_fontname = gensym(family);
        box->box.b_fontsize = 12.0;
        box->box.b_fontface = 0;
    }
    void TearDown() override
    {
        object_free(box);
        object_free(patcher);
        textfield_setlayoutmethod(was);
    }
    std::string text()
    {
        char *t = nullptr;
        t_ptr_size size = 99;
        object_method(field, gensym("gettextptr"), &t, &size);
        EXPECT_EQ(std::string(t).size(), size);
        return t;
    }
    t_textfield_layoutmethod was = nullptr;
    t_object *patcher = nullptr;
    CountingBox *box = nullptr;
    t_object *field = nullptr;
};

TEST_F(Textfield, TheBoxHearsOnlyRealChanges)
{
    std::string longer(5000, 'x');
    struct Case {
        const char *name;
        std::string text;
        int32_t changes;
    };
    const Case cases[] = {
        {"new text", "alpha beta", 1},      {"equal text", "alpha beta", 1},
        {"grown far", longer, 2},           {"shrunk", "a", 3},
        {"emptied", "", 4},                 {"empty again", "", 4},
        {"39 bytes", std::string(39, 'b'), 5}, {"40 bytes", std::string(40, 'c'), 6},
        {"41 bytes", std::string(41, 'd'), 7}, {"back to 39", std::string(39, 'e'), 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_method(field, gensym("settext"), c.text.c_str());
        EXPECT_EQ(c.text, text());
        EXPECT_EQ(c.changes, box->changes);
    }
}

TEST_F(Textfield, TheFieldsOwnTextCanBeSetAgain)
{
    // The new text may be read from the field itself: short and long texts, in and out.
    const std::string texts[] = {"short one", std::string(300, 'L') + "tail",
                                 std::string(60, 'M'), "tiny"};
    for (const std::string &start : texts) {
        for (size_t skip : {size_t{1}, start.size() - 4}) {
            SCOPED_TRACE(start.substr(0, 12) + " skipping " + std::to_string(skip));
            object_method(field, gensym("settext"), start.c_str());
            char *own = nullptr;
            t_ptr_size size = 0;
            object_method(field, gensym("gettextptr"), &own, &size);
            ASSERT_NE(nullptr, own);
            object_method(field, gensym("settext"), own + skip);
            EXPECT_EQ(start.substr(skip), text());
        }
    }
}

TEST_F(Textfield, LayoutDropsOuterBreaksAndAddsMargins)
{
    object_method(field, gensym("settext"), "\n\r\nalpha beta\n\n");
    double width = 1000, height = 0, textwidth = 0, textheight = 0, minwidth = 0;
    t_atom_long lines = 0;
    object_method(field, gensym("getlayoutinfo"), &width, &height, &lines, &textwidth,
                  &textheight, &minwidth);
    const double one_line = width_of("alpha") + width_of(" ") + width_of("beta");
    EXPECT_EQ(1, lines);
    EXPECT_NEAR(one_line, textwidth, 0.01);
    EXPECT_NEAR(line_height(), textheight, 0.01);

    double margins[4] = {2, 3, 4, 5};
    object_attr_setdouble_array(field, gensym("textmargins"), 4, margins);
    // The margins come off the width the words wrap at: one unit short of both words.
    width = one_line + 6 - 1;
    object_method(field, gensym("getlayoutinfo"), &width, &height, &lines, &textwidth,
                  &textheight, &minwidth);
    EXPECT_EQ(2, lines);
    EXPECT_NEAR(width_of("alpha") + 6, textwidth, 0.01);
    EXPECT_NEAR(2 * line_height() + 8, textheight, 0.01);
    EXPECT_NEAR(width_of("alpha") + 6, minwidth, 0.01);
}

}  // namespace

}  // namespace textfield_test
}  // namespace
