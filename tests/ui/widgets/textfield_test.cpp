// SPDX-License-Identifier: GPL-3.0-or-later
/* The boxes' text field in the installed fonts: words wrap at spaces and line breaks end
   lines, sizes follow the font's face and size, a missing family still measures, the field
   counts the text's outer line breaks as lines, adds its margins and keeps its last measuring
   until something changes; its text grows in a block that never shrinks; the box and the
   patcher's views hear of changes only when they are real and the box is ready. Widths are
   checked against the font's own measure of the same words, so a wrong sum or a lost word
   shows. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/context/jgraphics_shared_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/sysmem_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "support/console_capture.h"
#include "support/font_caches.h"
#include "support/patcher_new.h"
#include "support/recording_view.h"
#include "ui/widgets/textfield_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_string.h"
#include "zol_textfield.h"

namespace {
namespace textfield_test {

namespace {

// The fixture's box and the measuring helpers use this same family, so the widths a test expects
// and the widths the field reports come from one font.
const char *const family = "DejaVu Sans";

// Measures one run of text with a font made for this call alone, so nothing the field keeps can
// leak into the expected value. The width starts at -1, which no real text has, so a measure that
// writes nothing shows as a failure.
double width_of(const char *text, double size = 12.0, int32_t weight = 0)
{
    t_jfont *font = jfont_create(family, 0, weight, size);
    double width = -1.0;
    jfont_text_measure(font, text, &width, nullptr);
    jfont_destroy(font);
    return width;
}

// Measures an empty string and asks only for the height: a line is as high as its font whatever
// stands in it, so the expected heights are whole multiples of this.
double line_height(double size = 12.0)
{
    t_jfont *font = jfont_create(family, 0, 0, size);
    double height = -1.0;
    jfont_text_measure(font, "", nullptr, &height);
    jfont_destroy(font);
    return height;
}

// Calls the font layout directly, without a field, so margins, outer line breaks and the one-line
// minimum of an empty field play no part here. The -1 values make a member the layout leaves
// unwritten visible.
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
    // The cases rely on "alpha" being wider than "beta": with one word to a line, the widest line
    // is then alpha. The two checks below stop the test early if the font gives no usable widths.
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
    // The wrapping case is one unit too narrow for both words, so beta moves down and the text
    // width is alpha alone, without the blank at the break. A word wider than the limit stays
    // whole on one line and reports its full width, above the limit asked for. No text gives no
    // lines at this level, while a field with no text reports one line.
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
        // Height follows from the line count alone, so the case without text expects 0 and the one
        // with an empty line between two words expects three full lines.
        EXPECT_NEAR(static_cast<double>(c.lines) * line_height(), r.height, 0.01);
        EXPECT_NEAR(c.lines ? alpha : 0.0, r.minwidth, 0.01);  // alpha is the widest word
    }
}

// Face 1 here has to match weight 1 of the font, and only the regular width serves as the
// yardstick for the others. Doubling the size from 12 to 24 need only double the width within five
// percent of the regular one, since glyph widths need not scale exactly.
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
    // The length repeats every 7 entries and the size below every 3, so entries 0 and 7 hold the
    // same text at sizes 10 and 11. Over 40 entries that makes 21 pairs of text and size, 42
    // requests with both weights. A kept layout found by its text alone would give the wrong
    // width.
    for (int i = 0; i < 40; ++i) texts.push_back("word" + std::string(size_t(i % 7 + 1), 'm'));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < texts.size(); ++i) {
            // The middle round runs backwards, from entry 39 to 0, so the texts measured last are
            // asked for first. The outer rounds run forwards and ask first for those measured
            // longest ago.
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
    // The scale is no part of the layout request, so a kept width that ignored it would come back
    // unscaled here. It goes back to 1.0 for the last check, which also shows that the width kept
    // at 2.0 is not handed out again, and for the tests that follow.
    jgraphics_set_font_scale(2.0);
    const double scaled = laid_out("Wide words", 1000).width;
    EXPECT_NEAR(width_of("Wide words"), scaled, 0.01);
    EXPECT_NEAR(2.0 * before, scaled, 0.05 * before);
    jgraphics_set_font_scale(1.0);
    EXPECT_NEAR(before, laid_out("Wide words", 1000).width, 0.01);
}

/* A box class that counts the "textchanged" its field tells it. */
struct CountingBox {
    // The box has to come first, because the object and box calls take the address of the whole
    // struct as that of the object at its start.
    t_jbox box;
    int32_t changes;
};

// Runs each time the field tells its box of a text change. The tests compare the count exactly, so
// a notice sent twice fails as surely as a missing one.
void *counting_textchanged(CountingBox *x) noexcept
{
    ++x->changes;
    return nullptr;
}

// Declared ahead because the two need each other: the constructor allocates from the class, and
// the class is built with the constructor.
t_class *counting_class();

void *counting_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<CountingBox *>(object_alloc(counting_class()));
    if (!x) return nullptr;
    // The same text field flag is given here and when the class is set up. Without it the box
    // would have no field for the fixture to fetch. If the box part fails, the object is freed and
    // null returned, so a caller never gets a half-made box.
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // Comes last, once the box is set up. A field tells nothing while it is not ready, and the
    // tests count changes from the first text on without switching it on themselves.
    jbox_ready(&x->box);
    return x;
}

