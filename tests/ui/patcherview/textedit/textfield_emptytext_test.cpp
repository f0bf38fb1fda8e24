// SPDX-License-Identifier: GPL-3.0-or-later
/* A box with no text shows its empty text in the theme's colour for it, painted by the real box
   component; an empty empty text paints nothing. With ZOL_EMPTYTEXT_SHOT set, a picture of a
   box of wrapped text beside an empty box showing its empty text is written there for a
   person to look at. */
#include "textfield_fixture.h"

#include <cstdlib>
#include <optional>

#include "support/held_theme_colour.h"
#include "zol_jcolor.h"
#include "zol_textfield.h"

namespace {
namespace textfield_emptytext_test {

using namespace textfield_fixture;

// Checks the painted result by drawing a box's text field component into an image and counting
// pixels by colour. The first test takes one box in a locked view through three states, an empty
// text set, cleared, and then covered by real text, with a fresh snapshot for each check. The
// second test composes two boxes into one picture and runs only when the environment variable
// names a file. Both need the fixture's on-screen canvas, since a box must have its component
// before it can be drawn.
const juce::Colour hintColour(0, 200, 0);

// Counts nearly opaque pixels whose red, green and blue each lie within 11 of the wanted ones. For
// (0, 200, 0), a pixel (5, 190, 3) counts and (0, 188, 0) does not. Half-covered glyph edges fail
// the alpha test, so the callers ask for a handful of pixels, not an exact number.
int pixelsOf(const juce::Image &image, juce::Colour want)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const juce::Colour p = image.getPixelAt(x, y);
            if (p.getAlpha() > 240 && std::abs(p.getRed() - want.getRed()) < 12 &&
                std::abs(p.getGreen() - want.getGreen()) < 12 &&
                std::abs(p.getBlue() - want.getBlue()) < 12)
                ++n;
        }
    return n;
}

// Takes pixels of any colour from alpha 9 up, far looser than pixelsOf, so a result of 0 also
// rules out faint glyph edges.
int visiblePixels(const juce::Image &image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) n += image.getPixelAt(x, y).getAlpha() > 8;
    return n;
}

class EmptyText : public TextfieldTest {
protected:
    // What the box's text field component paints, alone.
    juce::Image shotOf(t_object *b)
    {
        TextfieldComponent *f = field(b);
        EXPECT_NE(nullptr, f);
        // EXPECT has already recorded the failure; the null image has no width or height, so the
        // counters return 0 on it and do not crash.
        if (!f) return {};
        return f->createComponentSnapshot(f->getLocalBounds(), true, 1.0f);
    }
};

TEST_F(EmptyText, AnEmptyBoxShowsItsEmptyTextInTheThemesColour)
{
    lock(true);
    // A theme without the colour shows the hint in a middle grey.
    const bool themed = jcolor_lookup(gensym("toolbar_searchbar_emptytext")) != nullptr;
    // Made only when the theme has the colour, and kept until the test ends so that it spans the
    // snapshots below.
    std::optional<HeldThemeColour> hint;
    if (themed) hint.emplace("toolbar_searchbar_emptytext");
    if (hint) hint->set(hintColour);
    const juce::Colour want = themed ? hintColour : juce::Colour(128, 128, 128);
    t_object *b = boxOf("zptextbox", "", 20, 20);
    ASSERT_NE(nullptr, b);
    t_object *f = jbox_get_textfield(b);
    ASSERT_NE(nullptr, f);
    ASSERT_NE(nullptr, field(b));
    object_attr_setsym(f, gensym("emptytext"), gensym("Find"));
    EXPECT_GT(pixelsOf(shotOf(b), want), 5) << "the empty text, in the hint's colour";
    EXPECT_EQ(0, pixelsOf(shotOf(b), juce::Colours::black)) << "not in the text's colour";
    object_attr_setsym(f, gensym("emptytext"), gensym(""));
    EXPECT_EQ(0, visiblePixels(shotOf(b))) << "an empty empty text shows nothing";
    // Set again so that the last check has a hint for the real text to win over.
    object_attr_setsym(f, gensym("emptytext"), gensym("Find"));
    ASSERT_EQ(0, textfield_settext(f, "Found"));
    EXPECT_GT(pixelsOf(shotOf(b), juce::Colours::black), 5) << "a text shows in its colour";
}

TEST_F(EmptyText, ScreenshotOfWrappedTextBesideAnEmptyText)
{
    const char *path = std::getenv("ZOL_EMPTYTEXT_SHOT");
    if (!path) GTEST_SKIP() << "ZOL_EMPTYTEXT_SHOT names no file";
    lock(true);
    t_object *wrapped = boxOf("zptextbox", "", 20, 20);
    t_object *empty = boxOf("zptextbox", "", 20, 110);
    ASSERT_NE(nullptr, wrapped);
    ASSERT_NE(nullptr, empty);
    double r[4] = {20, 20, 120, 70};
    object_attr_setdouble_array(wrapped, gensym("patching_rect"), 4, r);
    textfield_settext(jbox_get_textfield(wrapped),
                      "a text long enough to wrap over the lines of its box");
    object_attr_setsym(jbox_get_textfield(empty), gensym("emptytext"), gensym("Type to search"));
    // The rectangle was changed after boxOf had placed the component, so the bounds are brought up
    // to date before anything is drawn.
    for (t_object *b : {wrapped, empty}) {
        comp(b)->updateBounds();
        comp(b)->resized();
    }
    juce::Image shot(juce::Image::ARGB, 200, 160, true);
    {
        // The graphics context has its own block so that it is gone, its drawing finished, before
        // the image is encoded.
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::white);
        for (t_object *b : {wrapped, empty}) {
            BoxComponent *c = comp(b);
            // Bounds are relative to the component's parent; both the frame and the snapshot need
            // them in canvas coordinates.
            const juce::Rectangle<int> at =
                canvas->getLocalArea(c->getParentComponent(), c->getBounds());
            g.setColour(juce::Colour(0xff555555));
            g.drawRect(at);
            g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f), at.getX(),
                          at.getY());
        }
    }
    juce::File file(juce::String::fromUTF8(path));
    // A JUCE file stream opens an existing file at its end, so an old picture has to go first or
    // the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(shot, out);
}

}  // namespace textfield_emptytext_test
}  // namespace
