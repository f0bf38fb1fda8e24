// SPDX-License-Identifier: GPL-3.0-or-later
/* Font records: style flags from slant and weight, sizes in points, reference counts, extents,
   null fonts, family names resolved to installed families and styles, the font list, a
   context's current font and the font a box's attributes describe. Rows that need a real
   typeface use the families setup installs (Liberation, DejaVu, Lato). */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/fonts/jfont_internal.h"
#include "support/font_caches.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_sysmem.h"

namespace {
namespace jfont_test {

// A font released at the end of a scope.
struct Font {
    Font(const char *family, int32_t slant, int32_t weight, double size)
        : f(jfont_create(family, slant, weight, size))
    {
    }
    // Gives up the one reference taken by the constructor. A failed create needs no check, since
    // jfont_destroy accepts null.
    ~Font() { jfont_destroy(f); }
    t_jfont *f;
};

TEST(Jfont, SlantAndWeightSwitchItalicAndBold)
{
    struct Case {
        int32_t slant, weight;
        int32_t italic, bold;
    };
    // On creation any value other than 0 switches the style on, negative ones included: a slant of
    // -2 gives italic. The setters are stricter, as the next test shows.
    const Case cases[] = {{0, 0, 0, 0}, {7, 3, 1, 1}, {1, 0, 1, 0}, {0, -1, 0, 1}, {-2, 1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.slant) + " " + std::to_string(c.weight));
        Font font("Liberation Sans", c.slant, c.weight, 12);
        ASSERT_NE(nullptr, font.f);
        EXPECT_EQ(c.italic, jfont_get_slant(font.f));
        EXPECT_EQ(c.bold, jfont_get_weight(font.f));
    }
}

TEST(Jfont, SettersSwitchTheStyleOnForExactlyOne)
{
    struct Case {
        int32_t value;
        int32_t on;
    };
    // Here 1 alone means on. A 2, which jfont_create would take as bold, switches the style off.
    for (const Case &c : {Case{1, 1}, Case{2, 0}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.value);
        // Both flags start on, so the rows with 2, 0 and -1 prove that the setter clears a flag
        // and does not merely leave it unset.
        Font font("Liberation Sans", 7, 3, 12);  // bold italic to begin with
        jfont_set_weight(font.f, c.value);
        EXPECT_EQ(c.on, jfont_get_weight(font.f));
        EXPECT_EQ(1, jfont_get_slant(font.f));  // the other flag stays
        jfont_set_slant(font.f, c.value);
        EXPECT_EQ(c.on, jfont_get_slant(font.f));
        EXPECT_EQ(c.on, jfont_get_weight(font.f));
    }
}

TEST(Jfont, SizesReadBackInPointsThroughTheHeightFactor)
{
    for (const char *family : {"Liberation Sans", "DejaVu Sans", "Lato Regular", "Zq Absent"}) {
        for (double size : {12.0, 10.5, 36.0}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
            Font font(family, 0, 0, size);
            ASSERT_NE(nullptr, font.f);
            // The tolerance allows for the conversion to a height and back. With a factor of 0.8,
            // for example, 12 points would be held as a height of 15.
            EXPECT_NEAR(size, jfont_get_font_size(font.f), 1e-4);
            // The toolkit holds a height: the size over the typeface's factor.
            EXPECT_NEAR(size, font.f->font.getHeight() * jfont_get_heighttopoints(font.f), 1e-4);
            // The two ratios are reciprocals, so code may multiply by one to undo the other.
            EXPECT_NEAR(1.0 / jfont_get_heighttopoints(font.f),
                        jfont_get_heighttocharheightratio(font.f), 1e-9);
            // Doubling the size checks that the setter converts points to a height too, as
            // creation does.
            jfont_set_font_size(font.f, 2 * size);
            EXPECT_NEAR(2 * size, jfont_get_font_size(font.f), 1e-4);
        }
    }
    EXPECT_EQ(1.0, jgraphics_getfontscale());
}

TEST(Jfont, TheLastDestroyFreesTheFont)
{
    t_jfont *font = jfont_create("Liberation Sans", 0, 0, 12);
    ASSERT_NE(nullptr, font);
    // Answers the same pointer and not a copy, with the count raised from 1 to 2. Every reference
    // needs its own jfont_destroy.
    EXPECT_EQ(font, jfont_reference(font));
    EXPECT_EQ(2, font->references);
    jfont_destroy(font);
    EXPECT_EQ(1, font->references);  // alive: the sanitizer would stop a read of freed memory
    EXPECT_NEAR(12.0, jfont_get_font_size(font), 1e-4);
    jfont_destroy(font);
    // Null passes through both calls, so callers need not test for it.
    EXPECT_EQ(nullptr, jfont_reference(nullptr));
    jfont_destroy(nullptr);
}

TEST(Jfont, ExtentsReportNoLargestAdvances)
{
    for (const char *family : {"Liberation Serif", "Zq Absent"}) {
        SCOPED_TRACE(family);
        Font font(family, 0, 1, 20);
        // Filled with values that cannot be right, so a field the call forgot to write would show.
        t_jgraphics_font_extents e{-1, -1, -1, 99, 99};
        jfont_extents(font.f, &e);
        EXPECT_EQ(0.0, e.max_x_advance);
        EXPECT_EQ(0.0, e.max_y_advance);
        EXPECT_DOUBLE_EQ(font.f->font.getHeight(), e.height);
        EXPECT_DOUBLE_EQ(font.f->font.getAscent(), e.ascent);
        // The descent has to be what is left of the height below the ascent, so that a line laid
        // out from the two parts is as tall as the font says.
        EXPECT_NEAR(e.height, e.ascent + e.descent, 1e-9);
    }
    // A null font leaves the structure as it was; the last field stands for the rest.
    t_jgraphics_font_extents untouched{1, 2, 3, 4, 5};
    jfont_extents(nullptr, &untouched);
    EXPECT_EQ(5.0, untouched.max_y_advance);
}

TEST(Jfont, NullFontsAnswerNothingAndTakeNothing)
{
    EXPECT_EQ(gensym(""), jfont_get_family(nullptr));
    EXPECT_EQ(0.0, jfont_get_font_size(nullptr));
    EXPECT_EQ(0, jfont_get_weight(nullptr));
    EXPECT_EQ(0, jfont_get_slant(nullptr));
    EXPECT_EQ(0, jfont_get_underline(nullptr));
    // Neutral as a factor: a size multiplied by it stays the same even without a font.
    EXPECT_EQ(1.0, jfont_get_heighttocharheightratio(nullptr));
    // Null is equal to nothing, not even to another null.
    EXPECT_EQ(0, jfont_isequalto(nullptr, nullptr));
    jfont_set_family(nullptr, gensym("Lato"));
    jfont_set_font_size(nullptr, 3);
    jfont_set_weight(nullptr, 1);
    jfont_set_slant(nullptr, 1);
    jfont_set_underline(nullptr, 1);
    // The outputs start at -1 to show that a null font leaves them unwritten. A caller that might
    // pass null should therefore set them beforehand.
    double w = -1, h = -1;
    jfont_get_em_dimensions(nullptr, &w, &h);
    EXPECT_EQ(-1.0, w);
    EXPECT_EQ(-1.0, h);
    // Measuring reports an error code, whereas the getters above answer a default and the setters
    // do nothing.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jfont_text_measure(nullptr, "a", &w, &h));
}

TEST(Jfont, PropertiesChangeOnlyTheirOwnFont)
{
    Font a("Liberation Sans", 0, 0, 12), b("Liberation Sans", 0, 0, 12);
    EXPECT_EQ(1, jfont_isequalto(a.f, b.f));
    EXPECT_EQ(0, jfont_isequalto(a.f, nullptr));
    // 0x100 has a low byte of 0 and leaves the underline off, although the whole number is not 0;
    // 0x101 has a low byte of 1 and switches it on.
    jfont_set_underline(a.f, 0x100);  // the low byte alone counts
    EXPECT_EQ(0, jfont_get_underline(a.f));
    jfont_set_underline(a.f, 0x101);
    EXPECT_EQ(1, jfont_get_underline(a.f));
    EXPECT_EQ(0, jfont_get_underline(b.f));
    // The underline takes part in the comparison: nothing else differs between the two fonts at
    // this point.
    EXPECT_EQ(0, jfont_isequalto(a.f, b.f));
    jfont_set_family(b.f, gensym("DejaVu Serif"));
    EXPECT_EQ(gensym("DejaVu Serif"), jfont_get_family(b.f));
    // A null family is ignored, and the font keeps the name it had.
    jfont_set_family(b.f, nullptr);
    EXPECT_EQ(gensym("DejaVu Serif"), jfont_get_family(b.f));
    EXPECT_EQ(gensym("Liberation Sans"), jfont_get_family(a.f));
}

TEST(Jfont, FamilyNamesResolveToInstalledFamiliesAndStyles)
{
    struct Case {
        const char *given;
        const char *family;  // what the font's typeface name reads
        const char *style;   // what the toolkit resolves it to
        int32_t installed;
    };
    // A name is split into family and style only when both are installed: "Lato Heavy" becomes
    // "Lato" and "Heavy". "Liberation Sans Wide" has no such style, so the whole text stays the
    // family name. Spaces at the end do not count.
    const Case cases[] = {
        {"Lato Regular", "Lato", "Regular", 1},
        {"Lato Heavy", "Lato", "Heavy", 1},
        {"Liberation Sans", "Liberation Sans", "Regular", 1},
        {"Liberation Sans Bold", "Liberation Sans", "Bold", 1},
        {"Liberation Sans ", "Liberation Sans", "Regular", 1},  // a family and an empty style
        {"Liberation Sans Bold  ", "Liberation Sans", "Bold", 1},
        {"Liberation Sans Wide", "Liberation Sans Wide", "", 0},
        {"Zq No Such Family", "Zq No Such Family", "", 0},
        {"lato regular", "lato regular", "", 0},  // exact names only
        {"", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        Font font(c.given, 0, 0, 12);
        EXPECT_EQ(gensym(c.family), jfont_get_family(font.f));
        // Takes the full name as given, so a family followed by one of its styles counts as
        // installed, while a different letter case does not.
        EXPECT_EQ(c.installed, jfont_isinstalled(c.given));
        t_symbol *name = nullptr, *style = nullptr;
        jfont_resolvefamily(gensym(c.given), &name, &style);
        // An unknown family resolves to the toolkit's fallback family, which is installed.
        const juce::String fallback = jfont_fallback_family();
        EXPECT_EQ(gensym(c.installed ? c.family : fallback.toRawUTF8()), name);
        // The style is left unchecked for unknown names, because it would depend on which fallback
        // family the platform has.
        if (c.installed) { EXPECT_EQ(gensym(c.style), style); }
        // Holds for every row, the empty name included: what a name resolves to can be used for
        // drawing without another check.
        EXPECT_EQ(1, jfont_isinstalled(name->s_name));
        // An unknown family keeps its name and still draws, in the toolkit's fallback.
        double width = 0;
        // The height is not wanted here, and null may be passed for it.
        jfont_text_measure(font.f, "Hello", &width, nullptr);
        EXPECT_GT(width, 10.0);
    }
    EXPECT_EQ(0, jfont_isinstalled(nullptr));
    EXPECT_EQ(0, jfont_isinstalled(""));
}

TEST(Jfont, AnUnknownFamilyDrawsWithTheMetricsOfTheFallback)
{
    // Both are made bold and at the same size, so the family name is the one thing in which they
    // can differ.
    Font unknown("Zq Absent", 0, 1, 12), fallback(jfont_fallback_family().toRawUTF8(), 0, 1, 12);
    EXPECT_EQ(gensym("Zq Absent"), jfont_get_family(unknown.f));
    EXPECT_DOUBLE_EQ(fallback.f->font.getHeight(), unknown.f->font.getHeight());
    EXPECT_DOUBLE_EQ(fallback.f->font.getAscent(), unknown.f->font.getAscent());
    EXPECT_LT(unknown.f->font.getAscent(), unknown.f->font.getHeight());  // a descent below
    EXPECT_EQ(0, jfont_isequalto(unknown.f, fallback.f));  // the names differ
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_select_jfont(g, unknown.f);
    // The unknown name must also survive being copied: into the context, into the saved state and
    // back. Otherwise a later look at the context's font would report the fallback.
    jgraphics_save(g);
    EXPECT_EQ(gensym("Zq Absent"), jfont_get_family(&g->state->font));
    jgraphics_restore(g);
    EXPECT_EQ(gensym("Zq Absent"), jfont_get_family(&g->state->font));
    jgraphics_destroy(g);
    // Goes from an installed family to an unknown one and back to an installed one, so a leftover
    // from the fallback would show in the name.
    jfont_set_family(fallback.f, gensym("Zq Other"));
    EXPECT_EQ(gensym("Zq Other"), jfont_get_family(fallback.f));
    jfont_set_family(fallback.f, gensym("DejaVu Serif"));
    EXPECT_EQ(gensym("DejaVu Serif"), jfont_get_family(fallback.f));
}

TEST(Jfont, TheDefaultMonospacedNameIsOneInstalledText)
{
    const char *first = jfont_defaultmonospacedname();
    ASSERT_NE(nullptr, first);
    // Compares pointers, not text: the name is kept in one place, so a caller may hold on to it
    // and must not free it.
    EXPECT_EQ(first, jfont_defaultmonospacedname());
    EXPECT_NE('\0', *first);
    EXPECT_EQ(1, jfont_isinstalled(first));
}

TEST(Jfont, ListEntriesNameRegularByTheBareFamily)
{
    struct Case {
        const char *name;
        juce::StringArray families;
        // Runs parallel to families: styles[i] lists the styles of families[i].
        std::vector<juce::StringArray> styles;
        std::vector<std::string> want;
    };
    // The input comes from the test and not from the machine's fonts, so the order and the naming
    // can be checked exactly. "Zeta" with "Bold" and "Regular" gives "Zeta Bold" and then "Zeta".
    // A lower-case "regular" is not the word that gets dropped, and a family without styles gives
    // no entry.
    const Case cases[] = {
        {"regular only", {"Solo"}, {{"Regular"}}, {"Solo"}},
        {"regular and bold", {"Pair"}, {{"Regular", "Bold"}}, {"Pair", "Pair Bold"}},
        {"the toolkit's order", {"Zeta", "Alpha"}, {{"Bold", "Regular"}, {"Italic"}},
         {"Zeta Bold", "Zeta", "Alpha Italic"}},
        {"duplicates kept", {"Twin", "Twin"}, {{"Regular"}, {"Regular"}}, {"Twin", "Twin"}},
        {"case counts", {"Low"}, {{"regular"}}, {"Low regular"}},
        {"no styles", {"Bare"}, {{}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jfont_list_entries(c.families, c.styles));
    }
}

TEST(Jfont, TheFontListNamesEveryInstalledStyle)
{
    int32_t count = -1;
    t_symbol **list = nullptr;
    ASSERT_EQ(0, jfont_getfontlist(&count, &list));
    ASSERT_NE(nullptr, list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.emplace_back(list[i]->s_name);
    // The array belongs to the caller; the names have already been copied out of it.
    sysmem_freeptr(list);
    // Answers a position in the list, which for a missing name is the length of the list. The
    // counts checked below make sure that both names compared by position are really there.
    auto find = [&](const std::string &name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    auto count_of = [&](const std::string &name) {
        return std::count(names.begin(), names.end(), name);
    };
    // From fonts-dejavu-extra (scripts/setup); its one style is Regular.
    EXPECT_EQ(1, count_of("DejaVu Math TeX Gyre"));
    EXPECT_EQ(0, count_of("DejaVu Math TeX Gyre Regular"));
    EXPECT_EQ(1, count_of("Liberation Sans"));
    EXPECT_EQ(1, count_of("Liberation Sans Bold"));
    EXPECT_LT(find("Liberation Mono"), find("Liberation Sans"));  // families in order

    // A recognisable pointer that is never followed. It shows that the failing call leaves the
    // output alone.
    t_symbol **untouched = reinterpret_cast<t_symbol **>(&count);
    EXPECT_EQ(-1, jfont_getfontlist(nullptr, &untouched));
    EXPECT_EQ(reinterpret_cast<t_symbol **>(&count), untouched);
    // The same check for the other output: without a place for the list, the count must not be
    // written either.
    count = 7;
    EXPECT_EQ(-1, jfont_getfontlist(&count, nullptr));
    EXPECT_EQ(7, count);
}

TEST(Jfont, TheDefaultHeightMeasuresABoldDefaultFont)
{
    struct Case {
        double size, points;
    };
    // A size of 0 selects the default of 10.5 points, so the first two rows must agree.
    for (const Case &c : {Case{0, 10.5}, Case{10.5, 10.5}, Case{24, 24}}) {
        SCOPED_TRACE(c.size);
        Font font("Lato Regular", 0, 1, c.points);
        EXPECT_EQ(juce::String("Lato"), font.f->font.getTypefaceName());
        EXPECT_TRUE(font.f->font.isBold());
        // The height is cut to a whole number, not rounded: 15.9 would give 15. The expected value
        // is cut in the same way.
        EXPECT_EQ(static_cast<int32_t>(font.f->font.getHeight()), jfont_default_height(c.size));
    }
    EXPECT_LT(jfont_default_height(0), jfont_default_height(24));
}

TEST(Jfont, EmDimensionsAreTheWidthOfMAndTheHeight)
{
    Font font("DejaVu Sans", 0, 0, 20);
    double w = 0, h = 0;
    jfont_get_em_dimensions(font.f, &w, &h);
    EXPECT_DOUBLE_EQ(font.f->font.getHeight(), h);
    // The width is that of the letter M in this very font, so it follows the typeface and not just
    // the size.
    EXPECT_NEAR(font.f->font.getStringWidthFloat("M"), w, 1e-3);
    EXPECT_GT(w, 0.0);
}

TEST(Jfont, AnOldFontNumberNamesTheFamily)
{
    const int16_t number = fontinfo_getnumber(gensym("Courier"));
    // A negative answer means that "Courier" has no number; 2 is then tried in its place, to keep
    // three rows.
    const int16_t numbers[] = {0, 1, number < 0 ? int16_t(2) : number};
    for (int16_t n : numbers) {
        SCOPED_TRACE(n);
        t_jfont *font = jfont_create_from_maxfont(n, 14);
        ASSERT_NE(nullptr, font);
        // Built from the name behind the number, so both fonts go through the same resolving of
        // families and their names can be compared.
        Font expected(fontinfo_getname(n)->s_name, 0, 0, 14);
        EXPECT_EQ(jfont_get_family(expected.f), jfont_get_family(font));
        EXPECT_NEAR(14.0, jfont_get_font_size(font), 1e-4);
        EXPECT_EQ(0, jfont_get_weight(font));
        jfont_destroy(font);
    }
}

TEST(Jfont, AContextKeepsItsSizeAcrossAFamilyChange)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    ASSERT_NE(nullptr, g);
    // The size is set before the face, because selecting a face gives no size and must carry this
    // one over.
    jgraphics_set_font_size(g, 20);
    jgraphics_select_font_face(g, "DejaVu Serif", 1, 1);
    // Used up to the save and no further: the checks after it go through g->state again, so they
    // look at whichever state is current then.
    t_jfont *current = &g->state->font;
    EXPECT_EQ(gensym("DejaVu Serif"), jfont_get_family(current));
    EXPECT_NEAR(20.0, jfont_get_font_size(current), 1e-4);
    EXPECT_EQ(1, jfont_get_weight(current));
    EXPECT_EQ(1, jfont_get_slant(current));

    Font given("Liberation Mono", 0, 0, 9);
    jgraphics_save(g);
    jgraphics_select_jfont(g, given.f);
    // The context has its own copy, so the caller can change or destroy the font afterwards
    // without affecting the drawing.
    EXPECT_EQ(1, given.f->references);  // copied, not retained
    EXPECT_EQ(1, jfont_isequalto(given.f, &g->state->font));
    t_jgraphics_font_extents e{};
    jgraphics_font_extents(g, &e);
    EXPECT_DOUBLE_EQ(given.f->font.getHeight(), e.height);
    jgraphics_restore(g);
    EXPECT_EQ(gensym("DejaVu Serif"), jfont_get_family(&g->state->font));
    // Selecting null keeps the current font and does not reset it.
    jgraphics_select_jfont(g, nullptr);
    EXPECT_EQ(gensym("DejaVu Serif"), jfont_get_family(&g->state->font));
    jgraphics_destroy(g);
}

// An object with the attributes a box's font is made of.
struct Faced {
    // The fields exist in every instance, but a class made without the matching attribute gives no
    // way to read them by name.
    t_object ob;
    t_symbol *fontname;
    double fontsize;
    t_atom_long fontface;
};

// Makes up to four classes, one for each combination of the two flags, and keeps them for later
// calls. The flags serve as indexes into the table.
t_class *faced_class(bool with_face, bool with_name)
{
    static t_class *made[2][2] = {};
    // A reference into the table, so the assignment below also stores the class for the next call.
    t_class *&c = made[with_face][with_name];
    if (c) return c;
    // The suffix gives each combination its own name, from no letter to "fn", since all of them
    // are registered side by side.
    const std::string name = std::string("jfont_test_faced_") + (with_face ? "f" : "") +
                             (with_name ? "n" : "");
    c = class_new(name.c_str(), nullptr, nullptr, sizeof(Faced), nullptr, 0);
    class_addattr(c, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(Faced, fontsize)));
    if (with_face)
        class_addattr(c, attr_offset_new("fontface", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Faced, fontface)));
    if (with_name)
        class_addattr(c, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Faced, fontname)));
    class_register(gensym("nobox"), c);
    return c;
}

