// SPDX-License-Identifier: GPL-3.0-or-later
/* What a framed view paints over toolbar item icons, read back from the pixels of an image
   it paints into: the console badge by the console bytes and the drawer's state, the package
   badge, the export package's progress bars from the owner, and the plug-in scan's progress
   with the caption it lends the plug-in browser command. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_updates.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/test_class.h"
#include "toolbar_interface.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_translation.h"

namespace {
namespace patcherview_overlays_test {

constexpr int side = 40;  // the item's width and height

// The badge's middle, and a place on the progress bar that is filled above 37 percent.
const juce::Point<int> badge_middle(30, 10);
const juce::Point<int> bar_point(16, 31);

// The image starts fully transparent, so whatever has alpha afterwards was painted by the overlay.
juce::Image paint(t_object *view, const char *command, t_ptr_int flag = 1)
{
    juce::Image image(juce::Image::ARGB, side, side, true);
    {
        // The inner block ends the Graphics object before the image is handed back, so drawing is
        // finished when pixels are read.
        juce::Graphics g(image);
        // An untyped call: the flag and the sizes are widened to pointer size so that each
        // argument has the width the method reads.
        object_method(view, gensym("paintovericon"), gensym(command),
                      reinterpret_cast<void *>(flag), nullptr, &g,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(side)),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(side)));
    }
    return image;
}

juce::uint32 badge_at(const juce::Image &image)
{
    return image.getPixelAt(badge_middle.x, badge_middle.y).getARGB();
}

int marked(const juce::Image &image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) n += image.getPixelAt(x, y).getAlpha() > 0;
    return n;
}

// The bar: 0 nothing there, 1 the empty bar, 2 filled.
int bar_at(const juce::Image &image)
{
    const int alpha = image.getPixelAt(bar_point.x, bar_point.y).getAlpha();
    if (alpha == 0) return 0;
    // The empty bar's alpha is 0xcc, or 204, so the line is drawn at 214: more is filled, and 1 to
    // 214 is the empty bar. The margin of 10 absorbs rounding in the blending.
    return alpha > juce::Colour(0xcc87ceebu).getAlpha() + 10 ? 2 : 1;
}

juce::Colour opaque(double r, double g, double b)
{
    return juce::Colour::fromFloatRGBA(float(r), float(g), float(b), 1.0f);
}

// The object bound to "zol" during a scan: its progress and the caption for it.
struct Scanner {
    t_object ob;
    // Set by the test before each painting: 0 and above is progress, -1 means no scan.
    t_ptr_int percent;
};

void *scanner_progress(Scanner *x) noexcept
{
    return reinterpret_cast<void *>(x->percent);
}

void *scanner_tooltip(Scanner *x) noexcept
{
    // gensym keeps its own copy of the text, so the temporary string may go. At 40 the caption is
    // "Scanning 40".
    return gensym(("Scanning " + std::to_string(x->percent)).c_str());
}

t_class *scanner_class()
{
    static t_class *c = test_class_new("zpv_scanner", sizeof(Scanner), [](t_class *k) {
        class_addcodemethod(k, as_method(scanner_progress), "vstscan_getprogress");
        class_addcodemethod(k, as_method(scanner_tooltip), "vstscan_gettooltip");
    });
    return c;
}

class Overlays : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // Comes before everything else because the rest needs a display. A reason in text skips
        // the test, null lets it go on.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        ASSERT_TRUE(toolbar_interface::load());
        // Pure red, blue and green, so a single pixel tells which of the colours was used.
        define("toolbar_badge", badge);
        define("toolbar_enabled_off", off);
        define("toolbar_enabled_on", on);
        define("toolbar_background_active", opaque(0.1, 0.1, 0.1));
    }
    void TearDown() override
    {
        // TearDown runs after a skip as well. Without a toolkit the base SetUp never ran, so its
        // TearDown is left out too.
        if (!toolkit) return;
        // Opening and closing the drawer may leave animations running on components that are about
        // to be freed.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        // The view goes before its owner, since it refers to the owner while it lives.
        if (view) object_free(view);
        if (owner) object_free(owner);
        // The update count is global and would otherwise show a badge in later tests.
        packages_setupdatesavailable(0);
        PatcherTest::TearDown();
    }
    static void define(const char *name, juce::Colour c)
    {
        const double rgba[4] = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 1.0};
        jcolor_define(gensym(name), rgba, nullptr, 0, nullptr, nullptr);
    }
    // A view in a window of its own, with its frame and drawer; the owner when given.
    PatcherView *make(recording_owner::Owner *by = nullptr)
    {
        // Both are kept in the fixture, so TearDown frees them even when a check below fails.
        owner = by;
        view = jpatcher_newview(patcher(), owner ? &owner->ob : nullptr);
        auto *x = reinterpret_cast<PatcherView *>(view);
        // One null answers for any missing part, so callers need a single assertion before using
        // the frame, drawer or window.
        if (!x || !x->patcherframe || !x->drawercontroller || !x->window) return nullptr;
        // The console badge is painted only for a window that can grow, so that is the starting
        // state.
        object_attr_setlong(x->window, gensym("hasgrow"), 1);
        return x;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    const juce::Colour badge = opaque(1, 0, 0), off = opaque(0, 0, 1), on = opaque(0, 1, 0);
    juce::Component drawerContent;
    t_object *view = nullptr;
    recording_owner::Owner *owner = nullptr;
};

TEST_F(Overlays, TheConsoleBadgeShowsNewMessagesWhileTheDrawerHidesTheConsole)
{
    enum Drawer { closed, showingConsole, showingOther };
    struct Case {
        const char *name;
        char messages, errors;
        Drawer drawer;
        bool grows;
        t_ptr_int flag;
        const juce::Colour *want;  // the badge's colour, null: nothing painted
    };
    // Messages decide whether there is a badge and errors only choose its colour: 1 and 1 gives
    // red, 1 and 0 blue, while 0 and 1 paints nothing.
    const Case cases[] = {
        {"new errors", 1, 1, closed, true, 1, &badge},
        {"new messages only", 1, 0, closed, true, 1, &off},
        {"no new messages", 0, 1, closed, true, 1, nullptr},
        {"the drawer shows the console", 1, 1, showingConsole, true, 1, nullptr},
        {"the drawer shows another tab", 1, 0, showingOther, true, 1, &off},
        {"a window that cannot grow has no drawer", 1, 1, closed, false, 1, nullptr},
        {"flag 0", 1, 1, closed, true, 0, nullptr},
    };
    PatcherView *x = make();
    ASSERT_NE(nullptr, x);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        x->newmessages = c.messages;
        x->newerrors = c.errors;
        object_attr_setlong(x->window, gensym("hasgrow"), c.grows ? 1 : 0);
        if (c.drawer != closed) {
            x->patcherframe->openDrawer(&drawerContent);
            // The name is translated the way the interface does it, so the row holds in whatever
            // language is loaded.
            object_attr_setsym(x->drawercontroller, gensym("activeviewname"),
                               symbol_tr(gensym(c.drawer == showingConsole ? "Zol" : "Inspector")));
        }
        const juce::Image image = paint(view, "openzolwindowsidebar", c.flag);
        if (c.want) {
            EXPECT_EQ(c.want->getARGB(), badge_at(image));
        } else {
            EXPECT_EQ(0, marked(image));
        }
        // All rows share one view, so the drawer is closed and its name cleared or the next row
        // would inherit them.
        x->patcherframe->closeDrawer();
        object_attr_setsym(x->drawercontroller, gensym("activeviewname"), gensym(""));
    }
}

TEST_F(Overlays, PackageBadgeAndCommandsWithoutOverlays)
{
    struct Case {
        const char *command;
        int32_t updates;
        const juce::Colour *want;
    };
    const Case cases[] = {
        {"packagemanager", 1, &on},
        {"packagemanager", 0, nullptr},
        {"omnibrowser", 1, nullptr},
        {"zpv_nosuchcommand", 1, nullptr},
    };
    PatcherView *x = make();
    ASSERT_NE(nullptr, x);
    // Secures the last row's premise, that no command has this name.
    ASSERT_EQ(nullptr, jcommand_lookup(gensym("zpv_nosuchcommand")));
    // Console messages are pending throughout, so a badge painted for the wrong command would show
    // up.
    x->newmessages = x->newerrors = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " updates " + std::to_string(c.updates));
        packages_setupdatesavailable(c.updates);
        const juce::Image image = paint(view, c.command);
        if (c.want) {
            EXPECT_EQ(c.want->getARGB(), badge_at(image));
        } else {
            EXPECT_EQ(0, marked(image));
        }
    }
}

TEST_F(Overlays, ExportProgressComesFromTheOwner)
{
    struct Case {
        const char *name;
        const char *command;
        bool hooks;
        t_ptr_int remote, status;  // the owner's percentages
        int bar;                   // see bar_at
    };
    // The two percentages differ in the rows with hooks, so reading the wrong one changes the
    // result: remote 75 with status 10 must fill the bar. 0 is a running job with an empty bar,
    // and -1 paints nothing.
    const Case cases[] = {
        {"remote build at 75", "wexoremotebuild", true, 75, 10, 2},
        {"remote build at 25", "wexoremotebuild", true, 25, 90, 1},
        {"remote build at 0", "wexoremotebuild", true, 0, 90, 1},
        {"remote build not running", "wexoremotebuild", true, -1, 90, 0},
        {"status at 75", "wexostatus", true, 10, 75, 2},
        {"status at 25", "wexostatus", true, 90, 25, 1},
        {"status not running", "wexostatus", true, 90, -1, 0},
        {"an owner without the hooks", "wexoremotebuild", false, 75, 75, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The method names are fixed when the owner is made, so each row needs a new owner and
        // view. The old view is freed before its owner.
        if (view) object_free(view);
        view = nullptr;
        if (owner) object_free(owner);
        // The hookless owner gets its answers below as well, but has no method to give them
        // through, so 75 must not appear.
        recording_owner::Owner *by = recording_owner::make(
            c.hooks ? std::vector<std::string>{"getremotetargetpercent", "getstatuspercent"}
                    : std::vector<std::string>{"getcomponent"});
        by->answer("getremotetargetpercent", c.remote);
        by->answer("getstatuspercent", c.status);
        ASSERT_NE(nullptr, make(by));
        const juce::Image image = paint(view, c.command);
        EXPECT_EQ(c.bar, bar_at(image));
        if (c.bar == 0) { EXPECT_EQ(0, marked(image)); }
    }
}

TEST_F(Overlays, APluginScanLendsItsCaptionAndGivesTheOldOneBack)
{
    ASSERT_NE(nullptr, make());
    t_jcommand *command = jcommand_lookup(gensym("browser_plugin"));
    ASSERT_NE(nullptr, command);
    t_symbol *before = command->caption;
    ASSERT_EQ(gensym("Plug-ins"), before);
    auto *scanner = static_cast<Scanner *>(object_alloc(scanner_class()));
    // The painting finds the scan through the object bound to this symbol. The previous binding is
    // saved because the symbol is shared by the whole program.
    t_object *bound = gensym("zol")->s_thing;
    gensym("zol")->s_thing = &scanner->ob;
    struct Step {
        t_ptr_int percent;
        const char *caption;
        int bar;
    };
    // In order: a scan runs to its end, then one that starts at 0 and is cut short.
    const Step steps[] = {
        {40, "Scanning 40", 2}, {60, "Scanning 60", 2}, {99, "Plug-ins", 0},
        {-1, "Plug-ins", 0},    {0, "Scanning 0", 1},   {98, "Scanning 98", 2},
        {-1, "Plug-ins", 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.percent);
        scanner->percent = s.percent;
        const juce::Image image = paint(view, "browser_plugin");
        EXPECT_EQ(gensym(s.caption), command->caption);
        EXPECT_EQ(s.bar, bar_at(image));
        if (s.bar == 0) { EXPECT_EQ(0, marked(image)); }
    }
    // The binding is restored before the scanner is freed, so the symbol never points at a freed
    // object. The caption is put back too in case a step failed.
    gensym("zol")->s_thing = bound;
    command->caption = before;
    object_free(scanner);
}

}  // namespace patcherview_overlays_test
}  // namespace
