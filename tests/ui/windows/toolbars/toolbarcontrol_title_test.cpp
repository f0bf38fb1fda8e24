// SPDX-License-Identifier: GPL-3.0-or-later
/* The title control's pixels: the first word with its space bold from x = 4, the rest light
   right after it, a title without a space all bold, a first word that fills the item alone;
   its colour by the window, the enabled state and the view's focus; a title change of the
   patcher it watches repaints it. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cmath>

#include "support/gui/wait_for.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

namespace {
namespace toolbarcontrol_title_test {

using namespace toolbarcontrol_fixture;

// The columns [first, last] that hold any visible pixel, or {-1, -1}.
std::pair<int, int> inkedColumns(const juce::Image &image, int from = 0, int to = -1)
{
    if (to < 0) to = image.getWidth();
    int first = -1, last = -1;
    for (int x = std::max(0, from); x < std::min(to, image.getWidth()); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getAlpha() > 40) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

bool sameColumns(const juce::Image &a, const juce::Image &b, int from, int to)
{
    for (int x = from; x < to; ++x)
        for (int y = 0; y < a.getHeight(); ++y)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

// The most opaque pixel's colour: the text's own.
juce::Colour inkColour(const juce::Image &image)
{
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha()) best = image.getPixelAt(x, y);
    return best;
}

class Titles : public ControlTest {
protected:
    ToolbarTitleComponent *title(View &view, const char *text, int width = 220)
    {
        view->title = gensym(text);
        if (!frame) make(view);
        auto *t = control<ToolbarTitleComponent>(1, "zp_tc_title");
        if (t) t->setSize(width, 34);
        return t;
    }
    juce::Image paintOf(View &view, const char *text, int width = 220)
    {
        ToolbarTitleComponent *t = title(view, text, width);
        return t ? snapshot(*t) : juce::Image();
    }
};

TEST_F(Titles, TheFirstWordIsBoldFromFourAndTheRestLightAfterIt)
{
    View &view = newView();
    const juce::Image all = paintOf(view, "Alpha beta gamma");
    const juce::Image first = paintOf(view, "Alpha ");
    const juce::Font bold = ToolbarTitleComponent::boldFont();
    const juce::Font light = ToolbarTitleComponent::lightFont();
    const int x = static_cast<int>(std::ceil(bold.getStringWidthFloat("Alpha "))) + 4;
    const int lightWidth = static_cast<int>(std::ceil(light.getStringWidthFloat("beta gamma")));

    const auto [left, right] = inkedColumns(all);
    EXPECT_GE(left, 4);
    EXPECT_LE(left, 6);
    // The first word draws as it does alone; the rest starts right after it.
    EXPECT_TRUE(sameColumns(all, first, 0, x));
    EXPECT_EQ(-1, inkedColumns(first, x).first);
    const auto [restLeft, restRight] = inkedColumns(all, x);
    EXPECT_GE(restLeft, x);
    EXPECT_LE(restLeft, x + 2);
    EXPECT_LE(restRight, x + lightWidth + 1);
    EXPECT_GE(restRight, x + lightWidth - 3);
    EXPECT_EQ(restRight, right);
    // Light, not bold: the rest is narrower than it would be in bold.
    EXPECT_LT(light.getStringWidthFloat("beta gamma"), bold.getStringWidthFloat("beta gamma"));
}

TEST_F(Titles, ATitleWithoutASpaceIsAllBold)
{
    View &view = newView();
    const juce::Image image = paintOf(view, "Alphabet");
    const int width = static_cast<int>(std::ceil(ToolbarTitleComponent::boldFont().getStringWidthFloat("Alphabet")));
    const auto [left, right] = inkedColumns(image);
    EXPECT_GE(left, 4);
    EXPECT_LE(right, 4 + width + 1);
    EXPECT_GE(right, 4 + width - 3);
}

TEST_F(Titles, AFirstWordThatFillsTheItemShowsAlone)
{
    View &view = newView();
    const char *word = "Supercalifragilistic ";
    ASSERT_GE(ToolbarTitleComponent::boldFont().getStringWidthFloat(word) + 4, 95.0f);
    const juce::Image both = paintOf(view, "Supercalifragilistic expialidocious", 100);
    const juce::Image alone = paintOf(view, word, 100);
    EXPECT_TRUE(sameColumns(both, alone, 0, 100));
    EXPECT_NE(-1, inkedColumns(both).first);
    EXPECT_LE(inkedColumns(both).second, 99);
}

TEST_F(Titles, TheColourFollowsTheWindowTheStateAndTheViewsFocus)
{
    View &view = newView();
    ToolbarTitleComponent *t = title(view, "Colour test");
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_disabled_inactive"), t->getTitleColour());
    EXPECT_TRUE(near(rgb(70, 70, 70), inkColour(snapshot(*t))));
    ASSERT_TRUE(activeWindow());
    struct Case {
        t_ptr_int focus;
        bool enabled;
        juce::Colour colour;
    };
    const Case cases[] = {
        {0, true, rgb(200, 200, 200)},
        {1, true, rgb(250, 200, 0)},
        {3, true, rgb(250, 200, 0)},
        {1, false, rgb(70, 70, 70)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus);
        view->focus = c.focus;
        item(1, "zp_tc_title")->setEnabled(c.enabled);
        EXPECT_EQ(c.colour.getARGB(), t->getTitleColour());
        EXPECT_TRUE(near(c.colour, inkColour(snapshot(*t))));
    }
}

TEST_F(Titles, ATitleChangeOfTheWatchedPatcherRepaints)
{
    View &view = newView();
    t_object *p = patcher();
    ASSERT_NE(nullptr, p);
    view->patcher = p;
    ToolbarTitleComponent *t = title(view, "Watched");
    ASSERT_NE(nullptr, t);
    auto *x = reinterpret_cast<toolbartitle *>(t->getItemObject());
    EXPECT_EQ(p, x->watched);
    ASSERT_TRUE(activeWindow());
    ASSERT_TRUE(gui_wait::waitFor([&] { return view->focusAsked > 0; }));  // painted once
    flushMessages();
    const int before = view->focusAsked;
    object_attr_setsym(p, gensym("title"), gensym("Renamed"));
    EXPECT_TRUE(gui_wait::waitFor([&] { return view->focusAsked > before; }));
    frame.reset();  // the control detached: a later change reaches nobody
    object_attr_setsym(p, gensym("title"), gensym("Again"));
}

}  // namespace toolbarcontrol_title_test
}  // namespace
