// SPDX-License-Identifier: GPL-3.0-or-later
/* The views' process-wide pieces: the set-up before the class registers, its undoing at quit,
   the settings the application object sets by message, the cached theme colours and the event
   hook's contexts. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "graphics/colorregistry_internal.h"
#include "kernel/object/method_cast.h"
#include "support/console_capture.h"
#include "ui/patcherview/eventcontext_hook.h"
#include "ui/patcherview/view_setup.h"
#include "ui/widgets/ZolLookAndFeel.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_jcolor.h"
#include "zol_object.h"

namespace {
namespace view_setup_test {

// Checks the state that patcher views share across the process, by changing it from outside and
// reading it back through its getters. Settings travel as one-integer messages to the object bound
// to the symbol "zol", colours through the colour table, and event contexts through begin and end
// calls that must pair up. Because this state outlives a test, the tests put back what they change
// where it matters: the colour table is reset, set-up is run again after a quit, and a peer's
// window is unbound before it is freed.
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
    // The last value is lower than the one before, so a setting that only ever grew would fail.
    // Each round has its own capture, so the count of 1 belongs to that round's message alone.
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
    // Zero comes again after 5, which shows the setting can be turned off. The stored value is 1
    // for 5 and for -1 alike, not the number sent.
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
    // The expected bytes are the channels times 255 with halves going down: 0.5 gives 127.5 and so
    // 0x7F, 0.1 gives 25.5 and so 0x19. An alpha of 0.999 gives 254.745, which goes up to 0xFF,
    // and a negative alpha ends at 0.
    for (const auto &c : cases) {
        jcolor_define(gensym("zolwindow_posttext"), c.rgba, nullptr, 0, nullptr, nullptr);
        jcolor_define(gensym("toolbar_background_active"), c.rgba, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(c.argb, consoleTextColourARGB());
        EXPECT_EQ(c.argb, toolbarBackgroundColourARGB());
    }
    // With the table empty neither colour can be found, so both getters must answer what they last
    // read, the fifth case.
    jcolor_clear();
    EXPECT_EQ(cases[4].argb, consoleTextColourARGB());
    EXPECT_EQ(cases[4].argb, toolbarBackgroundColourARGB());
    jcolor_reset();
}

TEST(ViewSetup, MakesTheLookAndFeelTooltipsAndTheHookThenQuitUndoesThem)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // The second round shows that set-up works again after a quit, with nothing left over from the
    // first.
    for (int round = 0; round < 2; ++round) {
        // From a clean slate: the toolkit may have been shut down and started again since.
        patcherview_ui_quit();
        patcherview_setup();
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
    // Only the addresses of these integers matter: they serve as keys that tell one peer from
    // another.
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
        // Contexts nest, so ending the inner one brings back the very same outer context, compared
        // by pointer. Each begin needs its own end, or the next round would start from the wrong
        // context.
        EXPECT_EQ(now, eventcontext_get());
        eventcontext_dispatchend();
        EXPECT_EQ(before, eventcontext_get());
    }
    // Unbinding comes before the window is freed, so no later event from this peer can carry a
    // dead pointer. The dispatch that follows shows that the peer now has no window.
    patcherview_seteventcontextparam(&peer, nullptr);
    eventcontext_dispatchbegin(0, &peer);
    EXPECT_EQ(nullptr, eventcontext_get()->data);
    eventcontext_dispatchend();
    object_free(window);
}

}  // namespace view_setup_test
}  // namespace
