// SPDX-License-Identifier: GPL-3.0-or-later
/* The windows the Help menu opens, on the display: the About window and a "Web Page" window as
   the receiver's "about" and "openweb" make them. Their boxes are placeholders until their
   classes exist, so the pictures show hatched frames where boxes are, and nothing of the hidden
   message box. With ZOL_HELPWINDOWS_SCREENSHOT_FILE set, both windows as they paint themselves
   are written side by side to that PNG file. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cstdlib>

#include "support/gui/wait_for.h"
#include "tests/ui/windows/window_owner.h"

#include "app/shell/sysabout_internal.h"
#include "support/class_standin.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace helpwindows_test {

t_object *web_patcher = nullptr;  // the patcher the last web view box was made in

void *webview_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0) web_patcher = static_cast<t_object *>(atom_getobj(&av[0]));
    return nullptr;  // a placeholder stands in
}

juce::Component *canvas_of(t_object *patcher)
{
    t_object *view = patcher ? static_cast<t_object *>(object_method(
                                   patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})))
                             : nullptr;
    if (!view) return nullptr;
    return static_cast<juce::Component *>(object_method(view, gensym("patchercomponent")));
}

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels within the rectangle that are not the colour: what is drawn over a background.
int count_unlike(const juce::Image &image, juce::Colour colour, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near(image.getPixelAt(x, y), colour, 24) ? 0 : 1;
    return n;
}

class HelpWindows : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();  // as a windowed run's start-up makes it
    }
    void TearDown() override
    {
        if (t_object *patcher = sysabout_patcher()) object_free(patcher);
        if (web_patcher) object_free(web_patcher);
        web_patcher = nullptr;
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    ClassStandIn webview{"box", "jweb", as_method(webview_new), ZOL_ARG_GIMME};
};

TEST_F(HelpWindows, AboutAndWebPageWindowsOnTheDisplay)
{
    t_object *zol = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, zol);
    object_method_typed(zol, gensym("about"), 0, nullptr, nullptr);
    t_atom address;
    atom_setsym(&address, gensym("https://example.org/start.html"));
    object_method_typed(zol, gensym("openweb"), 1, &address, nullptr);
    t_object *about = sysabout_patcher();
    ASSERT_NE(nullptr, about);
    ASSERT_NE(nullptr, web_patcher);
    juce::Component *about_canvas = canvas_of(about);
    juce::Component *web_canvas = canvas_of(web_patcher);
    ASSERT_NE(nullptr, about_canvas);
    ASSERT_NE(nullptr, web_canvas);
    ASSERT_TRUE(gui_wait::waitFor(
        [&] { return about_canvas->isShowing() && web_canvas->isShowing(); }));

    juce::Component *web_window = web_canvas->getTopLevelComponent();
    EXPECT_EQ("Web Page", web_window->getName());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 492, 444),
              about_canvas->getLocalBounds().withSize(492, 444).getIntersection(
                  about_canvas->getLocalBounds()));
    EXPECT_GE(web_canvas->getWidth(), 600);

    juce::Image about_picture = about_canvas->createComponentSnapshot(about_canvas->getLocalBounds());
    juce::Image web_picture = web_canvas->createComponentSnapshot(web_canvas->getLocalBounds());
    const juce::Colour about_ground = about_picture.getPixelAt(about_picture.getWidth() - 2,
                                                               about_picture.getHeight() - 2);
    // Named places: the version line (17, 0, 220, 12) and the support button (240, 0, 227, 20)
    // are drawn over the picture behind them; the hidden message box leaves its area as the
    // picture alone draws it, the same as a place of the picture beside it.
    EXPECT_GT(count_unlike(about_picture, about_ground, {17, 0, 220, 12}), 40);
    EXPECT_GT(count_unlike(about_picture, about_ground, {240, 0, 227, 20}), 40);
    const int hidden_box = count_unlike(about_picture, about_ground, {321, 250, 140, 12});
    const int beside = count_unlike(about_picture, about_ground, {321, 290, 140, 12});
    EXPECT_NEAR(hidden_box, beside, 40);
    // The web view fills the page: drawn at its middle.
    const juce::Colour white = juce::Colours::white;
    EXPECT_GT(count_unlike(web_picture, white, {280, 330, 40, 40}), 0);

    const char *file = std::getenv("ZOL_HELPWINDOWS_SCREENSHOT_FILE");
    if (!file) return;
    juce::Image both(juce::Image::ARGB, about_picture.getWidth() + 20 + web_picture.getWidth(),
                     std::max(about_picture.getHeight(), web_picture.getHeight()), true);
    both.clear(both.getBounds(), juce::Colours::darkgrey);
    // Pixel by pixel: a drawing context made here would count its objects in this program's own
    // copy of the toolkit's leak counters.
    for (int y = 0; y < about_picture.getHeight(); ++y)
        for (int x = 0; x < about_picture.getWidth(); ++x)
            both.setPixelAt(x, y, about_picture.getPixelAt(x, y));
    for (int y = 0; y < web_picture.getHeight(); ++y)
        for (int x = 0; x < web_picture.getWidth(); ++x)
            both.setPixelAt(about_picture.getWidth() + 20 + x, y, web_picture.getPixelAt(x, y));
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(both, stream));
}

}  // namespace helpwindows_test
