// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell grid box (the shipped module, loaded by class name) painted in a real patcher view:
   the pixels of its backgrounds, grid lines, header and selection overlay, and of its scroll
   bars, read from a snapshot of its box component. */
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

namespace {

using textfield_fixture::TextfieldTest;

class TablegridPaint : public TextfieldTest {
protected:
    /* A grid box of 200 by 150 at (20, 20) with the given attributes, with its component. */
    t_object *gridBox(std::vector<std::pair<const char *, t_atom_long>> attributes = {})
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("vyx.tablegrid"));
        t_atom rect[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], i < 2 ? 20 : i == 2 ? 200 : 150);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        for (const auto &[name, value] : attributes)
            dictionary_appendlong(d, gensym(name), value);
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        if (!b) return nullptr;
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        if (BoxComponent *c = canvas->findBoxComponent(b)) c->updateBounds();
        return b;
    }
    void send(t_object *b, const std::string &text)
    {
        t_atom atoms[32];
        int32_t n = 32;
        atoms_fromtext(text.c_str(), &n, atoms);
        if (n > 0) typedmess(jbox_get_object(b), atom_getsym(atoms), n - 1, atoms + 1);
    }
    /* The box's pixels, drawn afresh (its layers invalidated first). */
    juce::Image snapshot(t_object *b)
    {
        jbox_invalidate_layer(b, nullptr, nullptr);
        BoxComponent *c = comp(b);
        return c ? c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f) : juce::Image();
    }
    /* The pixel at (x, y) of the box's rectangle: the component has margins around it. */
    juce::Colour at(t_object *b, const juce::Image &image, int x, int y)
    {
        BoxComponent *c = comp(b);
        int margin = c ? c->marginPixels() : 0;
        return image.getPixelAt(x + margin, y + margin);
    }
    /* A grey drawn over white in part: red, green and blue alike and darker than white. */
    static void greyish(juce::Colour got, const char *what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(got.getRed(), got.getGreen(), 2);
        EXPECT_NEAR(got.getRed(), got.getBlue(), 2);
        EXPECT_LT(got.getRed(), 250);
    }
    static void near(juce::Colour want, juce::Colour got, const char *what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(want.getRed(), got.getRed(), 3);
        EXPECT_NEAR(want.getGreen(), got.getGreen(), 3);
        EXPECT_NEAR(want.getBlue(), got.getBlue(), 3);
    }
};

juce::Colour grey(double level)
{
    auto v = static_cast<juce::uint8>(level * 255 + 0.5);
    return juce::Colour(v, v, v);
}

TEST_F(TablegridPaint, CellsShowTheirBackgroundsGridLinesAndSelection)
{
    t_object *b = gridBox({{"selmode", 0}});
    ASSERT_NE(nullptr, b);
    send(b, "cell 1 0 brgb 255 0 0");
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // Cell (1, 0) covers box pixels 67 to 131 across (66 wide from 66, at the layer's 1, 1):
    // 65 filled, its right grid line (half a pixel wide) along the 66th.
    near(juce::Colours::red, at(b, image, 80, 8), "a cell definition's background");
    near(juce::Colours::red, at(b, image, 130, 8), "filled 65 wide");
    greyish(at(b, image, 132, 8), "the grid line after it");
    near(juce::Colours::white, at(b, image, 20, 8), "the box's background");
    greyish(at(b, image, 0, 60), "the border");
}

TEST_F(TablegridPaint, HeadersAndTheSelectionOverlay)
{
    t_object *b = gridBox({{"rowhead", 1}});
    ASSERT_NE(nullptr, b);
    send(b, "select 2 3");
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    near(grey(0.7), at(b, image, 30, 30), "a header cell");
    near(juce::Colour(209, 209, 230), at(b, image, 150, 60), "the selected cell");
    near(juce::Colours::white, at(b, image, 100, 60), "an unselected cell");
}

TEST_F(TablegridPaint, TheScrollBarsAreDrawnAtTheSides)
{
    t_object *b = gridBox({{"rows", 40}});
    ASSERT_NE(nullptr, b);
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // The vertical bar: 18 wide at x 182, its track (gutter colour) from x 188, its thumb at
    // the top of the track in the thumb colour.
    near(juce::Colour(245, 245, 250), at(b, image, 190, 100), "the vertical bar's gutter");
    near(juce::Colour(204, 204, 230), at(b, image, 190, 22), "its thumb at the top");
}

}  // namespace
