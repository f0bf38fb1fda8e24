// SPDX-License-Identifier: GPL-3.0-or-later
/* The open editor's colours and font as its object and the view change them: an object's own
   text and caret colours win over the box's text colour, and a zoom while editing scales the
   font and keeps the selection. */
#include "textfield_fixture.h"

namespace {
namespace textfield_colours_test {

using namespace textfield_fixture;

// Defines three small box classes from one template, which answer the text colour query, the caret
// colour query or both, and opens the in-box editor on them and on a plain zptextbox. Reading the
// editor's colours back shows which source won. A second test zooms the canvas while an editor is
// open and compares font, field width and selection with their values before. The classes have to
// be registered, by calling colourbox_class, before a box is made from their names.
struct ColourBox {
    t_jbox box;
};

constexpr double displayRgba[4] = {0.9, 0.1, 0.1, 1};  // a bright red: brightness above 0.6
constexpr double caretRgba[4] = {0.1, 0.8, 0.1, 1};

// The colour goes back through rgba, which must have room for four doubles; the return value
// carries nothing.
void *colourbox_textcolour(ColourBox *, double *rgba) noexcept
{
    for (int i = 0; i < 4; ++i) rgba[i] = displayRgba[i];
    return nullptr;
}

void *colourbox_caretcolour(ColourBox *, double *rgba) noexcept
{
    for (int i = 0; i < 4; ++i) rgba[i] = caretRgba[i];
    return nullptr;
}

void colourbox_free(ColourBox *x) noexcept
{
    jbox_free(&x->box);
}

// Declared ahead because the two templates need each other: colourbox_new allocates from this
// class, and the class is made with colourbox_new as its constructor.
template <int Which>
t_class *colourbox_class();

template <int Which>
void *colourbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<ColourBox *>(object_alloc(colourbox_class<Which>()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

// 0: its own text colour; 1: its own text and caret colours; 2: a caret colour only.
template <int Which>
t_class *colourbox_class()
{
    // Each value of Which has its own static, so a class is built and registered on the first
    // call; later calls, such as the one in colourbox_new, return the same pointer.
    static t_class *c = [] {
        const char *names[] = {"zzcolourtext", "zzcolourboth", "zzcolourcaret"};
        t_class *made = class_new(names[Which], as_method(colourbox_new<Which>),
                                  as_method(colourbox_free), sizeof(ColourBox), nullptr,
                                  ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        // 0 and 1 pass here, 1 and 2 pass the next condition, so 1 ends up with both methods.
        if (Which != 2)
            class_addmethod(made, as_method(colourbox_textcolour), "gettextdisplaycolor",
                            ZOL_ARG_CANT, 0);
        if (Which != 0)
            class_addmethod(made, as_method(colourbox_caretcolour), "getcaretcolor", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

juce::Colour colourOf(const double rgba[4])
{
    return juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3]));
}

TEST_F(TextfieldTest, TheObjectsOwnTextAndCaretColoursWin)
{
    lock(true);
    colourbox_class<0>();
    colourbox_class<1>();
    colourbox_class<2>();
    const double boxRgba[4] = {0.2, 0.2, 0.6, 1};
    struct Case {
        const char *zolclass;
        const double *text;
        const double *caret;
    };
    // With no caret colour of its own, the caret takes the text colour in effect: zzcolourtext
    // expects displayRgba for both, although its textcolor is boxRgba.
    const Case cases[] = {
        {"zptextbox", boxRgba, boxRgba},
        {"zzcolourtext", displayRgba, displayRgba},
        {"zzcolourboth", displayRgba, caretRgba},
        {"zzcolourcaret", boxRgba, caretRgba},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zolclass);
        t_object *b = boxOf(c.zolclass, "", 20, y);
        y += 30;
        ASSERT_NE(nullptr, field(b));
        object_attr_setdouble_array(b, gensym("textcolor"), 4, boxRgba);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        TextfieldTextEditor *e = editorOf(b);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(colourOf(c.text).getARGB(), e->findColour(juce::TextEditor::textColourId).getARGB());
        EXPECT_EQ(colourOf(c.text).getARGB(),
                  e->findColour(juce::TextEditor::highlightedTextColourId).getARGB());
        EXPECT_EQ(colourOf(c.caret).getARGB(),
                  e->findColour(juce::CaretComponent::caretColourId).getARGB());
        comp(b)->endEditingText();
    }
}

TEST_F(TextfieldTest, ZoomWhileEditingScalesTheFontAndKeepsTheSelection)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    object_method(jbox_get_textfield(b), gensym("settext"), "keep this part");
    object_attr_setfloat(b, gensym("fontsize"), 12.0);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    TextfieldTextEditor *e = editorOf(b);
    ASSERT_NE(nullptr, e);
    // Selects characters 5 to 8, the word "this"; the end of the range is exclusive.
    e->setHighlightedRegion({5, 9});
    const float before = e->getFont().getHeight();
    const int wide = field(b)->getWidth();
    canvas->setZoom(2.0);
    comp(b)->updateBounds();
    // The same pointer shows that the zoom changed the open editor in place and did not replace
    // it.
    ASSERT_EQ(e, editorOf(b));
    EXPECT_GT(field(b)->getWidth(), wide) << "the field grew with the zoom";
    EXPECT_NEAR(2.0 * before, e->getFont().getHeight(), 0.01);
    EXPECT_EQ(juce::Range<int>(5, 9), e->getHighlightedRegion());
    EXPECT_EQ(e->getLocalBounds().getWidth(), field(b)->getWidth()) << "the editor fills the field";
    comp(b)->endEditingText();
    canvas->setZoom(1.0);
}

}  // namespace textfield_colours_test
}  // namespace