void counting_free(CountingBox *x) noexcept
{
    jbox_free(&x->box);
}

t_class *counting_class()
{
    // The static local builds and registers the class on the first call and hands out the same
    // pointer afterwards, so each test can call this freely without registering the name twice.
    static t_class *c = [] {
        t_class *made = class_new("zwcounting", as_method(counting_new),
                                  as_method(counting_free), sizeof(CountingBox), nullptr,
                                  ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_addmethod(made, as_method(counting_textchanged), "textchanged", ZOL_ARG_CANT, 0);
        // Registering under "box" is what lets the fixture make the box by name, and lets a
        // document name it as its "zolclass".
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Gives each test a patcher, a counting box made with it and that box's field in a known font. The
// field belongs to the box, so it is fetched but not freed on its own.
class Textfield : public testing::Test {
protected:
    void SetUp() override
    {
        // Takes out any layout method set before, so the field measures in the installed fonts,
        // and keeps the old one for TearDown to put back. The class has to be registered before
        // the box can be made by its name below.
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
        // The font is written straight into the box rather than through its attributes, so no
        // notice goes out and no change is counted. The field has to look at these members when it
        // measures.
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
    // Returns a copy of the field's text, since the pointer handed out can go stale with the next
    // text. Each call also checks that the size told is the byte count without the closing zero;
    // starting at 99 exposes a size left unwritten.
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

// The counts are running totals, so the order of the cases matters: equal text and empty-on-empty
// leave the total as it was. The lengths 39, 40 and 41 straddle the room inside the field, where
// 39 bytes and a closing zero still fit and 40 need a block.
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

TEST_F(Textfield, ABoxLoadedFromADocumentHoldsItsText)
{
    struct Case {
        const char *name;
        const char *json;  // the box's text in the document
        const char *text;  // in its field
    };
    // The doubled backslash leaves a backslash and an n in the document, which the JSON reader
    // turns into one line break. The field is expected to hold the break itself, not the two
    // characters.
    const Case cases[] = {
        {"a word", "hello", "hello"},
        {"words and a line break", "two words\\nand a line", "two words\nand a line"},
        {"past the field's own room", "a text that is longer than forty bytes, by far",
         "a text that is longer than forty bytes, by far"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document =
            std::string(R"({"patcher": {"boxes": [{"box": {"zolclass": "zwcounting", "text": ")") +
            c.json + R"(", "patching_rect": [10.0, 10.0, 120.0, 20.0]}}]}})";
        t_dictionary *d = dictionary_fromjsontext(document.c_str());
        ASSERT_NE(nullptr, d);
        t_object *loaded = patcher_new_from(reinterpret_cast<t_object *>(d));
        // The dictionary is freed before the box is looked at, so the text has to live in the
        // field by then and not lean on what it was read from.
        object_free(d);
        ASSERT_NE(nullptr, loaded);
        t_object *first = jpatcher_get_firstobject(loaded);
        ASSERT_NE(nullptr, first);
        // This is the field of the box in the loaded patcher, not the fixture's. That box belongs
        // to the loaded patcher, so freeing the patcher is all the cleaning up there is.
        t_object *own = jbox_get_textfield(first);
        ASSERT_NE(nullptr, own);
        EXPECT_STREQ(c.text, static_cast<const char *>(object_method(own, gensym("getptr"))));
        object_free(loaded);
    }
}