TEST(Jfont, ABoxsFontfaceGivesWeightAndSlant)
{
    struct Case {
        bool with_face;
        t_atom_long face;
        int32_t weight, slant;
    };
    // Bit 1 of the face is bold and bit 2 italic, so 3 gives both and 4 neither; 0x103 reads like
    // 3. In the last row the field holds 3, but the class has no "fontface" attribute, and both
    // answers are 0.
    const Case cases[] = {{true, 0, 0, 0},   {true, 1, 1, 0},   {true, 2, 0, 1},
                          {true, 3, 1, 1},   {true, 0x103, 1, 1}, {true, 4, 0, 0},
                          {false, 3, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.with_face) + " " + std::to_string(c.face));
        auto box = static_cast<Faced *>(object_alloc(faced_class(c.with_face, false)));
        ASSERT_NE(nullptr, box);
        box->fontface = c.face;
        EXPECT_EQ(c.weight, jbox_get_font_weight(&box->ob));
        EXPECT_EQ(c.slant, jbox_get_font_slant(&box->ob));
        // Starts at -1, so a 0 in the result must have been written by the call.
        int32_t weight = -1, slant = -1;
        jbox_fontface_to_weight_slant(&box->ob, &weight, &slant);
        EXPECT_EQ(c.weight, weight);
        EXPECT_EQ(c.slant, slant);
        object_free(box);
    }
    EXPECT_EQ(0, jbox_get_font_weight(nullptr));
    EXPECT_EQ(0, jbox_get_font_slant(nullptr));
}

