// SPDX-License-Identifier: GPL-3.0-or-later
/* The views' process-wide pieces: the set-up before the class registers (with the drawing
   layer's copy of the sans-serif name), its undoing at quit (with the cached SVG drawings), the
   settings the application object sets by message, the cached theme colours and the event hook's
   contexts; the tooltip window lives no longer than its toolkit. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <string>

#include "app/shell/quit_hooks.h"
#include "graphics/colors/colorregistry_internal.h"
#include "graphics/fonts/systemfontname.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "ui/patcherview/setup/view_setup.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/widgets/ZolTooltipWindow.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_fileformat.h"
#include "zol_jcolor.h"
#include "zol_jsvg.h"
#include "zol_object.h"
#include "zol_path.h"

namespace {
namespace view_setup_test {

void tell_application(const char *message, long n)
{
    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, app);
    t_atom a;
    atom_setlong(&a, n);
    typedmess(app, gensym(message), 1, &a);
}

TEST(ViewSettings, MaxDeferredPaintRectsIsPostedAndKept)
{
    for (long n : {0L, 25L, 3L}) {
        ConsoleCapture console;
        tell_application("setmaxdeferredpaintrects", n);
        EXPECT_EQ(1u, console.count("Max of " + std::to_string(n) +
                                    " paint rectangles will be deferred"))
            << console.joined();
        EXPECT_EQ(n, patcherview_getmaxdeferredpaintrects());
    }
}

TEST(ViewSettings, FontFallbackIsOnForAnyNonZero)
{
    const struct {
        long n;
        int32_t stored;
    } cases[] = {{0, 0}, {5, 1}, {0, 0}, {-1, 1}, {1, 1}};
    for (const auto &c : cases) {
        tell_application("enablefontfallback", c.n);
        EXPECT_EQ(c.stored, patcherview_getfontfallback()) << c.n;
    }
}

TEST(ViewSettings, CachedColoursTakeAlphaScaledAndKeepTheLastWhenMissing)
{
    const struct {
        double rgba[4];
        uint32_t argb;
    } cases[] = {
        {{1.0, 0.5, 0.0, 1.0}, 0xFFFF7F00u},
        {{0.2, 0.4, 0.6, 0.5}, 0x7F336699u},
        {{0.0, 0.0, 1.0, 0.999}, 0xFF0000FFu},
        {{0.1, 0.1, 0.1, 0.0}, 0x00191919u},
        {{0.3, 0.3, 0.3, -0.5}, 0x004C4C4Cu},
    };
    for (const auto &c : cases) {
        jcolor_define(gensym("zolwindow_posttext"), c.rgba, nullptr, 0, nullptr, nullptr);
        jcolor_define(gensym("toolbar_background_active"), c.rgba, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(c.argb, consoleTextColourARGB());
        EXPECT_EQ(c.argb, toolbarBackgroundColourARGB());
    }
    jcolor_clear();
    EXPECT_EQ(cases[4].argb, consoleTextColourARGB());
    EXPECT_EQ(cases[4].argb, toolbarBackgroundColourARGB());
    jcolor_reset();
}

TEST(ViewSetup, MakesTheLookAndFeelTooltipsAndTheHookThenQuitUndoesThem)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    for (int round = 0; round < 2; ++round) {
        // From a clean slate: the toolkit may have been shut down and started again since.
        patcherview_ui_quit();
        jgraphics_copysystemfontname("Stale");
        patcherview_setup();
        // The drawing layer holds the name the toolkit was given.
        EXPECT_STREQ("Tahoma", jgraphics_systemfontname());
        ASSERT_NE(nullptr, patcherview_lookandfeel());
        EXPECT_EQ(juce::String("Tahoma"), patcherview_lookandfeel()->getSansSerifName());
        EXPECT_EQ(static_cast<juce::LookAndFeel *>(patcherview_lookandfeel()),
                  &juce::LookAndFeel::getDefaultLookAndFeel());
        EXPECT_NE(nullptr, patcherview_tooltipwindow());
        EXPECT_NE(nullptr, patcherview_eventhook());
        EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());

        patcherview_ui_quit();
        EXPECT_EQ(nullptr, patcherview_tooltipwindow());
        EXPECT_EQ(nullptr, patcherview_eventhook());
        EXPECT_EQ(nullptr, patcherview_lookandfeel());
        EXPECT_EQ(nullptr, juce::MessageManager::getInstanceWithoutCreating());
        // With the hook gone, dispatching opens no context.
        t_eventcontext *before = eventcontext_get();
        eventcontext_dispatchbegin(0, nullptr);
        EXPECT_EQ(before, eventcontext_get());
        eventcontext_dispatchend();
        patcherview_setup();  // as start-up left it
    }
}

TEST(ViewSetup, TheTipWindowGoesWithTheToolkitAndTheNextViewMakesAnother)
{
    patcherview_setup();
    juce::Component::SafePointer<juce::Component> tips(patcherview_tooltipwindow());
    ASSERT_NE(nullptr, tips.getComponent());
    {
        // No other scoped toolkit runs in this program, so this one's end shuts it down.
        juce::ScopedJuceInitialiser_GUI toolkit;
    }
    ASSERT_EQ(nullptr, juce::MessageManager::getInstanceWithoutCreating());
    EXPECT_EQ(nullptr, tips.getComponent()) << "the tip window outlived its toolkit";
    EXPECT_EQ(nullptr, patcherview_tooltipwindow());
    patcherview_setup();  // as making a view does
    EXPECT_NE(nullptr, patcherview_tooltipwindow());
}

// A drawing of the given size, the file's whole content.
void write_svg(const std::string &file, int width, int height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << w
                        << R"(" height=")" << h << R"("><rect x="0" y="0" width=")" << w
                        << R"(" height=")" << h << R"(" fill="#0000ff"/></svg>)";
}

double width_of(t_jsvg *svg)
{
    double w = -1, h = -1;
    jsvg_get_size(svg, &w, &h);
    return w;
}

TEST(ViewSetup, QuitFreesTheCachedDrawingsOnce)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
    TempFolder folder;
    const int16_t default_path = path_getdefault();
    path_setdefault_plain(id_of(folder.path()));
    static int made = 0;  // a name no earlier run of this program has cached
    const std::string name = "quit-icon-" + std::to_string(++made) + ".svg";
    t_symbol *key = gensym(name.c_str());

    patcherview_ui_quit();
    patcherview_setup();
    write_svg(folder.at(name), 12, 12);
    t_jsvg *first = nullptr;
    jsvg_load_cached(key, &first);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(12, width_of(first));
    write_svg(folder.at(name), 21, 21);
    t_jsvg *cached = nullptr;
    jsvg_load_cached(key, &cached);
    EXPECT_EQ(first, cached);

    patcherview_ui_quit();
    patcherview_setup();  // drawings are made while the toolkit runs
    // Emptied: the name is read from its file again.
    t_jsvg *reread = nullptr;
    jsvg_load_cached(key, &reread);
    ASSERT_NE(nullptr, reread);
    EXPECT_EQ(21, width_of(reread));
    // The cache's own quit step after it frees only what came since (a drawing freed twice
    // would stop the sanitized program).
    quit_hooks.jsvg_cache_free();
    quit_hooks.jsvg_cache_free();

    path_setdefault_plain(default_path);
}

TEST(EventHook, EachEventTypeOpensItsContextAndTheEndRestoresThePrevious)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    patcherview_setup();
    const struct {
        int kind;
        int32_t variant;
    } cases[] = {{0, 512}, {1, 768}, {2, 256}, {3, 770}, {4, 771}, {5, 0}, {6, 0}};
    t_object *window = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("drawercontroller"), 0, nullptr));
    ASSERT_NE(nullptr, window);
    int peer = 0, otherpeer = 0;
    patcherview_seteventcontextparam(&peer, window);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        t_eventcontext *before = eventcontext_get();
        eventcontext_dispatchbegin(c.kind, &peer);
        t_eventcontext *now = eventcontext_get();
        ASSERT_NE(nullptr, now);
        EXPECT_NE(before, now);
        EXPECT_EQ(ZOL_EVENT_UI, now->kind);
        EXPECT_EQ(c.variant, now->variant);
        EXPECT_EQ(window, now->data);
        // Nested: an event from a peer with no window carries none.
        eventcontext_dispatchbegin(1, &otherpeer);
        EXPECT_EQ(nullptr, eventcontext_get()->data);
        eventcontext_dispatchend();
        EXPECT_EQ(now, eventcontext_get());
        eventcontext_dispatchend();
        EXPECT_EQ(before, eventcontext_get());
    }
    patcherview_seteventcontextparam(&peer, nullptr);
    eventcontext_dispatchbegin(0, &peer);
    EXPECT_EQ(nullptr, eventcontext_get()->data);
    eventcontext_dispatchend();
    object_free(window);
}

}  // namespace view_setup_test
}  // namespace