TEST_F(Textfield, TheFieldsOwnTextCanBeSetAgain)
{
    // The new text may be read from the field itself: short and long texts, in and out.
    const std::string texts[] = {"short one", std::string(300, 'L') + "tail",
                                 std::string(60, 'M'), "tiny"};
    for (const std::string &start : texts) {
        // Skipping 1 makes source and target overlap almost entirely; skipping to the last four
        // bytes moves a short tail, such as "tail" from the 304-byte text. For "tiny" the second
        // skip is 0, so the field is handed its very own text. A field that released or overwrote
        // its buffer before copying would lose the words.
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

TEST_F(Textfield, OuterBreaksAddLinesAndMarginsAreAdded)
{
    // Outside the words a CR and an LF count as a break each, so the start has three and the end
    // two, unlike CR LF between words, which is one break. The reported line count covers only the
    // words and stays 1, while the height takes all 6 lines.
    object_method(field, gensym("settext"), "\n\r\nalpha beta\n\n");
    double width = 1000, height = 0, textwidth = 0, textheight = 0, minwidth = 0;
    t_atom_long lines = 0;
    object_method(field, gensym("getlayoutinfo"), &width, &height, &lines, &textwidth,
                  &textheight, &minwidth);
    const double one_line = width_of("alpha") + width_of(" ") + width_of("beta");
    EXPECT_EQ(1, lines);
    EXPECT_NEAR(one_line, textwidth, 0.01);
    // Three breaks before and two after: five lines more than the words take.
    EXPECT_NEAR(6 * line_height(), textheight, 0.01);

    object_method(field, gensym("settext"), "alpha beta");
    // The first and third margins lie across and add 2 + 4 = 6 to the widths; the second and
    // fourth lie up and down and add 3 + 5 = 8 to the height.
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

TEST_F(Textfield, NoMemoryForTheFieldIsToldAndGivesNothing)
{
    if (objectheap_enabled()) GTEST_SKIP() << "fields come from the object heap here";
    ConsoleCapture console;
    t_atom a[1];
    atom_setobj(&a[0], &box->box.b_ob);
    // The refusal covers only the making of the field and is lifted before the checks, so neither
    // they nor later tests run with allocations failing.
    sysmem_refuseallocations(0, 1);
    void *made = textfield_new(gensym("textfield"), 1, a);
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(1u, console.count("textfield_new: can't allocate text buffer.")) << console.joined();
}

/* The text as written before "#N" items were replaced, as a loaded box keeps it. */
void freeze(t_object *box, const char *written)
{
    t_atom a;
    atom_setobj(&a, string_new(written));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr_atoms(box, "frozen_text", gensym("object"), 0, 1, &a));
}

TEST_F(Textfield, AFrozenTextIsShownUnlockedAndMeasuredWhenLonger)
{
    ASSERT_EQ(0, textfield_settext(field, "pack 5 x"));
    RecordingView view(patcher);
    // Copies the text at once, so the later comparisons do not depend on a pointer that belongs to
    // the field or to the frozen string.
    auto forview = [this, &view] {
        return std::string(static_cast<const char *>(
            object_method(field, gensym("getptr_forview"), view.object())));
    };
    auto measured = [this] {
        double width = 1000, height = 0, textwidth = 0, textheight = 0, minwidth = 0;
        t_atom_long lines = 0;
        object_method(field, gensym("getlayoutinfo"), &width, &height, &lines, &textwidth,
                      &textheight, &minwidth);
        return textwidth;
    };
    // Measured before anything is frozen, so the field already has a width for this text. The
    // check after freezing then also shows that the old width is not simply handed out again.
    const double own = measured();
    EXPECT_NEAR(width_of("pack 5 x"), own, 0.01);
    freeze(&box->box.b_ob, "pack #1 #2");
    // The written text is shown only to an unlocked view; a locked view, or no view at all, gets
    // the field's own text.
    view.setLocked(false);
    EXPECT_EQ("pack #1 #2", forview());
    view.setLocked(true);
    EXPECT_EQ("pack 5 x", forview());
    EXPECT_EQ("pack 5 x", std::string(static_cast<const char *>(
                              object_method(field, gensym("getptr_forview"), nullptr))));
    // "pack #1 #2" is longer than "pack 5 x", so it sets the width although the view is locked by
    // now. Once the own text grows to "pack 5 x and more" that one decides.
    EXPECT_NEAR(width_of("pack #1 #2"), measured(), 0.01) << "the longer text is measured";
    ASSERT_EQ(0, textfield_settext(field, "pack 5 x and more"));
    EXPECT_NEAR(width_of("pack 5 x and more"), measured(), 0.01) << "the own when longer";
}

TEST_F(Textfield, ALayoutAndAFontForTheViewsToDraw)
{
    RecordingView view(patcher);
    t_jtextlayout *layout = nullptr;
    // With nowhere to put the layout the call gives -1 even for a real view, while a null view
    // with a place for the layout succeeds.
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(
                      object_method(field, gensym("newtextlayout"), view.object(), nullptr)));
    ASSERT_EQ(0, reinterpret_cast<t_ptr_int>(
                     object_method(field, gensym("newtextlayout"), nullptr, &layout)));
    ASSERT_NE(nullptr, layout);
    jtextlayout_destroy(layout);
    // Each "createfont" gives a new font that the caller destroys. The underline set further down
    // therefore shows only in the font made after it.
    auto *font = static_cast<t_jfont *>(object_method(field, gensym("createfont")));
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(0, jfont_get_underline(font));
    EXPECT_NEAR(12.0, jfont_get_font_size(font), 0.001);
    jfont_destroy(font);
    object_attr_setlong(field, gensym("underline"), 1);
    font = static_cast<t_jfont *>(object_method(field, gensym("createfont")));
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(1, jfont_get_underline(font));
    jfont_destroy(font);
    // A field that is not a box's has no font: the layout comes empty and -1.
    t_atom a[1];
    atom_setobj(&a[0], patcher);
    // Any object will do as an owner, but only a box brings a font. This field is owned by the
    // patcher and so reaches the paths for a missing font.
    auto *loose = static_cast<t_object *>(textfield_new(gensym("textfield"), 1, a));
    ASSERT_NE(nullptr, loose);
    layout = nullptr;
    // Even with -1 a layout is handed back, so a caller has to destroy it on failure as well as on
    // success.
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(
                      object_method(loose, gensym("newtextlayout"), nullptr, &layout)));
    EXPECT_NE(nullptr, layout);
    if (layout) jtextlayout_destroy(layout);
    EXPECT_EQ(nullptr, object_method(loose, gensym("createfont")));
    t_ptr_size size = 5;
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(
                      object_method(loose, gensym("gettextptr"), nullptr, &size)))
        << "nowhere to put the text";
    EXPECT_EQ(5u, size);
    // The -7 values mark what the field must leave alone: without a font the call returns with the
    // line count, both text measures and the least width untouched, so a caller has to set its own
    // starting values.
    double width = 100, height = 0, textwidth = -7, textheight = -7, minwidth = -7;
    t_atom_long lines = -7;
    object_method(loose, gensym("getlayoutinfo"), &width, &height, &lines, &textwidth,
                  &textheight, &minwidth);
    EXPECT_EQ((std::vector<double>{-7, -7, -7, -7}),
              (std::vector<double>{double(lines), textwidth, textheight, minwidth}))
        << "no font: nothing measured";
    object_free(loose);
}