TEST(Jfont, ABoxsFontComesFromItsAttributes)
{
    struct Case {
        bool with_name;
        const char *fontname;
        const char *family;
    };
    const Case cases[] = {{true, "DejaVu Serif", "DejaVu Serif"},
                          {false, nullptr, "Lato"}};  // no fontname: the default family
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        auto box = static_cast<Faced *>(object_alloc(faced_class(true, c.with_name)));
        ASSERT_NE(nullptr, box);
        box->fontname = c.fontname ? gensym(c.fontname) : nullptr;
        box->fontsize = 13;
        // Italic without bold, to show that the two bits are not mixed up on the way into the
        // font.
        box->fontface = 2;
        t_jfont *font = jbox_createfont(&box->ob);
        ASSERT_NE(nullptr, font);
        EXPECT_EQ(gensym(c.family), jfont_get_family(font));
        EXPECT_NEAR(13.0, jfont_get_font_size(font), 1e-4);
        EXPECT_EQ(1, jfont_get_slant(font));
        EXPECT_EQ(0, jfont_get_weight(font));
        // jbox_createfont hands over a reference that the caller has to give up.
        jfont_destroy(font);
        object_free(box);
    }
    EXPECT_EQ(nullptr, jbox_createfont(nullptr));
}

}  // namespace jfont_test
}  // namespace

// The interface names a system sans-serif for its look-and-feel that need not be installed;
// the family unknown names draw in is the platform's own, which has glyphs.
TEST(Jfont, TheFallbackIsThePlatformSansWithGlyphs)
{
    const juce::String sans = jfont_platform_sans_family();
    ASSERT_TRUE(sans.isNotEmpty());
    // Checked against the toolkit's list of installed typefaces, because a name that merely sounds
    // right would be replaced by yet another family when drawn.
    EXPECT_TRUE(juce::Font::findAllTypefaceNames().contains(sans)) << sans;
    EXPECT_EQ(jfont_fallback_family(), sans);
    // Measures a real letter: at a height of 12 a "W" is well over 5 wide, which a typeface
    // without glyphs for it would not reach.
    EXPECT_GT(juce::Font(sans, 12.0f, juce::Font::plain).getStringWidthFloat("W"), 5.0f);
}