struct Measured {
    t_atom_long lines = -1;
    double width = -1, height = -1, minwidth = -1;
};

/* Counts the layouts the field asks for, laid out in the installed fonts. */
int layouts = 0;

void counted_layout(const t_textfield_layoutrequest *request, t_textfield_layoutresult *result)
{
    ++layouts;
    textfield_layout_fonts(request, result);
}

class Measuring : public Textfield {
protected:
    void SetUp() override
    {
        // The base comes first: it saves the earlier method and clears the current one, so
        // installing the counter before it would undo the counter. The inherited TearDown puts the
        // saved method back.
        Textfield::SetUp();
        textfield_setlayoutmethod(counted_layout);
        layouts = 0;
    }
    // The width is a copy, so the field may write to it without disturbing the caller. The height
    // of the whole field is thrown away; the height in the result is that of the text.
    Measured measure(double width)
    {
        Measured m;
        double height = 0;
        object_method(field, gensym("getlayoutinfo"), &width, &height, &m.lines, &m.width,
                      &m.height, &m.minwidth);
        return m;
    }
    void set(const char *name, t_atom_long value)
    {
        object_attr_setlong(field, gensym(name), value);
    }
};

TEST_F(Measuring, LineBreaksWrappingAndTheLeastWidth)
{
    const double lh = line_height(), em = width_of("M");
    ASSERT_NEAR(lh, measure(1000).height, 0.01) << "no text measures one line";
    // One word of 1,048,576 bytes without a blank. It cannot wrap, so it is expected to stay one
    // line high even at a width of 300.
    const std::string megabyte(1 << 20, 'w');
    struct Case {
        const char *name;
        std::string text;
        bool wordwrap;
        double width;
        double height;    // < 0: not checked
        double textwidth; // < 0: not checked
        double minwidth;  // < 0: not checked
    };
    const double longest = width_of("alpha") + width_of(" ") + width_of("beta");
    // Closing and opening breaks add to the lines of the words: LF LF abc LF is 1 + 3 = 4 lines
    // and abc CR LF is 1 + 2 = 3. At a width of 20 "alpha beta" and "ab" make two lines unwrapped
    // and three wrapped. A -1 leaves a measure to the general checks at the end of the loop.
    const Case cases[] = {
        {"letters alone", "abc", true, 1000, lh, width_of("abc"), width_of("abc")},
        {"LF LF abc LF: three lines more", "\n\nabc\n", true, 1000, 4 * lh, width_of("abc"),
         -1},
        {"a closing CR LF counts twice", "abc\r\n", true, 1000, 3 * lh, -1, -1},
        {"breaks inside are lines", "abc\ndef", true, 1000, 2 * lh, -1, -1},
        {"only breaks: one line and one more each", "\n\n", true, 1000, 3 * lh, -1, -1},
        {"unwrapped: the longest line", "alpha beta\nab", false, 20, 2 * lh, longest, -1},
        {"wrapped at the same width", "alpha beta\nab", true, 20, 3 * lh, -1, -1},
        {"empty: one line, an M wide", "", true, 1000, lh, em, em},
        {"a megabyte measures", megabyte, true, 300, lh, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set("wordwrap", c.wordwrap);
        ASSERT_EQ(0, textfield_settext(field, c.text.c_str()));
        const Measured m = measure(c.width);
        if (c.height >= 0) {
            EXPECT_NEAR(c.height, m.height, 0.01);
        }
        if (c.textwidth >= 0) {
            EXPECT_NEAR(c.textwidth, m.width, 0.01);
        }
        if (c.minwidth >= 0) {
            EXPECT_NEAR(c.minwidth, m.minwidth, 0.01);
        }
        // Checked for each case, also where no exact width is given: neither the text width nor
        // the least width falls below that of an M, so an empty field still has room.
        EXPECT_GE(m.minwidth, em - 0.01);
        EXPECT_GE(m.width, em - 0.01);
    }
}

TEST_F(Measuring, TheLastMeasuringIsKeptUntilSomethingChanges)
{
    ASSERT_EQ(0, textfield_settext(field, "alpha beta gamma"));
    const Measured first = measure(60);
    const int misses = layouts;
    // Shows that the counter is really in use. Without this the cases that expect no new layout
    // would pass even if the field never called the counted method.
    ASSERT_GT(misses, 0);
    struct Case {
        const char *name;
        std::function<void()> change;
        bool measured_again;
    };
    double margins[4] = {1, 1, 1, 1};
    // The cases build on each other: "the same text" repeats the text set just before it.
    // Measuring at 61 makes the next one at 60 count as new, so only one width is kept. The bigger
    // font reaches the field without a notice and has to be noticed at the next measuring. Asking
    // for the text with "getptr" also forgets the measuring, though the text stays the same.
    const Case cases[] = {
        {"the same width again", [] {}, false},
        {"another width", [this] { measure(61); }, true},
        {"a new text", [this] { textfield_settext(field, "alpha beta gamma!"); }, true},
        {"the same text", [this] { textfield_settext(field, "alpha beta gamma!"); }, false},
        {"wrapping", [this] { set("wordwrap", 1); }, true},
        {"ellipsis", [this] { set("useellipsis", 0); }, true},
        {"justification", [this] { set("justification", 1); }, true},
        {"underline", [this] { set("underline", 1); }, true},
        {"margins", [&] { object_attr_setdouble_array(field, gensym("textmargins"), 4,
                                                      margins); },
         true},
        {"the text given out", [this] { object_method(field, gensym("getptr")); }, true},
        {"a bigger font", [this] { box->box.b_fontsize = 14; }, true},
        {"a saved switch", [this] { set("dontsave", 1); }, false},
        {"not ready: only forgotten", [this] {
             set("ready", 0);
             textfield_notify(field, nullptr, gensym("attr_modified"), field, nullptr);
             set("ready", 1);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Reset after the change, not before, because a change may lay out text itself, as the one
        // to another width does. Only the layouts of the next measuring are to count.
        layouts = 0;
        measure(60);
        EXPECT_EQ(c.measured_again, layouts > 0);
        layouts = 0;
        measure(60);
        EXPECT_EQ(0, layouts) << "asked twice, measured twice";
    }
    set("underline", 0);
    box->box.b_fontsize = 12;
    object_attr_setdouble_array(field, gensym("textmargins"), 4,
                                std::vector<double>(4, 0.0).data());
    textfield_settext(field, "alpha beta gamma");
    const Measured again = measure(60);
    EXPECT_EQ(first.lines, again.lines);
    EXPECT_NEAR(first.height, again.height, 0.01);
}

/* The fixture's box with a view that records what the patcher tells its views. */
class Telling : public Textfield {
protected:
    void SetUp() override
    {
        Textfield::SetUp();
        // The view is made once the patcher exists and dropped before the base frees the patcher,
        // so it is never left attached to a freed one.
        view = std::make_unique<RecordingView>(patcher);
    }
    void TearDown() override
    {
        view.reset();
        Textfield::TearDown();
    }
    std::vector<std::string> told()
    {
        std::vector<std::string> kinds;
        // The recorder sees whatever the patcher tells its views, so only box notices about this
        // very box are kept, in the order they came. Comparing whole lists then catches repeated
        // notices and wrong order too.
        for (const ViewNote &n : view->notes())
            if (n.selector == "boxnotify" && n.item == &box->box.b_ob) kinds.push_back(n.kind);
        return kinds;
    }
    std::unique_ptr<RecordingView> view;
};

TEST_F(Telling, TextChangesAreToldOnceAndOnlyWhenReady)
{
    using Kinds = std::vector<std::string>;
    struct Case {
        const char *name;
        bool ready;
        const char *text;
        t_atom_long result;
        int32_t changes;  // heard by the box
        Kinds views;
        const char *now;
    };
    // Each case starts from the text the one before it left. Equal text succeeds with 0 but tells
    // nobody; a null text gives -1 and keeps "abc". While not ready the field takes "def"
    // silently, and becoming ready later does not make up for the missed notice.
    const Case cases[] = {
        {"a new text", true, "abc", 0, 1, {"textchanged"}, "abc"},
        {"the same again", true, "abc", 0, 0, {}, "abc"},
        {"no text", true, nullptr, -1, 0, {}, "abc"},
        {"not ready: kept, told nothing", false, "def", 0, 0, {}, "def"},
        {"ready again", true, "ghi", 0, 1, {"textchanged"}, "ghi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Switched before the records are cleared, so a notice caused by the switch itself cannot
        // be mistaken for one about the text.
        object_attr_setlong(field, gensym("ready"), c.ready);
        view->clear();
        box->changes = 0;
        EXPECT_EQ(c.result, textfield_settext(field, c.text));
        EXPECT_EQ(c.changes, box->changes);
        EXPECT_EQ(c.views, told());
        EXPECT_EQ(std::string(c.now), text());
    }
    EXPECT_EQ(-1, textfield_settext(nullptr, "abc"));
}

TEST_F(Telling, TextAttributesReachTheViews)
{
    struct Case {
        const char *name;
        bool told;
    };
    const Case cases[] = {
        {"textcolor", true},     {"textmargins", true},   {"noactivate", true},
        {"readonly", true},      {"wordwrap", true},      {"useellipsis", true},
        {"autoscroll", true},    {"wantsreturn", true},   {"wantstab", true},
        {"underline", true},     {"editonclick", true},   {"justification", true},
        {"dontsave", false},     {"visible", false},      {"autofixwidth", false},
        {"editwhenunlocked", false}, {"selectallonedit", false}, {"emptytext", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->clear();
        t_atom a[4];
        // Four halves are valid as a colour and as margins. The other attributes get a 0, or a
        // symbol for "emptytext", in the first atom.
        for (t_atom &one : a) atom_setfloat(&one, 0.5);
        if (std::string(c.name) == "emptytext") atom_setsym(&a[0], gensym("type here"));
        else if (std::string(c.name) != "textcolor" && std::string(c.name) != "textmargins")
            atom_setlong(&a[0], 0);
        object_attr_setvalueof(field, gensym(c.name), 4, a);
        EXPECT_EQ(c.told ? std::vector<std::string>{c.name} : std::vector<std::string>{},
                  told());
        // The same value is set again while the field is not ready and must not reach the views,
        // not even for the attributes told before. Ready is switched back on so the next case
        // starts like the first.
        object_attr_setlong(field, gensym("ready"), 0);
        view->clear();
        object_attr_setvalueof(field, gensym(c.name), 4, a);
        EXPECT_TRUE(told().empty()) << "told before the box is ready";
        object_attr_setlong(field, gensym("ready"), 1);
    }
    // An attribute the views are not told of is still stored, including when it was last set while
    // the field was not ready.
    EXPECT_EQ(gensym("type here"), object_attr_getsym(field, gensym("emptytext")));
}

TEST_F(Textfield, LongTextsTakeABlockThatGrowsAndNeverShrinks)
{
    auto pointer = [this] {
        char *t = nullptr;
        object_method(field, gensym("gettextptr"), &t, nullptr);
        return t;
    };
    const std::string s31(31, 'a'), s39(39, 'b'), s40(40, 'c'), s100(100, 'd'), s60(60, 'e');
    ASSERT_EQ(0, textfield_settext(field, s39.c_str()));
    char *inside = pointer();
    // A pointer that is no block of its own has a block size of 0, which tells the room inside the
    // field from an allocated one. 39 bytes and the closing zero fill that room exactly.
    EXPECT_EQ(0u, sysmem_ptrsize(inside)) << "inside the field, no block";
    ASSERT_EQ(0, textfield_settext(field, s31.c_str()));
    EXPECT_EQ(inside, pointer()) << "short texts stay inside the field";
    ASSERT_EQ(0, textfield_settext(field, s40.c_str()));
    char *block = pointer();
    EXPECT_NE(inside, block);
    // Blocks are taken to measure, text and closing zero: 41 for 40 bytes, then 101 for 100.
    EXPECT_EQ(41u, sysmem_ptrsize(block));
    ASSERT_EQ(0, textfield_settext(field, s100.c_str()));
    char *grown = pointer();
    EXPECT_EQ(101u, sysmem_ptrsize(grown));
    // The 31 bytes would fit inside the field again but stay in the block, which is the rule
    // checked here: once a block is taken, shorter texts reuse it and the pointer does not move.
    for (const std::string *t : {&s60, &s31, &s100}) {
        ASSERT_EQ(0, textfield_settext(field, t->c_str()));
        EXPECT_EQ(grown, pointer()) << "the block is kept for " << t->size() << " bytes";
        EXPECT_EQ(*t, text());
    }

    // Out of memory: the old text and its block stay, and the failure is told.
    ConsoleCapture console;
    const std::string s500(500, 'f');
    // 500 bytes need 501, more than the 101 at hand, so this call has to allocate and meets the
    // refusal. The old block may be given up only once the new one is there. The result is -4,
    // apart from the -1 for a missing text or field.
    sysmem_refuseallocations(0, 1);
    const t_atom_long result = textfield_settext(field, s500.c_str());
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(-4, result);
    EXPECT_EQ(s100, text());
    EXPECT_EQ(grown, pointer());
    // The console line drops the posted text's closing line break.
    EXPECT_EQ(1u, console.count("textfield_settext: out of memory")) << console.joined();
    ASSERT_EQ(0, textfield_settext(field, s500.c_str()));
    EXPECT_EQ(s500, text());
}

TEST_F(Textfield, TextIsAddedAtEitherEnd)
{
    struct Case {
        const char *name;
        const char *message;
        std::string added;
        std::string now;
    };
    const std::string tail(50, 't');
    // Each case adds to the text the one before it left. The tail takes it from 7 bytes to 57,
    // past the room inside the field, and the last case then prepends to a text already in a
    // block.
    const Case cases[] = {
        {"appended", "appendtext", "def", "abcdef"},
        {"prepended", "prependtext", ">", ">abcdef"},
        {"nothing", "appendtext", "", ">abcdef"},
        {"appended past the field", "appendtext", tail, ">abcdef" + tail},
        {"prepended into the block", "prependtext", "<<", "<<>abcdef" + tail},
    };
    ASSERT_EQ(0, textfield_settext(field, "abc"));
    int32_t changes = box->changes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(
                         object_method(field, gensym(c.message), c.added.c_str())));
        EXPECT_EQ(c.now, text());
        // Adding nothing succeeds but is no change, so the box hears only of the additions that
        // have text. The running total starts after the first text was set.
        if (!c.added.empty()) ++changes;
        EXPECT_EQ(changes, box->changes);
    }
    // Out of memory: -1 and the text kept.
    const std::string more(5000, 'm');
    sysmem_refuseallocations(0, 1);
    const auto result =
        reinterpret_cast<t_ptr_int>(object_method(field, gensym("appendtext"), more.c_str()));
    sysmem_refuseallocations(0, 0);
    // Adding reports a lack of memory as -1, where setting a text gives -4.
    EXPECT_EQ(-1, result);
    EXPECT_EQ("<<>abcdef" + tail, text());
    // Its own text, or its tail, added to itself at either end, in place and into a new block.
    struct Own {
        const char *message;
        std::string start;
        size_t from;  // where in the text the added part starts
        std::string now;
    };
    const std::string big(90, 'g');
    // Prepending part of the own text is the delicate case. For "abc" from 1, moving the text up
    // by two gives "ababc", and reading the added part from its old place would then give "ba"
    // instead of "bc". The field has to allow for the move, and when it takes a new block it must
    // not read from the old one after releasing it.
    const Own own_cases[] = {
        {"appendtext", "abc", 0, "abcabc"},
        {"prependtext", "abc", 1, "bcabc"},
        {"appendtext", big, 0, big + big},
        {"prependtext", "xy" + big, 2, big + "xy" + big},
        {"prependtext", "short", 3, "rtshort"},
    };
    for (const Own &c : own_cases) {
        SCOPED_TRACE(c.now);
        ASSERT_EQ(0, textfield_settext(field, c.start.c_str()));
        char *own = nullptr;
        object_method(field, gensym("gettextptr"), &own, nullptr);
        object_method(field, gensym(c.message), own + c.from);
        EXPECT_EQ(c.now, text());
    }
}

TEST_F(Textfield, MadeOnlyWithAnOwnerAndStartedFromADictionary)
{
    ConsoleCapture console;
    t_atom number;
    atom_setlong(&number, 3);
    // No arguments and an argument that is no object are refused alike, each with its own console
    // line, which makes the two counted below.
    EXPECT_EQ(nullptr, textfield_new(gensym("textfield"), 0, nullptr));
    EXPECT_EQ(nullptr, textfield_new(gensym("textfield"), 1, &number));
    EXPECT_EQ(2u, console.count("textfield_new: first parameter needs to be the owner."))
        << console.joined();

    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("text"), "from the dictionary");
    t_atom a[2];
    atom_setobj(&a[0], &box->box.b_ob);
    // A dictionary as the second argument gives the starting text. It stays the caller's: it is
    // freed here separately, after the field.
    atom_setobj(&a[1], d);
    auto *made = static_cast<t_object *>(textfield_new(gensym("textfield"), 2, a));
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("from the dictionary",
                 static_cast<const char *>(object_method(made, gensym("getptr"))));
    object_free(made);
    object_free(d);
}

TEST_F(Textfield, NoticesOfABoxWithoutPatcherAreRefused)
{
    ConsoleCapture console;
    t_atom a[1];
    atom_setobj(&a[0], &box->box.b_ob);
    auto *loose = static_cast<t_object *>(textfield_new(gensym("textfield"), 1, a));
    ASSERT_NE(nullptr, loose);
    // A field that is not ready tells nothing and would never get as far as looking for the
    // patcher. It is made ready while the patcher is still there, so that this step cannot add to
    // the one line expected.
    object_attr_setlong(loose, gensym("ready"), 1);
    t_object *kept = box->box.b_patcher;
    // The patcher is taken away for just the one attribute change and put back before anything is
    // freed, so the box goes through the usual clean-up with its patcher in place.
    box->box.b_patcher = nullptr;
    object_attr_setlong(loose, gensym("wordwrap"), 0);
    box->box.b_patcher = kept;
    object_free(loose);
    EXPECT_EQ(1u, console.count("textfield_notify: no patcher.")) << console.joined();
}

struct Pixel {
    double r, g, b, a;
};

/* A fresh surface for each painting, the view's context while it paints, as the patcher
   view's is. */
class Painting : public Telling {
protected:
    void SetUp() override
    {
        Telling::SetUp();
        // The box is given the size of the surface, 160 by 30, so what the field paints over its
        // box falls on pixels that get counted.
        double rect[4] = {0, 0, 160, 30};
        object_attr_setdouble_array(&box->box.b_ob, gensym("patching_rect"), 4, rect);
    }
    // Paints the field and counts the pixels that match.
    int painted(const std::function<bool(const Pixel &)> &match)
    {
        t_jsurface *surface = jgraphics_image_surface_create(0, 160, 30);
        t_jgraphics *graphics = jgraphics_create(surface);
        view->setGraphics(graphics);
        object_method(field, gensym("paint"), view->object());
        // The view lets go of the context before it is destroyed, so it does not keep a dead
        // pointer until the next painting.
        view->setGraphics(nullptr);
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x) {
                // Starts out transparent, so a pixel that could not be read counts as unpainted.
                double p[4] = {0, 0, 0, 0};
                jgraphics_image_surface_get_pixel(surface, x, y, p);
                if (match({p[0], p[1], p[2], p[3]})) ++n;
            }
        jgraphics_destroy(graphics);
        jgraphics_surface_destroy(surface);
        return n;
    }
};

TEST_F(Painting, TextEmptyTextAndTheEditedView)
{
    const t_jcolor *themed = jcolor_lookup(gensym("toolbar_searchbar_emptytext"));
    const double grey[4] = {0.5, 0.5, 0.5, 1.0};
    // The field's hint colour comes from the theme when it has one of that name; otherwise a
    // middle grey is expected.
    const double *hint = themed ? themed->oncolor : grey;
    auto any = [](const Pixel &p) { return p.a > 0.01; };
    // Matches only nearly opaque pixels within 0.06 of the colour, which leaves out the blended
    // edges of the letters. The matcher holds just the pointer, so the colour has to outlive it.
    auto solid = [](const double *want) {
        return [want](const Pixel &p) {
            return p.a > 0.95 && std::abs(p.r - want[0]) < 0.06 &&
                   std::abs(p.g - want[1]) < 0.06 && std::abs(p.b - want[2]) < 0.06;
        };
    };
    const double black[4] = {0, 0, 0, 1};
    ASSERT_EQ(0, textfield_settext(field, "Hello"));
    EXPECT_GT(painted(solid(black)), 5) << "the text in its colour";
    object_method(field, gensym("seteditview"), view->object());
    EXPECT_EQ(0, painted(any)) << "the editor shows the text in the view editing it";
    // Ends the editing, without which the paintings below would stay blank in this view and prove
    // nothing about the empty text.
    object_method(field, gensym("seteditview"), nullptr);

    ASSERT_EQ(0, textfield_settext(field, ""));
    object_attr_setsym(field, gensym("emptytext"), gensym("Type a name"));
    EXPECT_GT(painted(solid(hint)), 5) << "the empty text in the theme's colour";
    EXPECT_EQ(0, painted(solid(black))) << "not in the text's colour";
    object_attr_setsym(field, gensym("emptytext"), gensym(""));
    EXPECT_EQ(0, painted(any)) << "an empty empty text shows nothing";
}

/* A view whose visible canvas is 300 units wide from 0, as a patcher view answers. */
struct CanvasView {
    t_object ob;
    char presentation;
};

void *canvasview_visiblerect(CanvasView *, t_rect *r) noexcept
{
    *r = {0, 0, 300, 200};
    return nullptr;
}

t_class *canvasview_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zwcanvasview", nullptr, nullptr, sizeof(CanvasView), nullptr,
                                  0, 0);
        class_addmethod(made, as_method(canvasview_visiblerect), "getvisiblecanvasrect",
                        ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("presentation", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(CanvasView, presentation)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(Textfield, AnEditedBoxGrowsToJustShortOfTheVisibleEdge)
{
    auto *view = static_cast<t_object *>(object_alloc(canvasview_class()));
    ASSERT_NE(nullptr, view);
    // Growing is switched by a preference as well as by the field's own attribute of the same
    // name. The preference outlives the test, so its old value is kept and put back at the end.
    t_atom_long was = preferences_getlong("autofixwidth");
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("autofixwidth", 1));
    box->box.b_state &= static_cast<char>(~ZOL_JBOX_STATE_DEFERLAYOUT);  // laid out
    object_attr_setlong(field, gensym("editwhenunlocked"), 1);
    object_attr_setlong(field, gensym("autofixwidth"), 1);
    object_method(field, gensym("seteditview"), view);
    double start[4] = {50, 10, 40, 20};
    object_attr_setdouble_array(&box->box.b_ob, gensym("patching_rect"), 4, start);
    auto width = [this] {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(&box->box.b_ob, gensym("patching_rect"), 4, r);
        return r[2];
    };
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    // The visible edge at 300, less the box's left side at 50 and the 5 kept free, leaves 245 as
    // the widest the box may become.
    const double limit = 300 - 50 - 5;
    ASSERT_EQ(0, textfield_settext(field, "ab"));
    EXPECT_NEAR(40, width(), 0.01) << "a short text keeps the width";
    ASSERT_EQ(0, textfield_settext(field, "alpha beta gamma"));
    EXPECT_NEAR(width_of("alpha") + width_of("beta") + width_of("gamma") + 2 * width_of(" "),
                width(), 0.01)
        << "a longer one grows to fit";
    // Twenty words do not fit on one line of 245, so they wrap. Lines break between words and can
    // end short of the limit, hence the 60 units of slack in the lower bound.
    ASSERT_EQ(0, textfield_settext(field, (words + " " + words).c_str()));
    const double grown = width();
    EXPECT_LE(grown, limit) << "a long one stops 5 short of the visible edge";
    EXPECT_GT(grown, limit - 60) << "its lines fill the room";
    ASSERT_EQ(0, textfield_settext(field, "ab"));
    // While edited the width only goes up: "ab" kept 40 at the start and now keeps the grown
    // width, so the box does not jump back as text is deleted.
    EXPECT_NEAR(grown, width(), 0.01) << "a short one again: no narrower";
    // Not edited: the width stays, but for the widest word; the height follows the text.
    object_method(field, gensym("seteditview"), nullptr);
    object_attr_setdouble_array(&box->box.b_ob, gensym("patching_rect"), 4, start);
    ASSERT_EQ(0, textfield_settext(field, words.c_str()));
    double widest = 0;
    for (const char *word : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",
                             "theta", "iota", "kappa"})
        widest = std::max(widest, width_of(word));
    // The box starts again from 40 and the long text wraps in it. Only a word wider than 40 can
    // push the width up, and then just to that word's own width.
    EXPECT_NEAR(std::max(40.0, widest), width(), 0.01);
    preferences_setlong("autofixwidth", was);
    object_free(view);
}

}  // namespace

}  // namespace textfield_test
}  // namespace
