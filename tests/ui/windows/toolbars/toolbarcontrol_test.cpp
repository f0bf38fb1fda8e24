// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolbar controls on a real display: the classes start-up registers, how an item makes,
   places, sizes and deletes its control (a recording probe class), controls shorter than the
   default minimum, items whose control has no class or no component, the component base's
   value, colours and enabled look, the hit test, and the hover look a control hands to its
   item. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "patcher/document/jpatcher_initclasses_internal.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_status_fixture.h"

namespace {
namespace toolbarcontrol_test {

using namespace toolbarcontrol_fixture;

// What the probe class was asked and when its parts went.
struct ProbeLog {
    PatcherToolbarItemComponent *item = nullptr;
    jcontrol *control = nullptr;
    // Not owned: the pointer dangles once the frame is gone, so tests compare or use it only
    // before they reset the frame.
    juce::Component *made = nullptr;
    // Deletions in the order they happened. The test compares the whole list, so an extra entry
    // fails it as surely as a wrong order.
    std::vector<std::string> events;
};

// The class callbacks get no test object to write to, so they and the tests meet in this one log,
// which SetUp empties.
ProbeLog &probeLog()
{
    static ProbeLog log;
    return log;
}

// Adds nothing to the shared base, so both test classes use it as their object struct.
struct Probe {
    t_toolbarcontrol base;
};

// Derives from plain juce::Component and not from ToolbarControlComponent; the hit test below
// relies on that to get a control component that is no target.
class ProbeComponent : public juce::Component {
public:
    ~ProbeComponent() override { probeLog().events.push_back("component deleted"); }
};

// Null until registerProbes has run. It is both the class probe_new allocates from and the mark
// that registration is done.
t_class *probe_class = nullptr;

// Makes the object only. The component stays null here because it is made in a separate step, by
// probe_createcomponent.
void *probe_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    probeLog().item = item;
    probeLog().control = control;
    auto *x = static_cast<Probe *>(object_alloc(probe_class));
    x->base.item = item;
    x->base.control = control;
    x->base.component = nullptr;
    return x;
}

void probe_free(Probe *) noexcept
{
    probeLog().events.push_back("object freed");
}

// The component travels through toolbarcontrol_setcomponent and out, not through the return value,
// which is null even on success. The log keeps what setcomponent returned, so the test can check
// that the item holds that same component.
void *probe_createcomponent(Probe *x, juce::Component **out) noexcept
{
    probeLog().made = toolbarcontrol_setcomponent(&x->base, new ProbeComponent, out);
    return nullptr;
}

// A class that answers "createcomponent" without making one.
void *null_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept;
t_class *null_class = nullptr;
int nulls_freed = 0;

// Writes nothing to probeLog: this control shares toolbar 0 with the probe, and an entry from here
// could replace the item and control that the probe's test compares.
void *null_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = static_cast<Probe *>(object_alloc(null_class));
    x->base.item = item;
    x->base.control = control;
    x->base.component = nullptr;
    return x;
}

// Leaves out untouched as well as returning null, so the item has no component to show although
// its object exists.
void *null_createcomponent(Probe *, juce::Component **) noexcept
{
    return nullptr;
}

void null_free(Probe *) noexcept
{
    ++nulls_freed;
}

void registerProbes()
{
    // Registered classes outlast a single test while SetUp runs before each one. The two classes
    // are registered together, so testing one pointer covers both.
    if (probe_class) return;
    probe_class = class_new("zp_tc_probeclass", as_method(probe_new), as_method(probe_free),
                            sizeof(Probe), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(probe_class, as_method(probe_createcomponent), "createcomponent");
    class_register(gensym("nobox"), probe_class);
    null_class = class_new("zp_tc_nullclass", as_method(null_new), as_method(null_free),
                           sizeof(Probe), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(null_class, as_method(null_createcomponent), "createcomponent");
    class_register(gensym("nobox"), null_class);
}

class Controls : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Returning from the base SetUp does not end this one, so it has to stop by itself when
        // there is no toolkit.
        if (!toolkit) return;
        registerProbes();
        // Frames of earlier tests log their deletions as they go, so the log and the counter start
        // afresh; the classes must be registered before a test frames a view.
        probeLog() = ProbeLog();
        nulls_freed = 0;
    }
};

TEST(ToolbarControlClasses, StartUpRegistersThemOnceWithoutABoxName)
{
    const char *names[] = {"toolbartitle", "toolbarsearchbar", "viewzoommenu", "wexotargetmenu",
                           "unibrowser"};
    std::vector<t_class *> before;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        t_class *c = class_getifloaded(gensym("nobox"), gensym(name));
        EXPECT_NE(nullptr, c);
        EXPECT_EQ(nullptr, class_getifloaded(gensym("box"), gensym(name)));
        before.push_back(c);
    }
    jpatcher_initclasses();  // a second time: nothing new
    // Identity is what counts: a different pointer under the same name would mean the second call
    // had replaced the class.
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(before[i], class_getifloaded(gensym("nobox"), gensym(names[i]))) << names[i];
}

TEST_F(Controls, AnItemMakesItsControlPlacesItInFrontAndDeletesItBeforeTheObject)
{
    View &view = newView();
    make(view);
    PatcherToolbarItemComponent *probe = item(0, "zp_tc_probe");
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(probe, probeLog().item);
    EXPECT_EQ(jcontrol_lookup(gensym("zp_tc_probe")), probeLog().control);
    ASSERT_NE(nullptr, probeLog().made);
    EXPECT_EQ(probeLog().made, probe->getControlComponent());
    EXPECT_EQ(probe, probeLog().made->getParentComponent());
    EXPECT_TRUE(probeLog().made->isVisible());
    // JUCE paints children in order, so the last child is the one in front.
    EXPECT_EQ(probeLog().made, probe->getChildComponent(probe->getNumChildComponents() - 1));
    probe->setBounds(10, 0, 77, 34);
    // The control's bounds are in the item's coordinates: an item at x = 10 and 77 by 34 gives a
    // control at 0, 0 of 77 by 34.
    EXPECT_EQ(probe->getLocalBounds(), probeLog().made->getBounds());

    // Deletes the items too, so probe and the logged pointers must not be followed after this. The
    // component has to go first because a control component can refer to its object.
    frame.reset();
    EXPECT_EQ(std::vector<std::string>({"component deleted", "object freed"}), probeLog().events);
}

TEST_F(Controls, AnItemTakesItsLengthsFromItsControl)
{
    View &view = newView();
    make(view);
    struct Case {
        int edge;
        const char *name;
        int preferred, minimum, maximum;
    };
    // The maximum equals the preferred length in each row: a control may shrink to its minimum but
    // not grow past its own length.
    const Case cases[] = {
        {0, "zp_tc_probe", 120, 100, 120},  // no "minlength": 100
        {1, "zp_tc_zoom", 90, 70, 90},
        {1, "zp_tc_title", 220, 100, 220},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PatcherToolbarItemComponent *found = item(c.edge, c.name);
        ASSERT_NE(nullptr, found);
        int p = 0, mn = 0, mx = 0;
        // Asks for a horizontal bar 34 thick; the three lengths come back through the reference
        // arguments.
        EXPECT_TRUE(found->getToolbarItemSizes(34, false, p, mn, mx));
        EXPECT_EQ(c.preferred, p);
        EXPECT_EQ(c.minimum, mn);
        EXPECT_EQ(c.maximum, mx);
    }
}

class ShortControls : public toolbarcontrol_status_fixture::StatusTest {};

// The state controls are 40 long and give no "minlength": the default minimum, 100, is above
// what they may grow to.
TEST_F(ShortControls, AControlShorterThanTheDefaultMinimumKeepsItsLength)
{
    View &view = servedView();
    framed(view);
    for (const char *name : {"zp_st_power", "zp_st_meter", "zp_st_transport", "zp_st_calendar"}) {
        SCOPED_TRACE(name);
        PatcherToolbarItemComponent *found = item(toolbarcontrol_status_fixture::top, name);
        ASSERT_NE(nullptr, found);
        int p = 0, mn = 0, mx = 0;
        EXPECT_TRUE(found->getToolbarItemSizes(34, false, p, mn, mx));
        EXPECT_EQ(40, p);
        // The maximum wins over the default minimum: 100 is cut to 40, so minimum, preferred and
        // maximum all agree.
        EXPECT_EQ(40, mn);
        EXPECT_EQ(40, mx);
        EXPECT_EQ(40, found->getWidth());
    }
}

TEST_F(Controls, AControlWithoutClassOrComponentLeavesItsItemEmptyAndSaysNothing)
{
    View &view = newView();
    // Has to exist before the frame is made, since a complaint about a control would be printed
    // while the items are built.
    ConsoleCapture console;
    make(view);
    // Two different ways to end up empty: the first control's class cannot be found, the second's
    // makes an object but no component.
    for (const char *name : {"zp_tc_missing", "zp_tc_null"}) {
        SCOPED_TRACE(name);
        PatcherToolbarItemComponent *found = item(0, name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(nullptr, found->getControlComponent());
        EXPECT_EQ(0, found->getNumChildComponents());
    }
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    frame.reset();
    EXPECT_EQ(1, nulls_freed);  // the object that made nothing still goes with its item
}

TEST_F(Controls, SetValueClampsToItsRange)
{
    // Storing and clamping a value needs nothing behind the component, so all three pointers can
    // be null.
    ToolbarControlComponent c(nullptr, nullptr, nullptr);
    EXPECT_EQ(0, c.getValue());
    struct Case {
        int given, stored;
    };
    for (const Case k : {Case{200, 127}, Case{-5, 0}, Case{64, 64}, Case{127, 127}, Case{0, 0}}) {
        SCOPED_TRACE(k.given);
        c.setValue(k.given);
        EXPECT_EQ(k.stored, c.getValue());
    }
}

TEST_F(Controls, ThemeColoursPackByTheirRule)
{
    // 1.0, 0.5, 0.25 and alpha 0.5: 255, 127, 63 and 127.
    EXPECT_EQ(0x7FFF7F3Fu, toolbarcontrol_colour("zp_tc_half"));
    // Packed as alpha, red, green, blue from the top byte: 250, 200, 0 with alpha 255 gives FF FA
    // C8 00. Fractions are scaled by 255 and cut, not rounded: 0.5 is 127.5 and becomes 127.
    EXPECT_EQ(0xFFFAC800u, toolbarcontrol_colour("toolbar_enabled_on"));
    EXPECT_EQ(0u, toolbarcontrol_colour("zp_tc_no_such_colour"));
}

TEST_F(Controls, TheEnabledLookNeedsAnActiveWindowAndAnEnabledControl)
{
    View &view = newView();
    make(view);
    auto *title = control<ToolbarTitleComponent>(1, "zp_tc_title");
    ASSERT_NE(nullptr, title);
    const uint32_t on = toolbarcontrol_colour("toolbar_enabled_on");
    const uint32_t off = toolbarcontrol_colour("toolbar_enabled_off");
    const uint32_t inactive = toolbarcontrol_colour("toolbar_disabled_inactive");
    struct Look {
        uint32_t on, off, disabled, background;
    };
    // Reads the colours afresh at each call, so the same control can be compared before and after
    // its state changes.
    auto look = [&] {
        Look l{};
        title->getEnabledColours(l.on, l.off);
        l.disabled = title->getDisabledColour();
        l.background = title->getBackgroundColour();
        return l;
    };
    // No window at all: the inactive colours.
    Look l = look();
    EXPECT_FALSE(title->hasEnabledLook());
    EXPECT_EQ(inactive, l.on);
    EXPECT_EQ(inactive, l.off);
    EXPECT_EQ(inactive, l.disabled);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_background_inactive"), l.background);

    ASSERT_TRUE(activeWindow());
    EXPECT_TRUE(title->isEnabled());
    l = look();
    EXPECT_TRUE(title->hasEnabledLook());
    EXPECT_EQ(on, l.on);
    EXPECT_EQ(off, l.off);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_disabled_active"), l.disabled);
    EXPECT_EQ(toolbarcontrol_colour("toolbar_background_active"), l.background);

    // A disabled control in an active window looks disabled too.
    item(1, "zp_tc_title")->setEnabled(false);
    // The item was disabled, not the control: a JUCE component counts as disabled when its parent
    // is.
    EXPECT_FALSE(title->isEnabled());
    l = look();
    EXPECT_FALSE(title->hasEnabledLook());
    EXPECT_EQ(inactive, l.on);
    EXPECT_EQ(inactive, l.off);

    // Another window coming to the front disables the items, and with them their controls.
    item(1, "zp_tc_title")->setEnabled(true);
    // The item is enabled again first, so the disabled state checked below can come only from the
    // window change.
    juce::DocumentWindow other("other", juce::Colours::black, 0);
    other.setUsingNativeTitleBar(false);
    other.setBounds(700, 500, 100, 100);
    other.setVisible(true);
    other.toFront(true);
    // The window manager moves activation in its own time, so the test waits for it before asking
    // the toolbar to update its items.
    ASSERT_TRUE(gui_wait::waitFor([&] { return !window->isActiveWindow(); }));
    frame->getToolbar(1)->updateItemStates();
    EXPECT_FALSE(title->isEnabled());
    l = look();
    EXPECT_FALSE(title->hasEnabledLook());
    EXPECT_EQ(inactive, l.on);
    EXPECT_EQ(inactive, l.off);
}

TEST_F(Controls, OnlyControlsAndMenuItemsAreControlTargets)
{
    View &view = newView();
    make(view);
    struct Case {
        const char *what;
        const juce::Component *component;
        bool target;
    };
    // Being inside an item is not enough, as the probe's component shows. For a control the target
    // is the inner component and not its item, while a menu item is a target itself.
    const Case cases[] = {
        {"title control", item(1, "zp_tc_title")->getControlComponent(), true},
        {"zoom control", item(1, "zp_tc_zoom")->getControlComponent(), true},
        {"menu item", item(0, "zp_tc_menu"), true},
        {"command item", item(0, "zp_tc_cmd"), false},
        {"control's item", item(1, "zp_tc_title"), false},
        {"probe's plain component", item(0, "zp_tc_probe")->getControlComponent(), false},
        {"the frame", frame.get(), false},
        {"nothing", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.target, isToolbarControlTarget(c.component));
    }
}

TEST_F(Controls, TheItemShowsItsHoverLookWhileThePointerIsOverItsControl)
{
    View &view = newView();
    make(view);
    ASSERT_TRUE(activeWindow());
    PatcherToolbarItemComponent *zoomItem = item(1, "zp_tc_zoom");
    juce::Component *zoom = zoomItem->getControlComponent();
    ASSERT_NE(nullptr, zoom);
    juce::ComponentPeer *peer = window->getPeer();
    ASSERT_NE(nullptr, peer);
    // Goes through the window's peer with no button held, so JUCE finds the component under the
    // point and sends the enter and exit events itself.
    auto moveTo = [&](juce::Point<int> windowPoint) {
        gui_events::send_mouse(*peer, windowPoint.toFloat(), {},
                               juce::MouseInputSource::defaultPressure,
                               juce::Time::currentTimeMillis());
    };
    const juce::Point<int> centre = window->getLocalPoint(zoom, zoom->getLocalBounds().getCentre());
    moveTo(centre);
    EXPECT_EQ(juce::Button::buttonOver, zoomItem->getState());
    moveTo(window->getLocalPoint(frame.get(), juce::Point<int>(350, 200)));
    EXPECT_EQ(juce::Button::buttonNormal, zoomItem->getState());
}

TEST_F(Controls, AMenuPressClearsTheHoverLookBeforeThePopupOpens)
{
    View &view = newView();
    make(view);
    ASSERT_TRUE(activeWindow());
    PatcherToolbarItemComponent *zoomItem = item(1, "zp_tc_zoom");
    auto *zoom = dynamic_cast<ToolbarMenuComponent *>(zoomItem->getControlComponent());
    ASSERT_NE(nullptr, zoom);
    zoom->mouseEnter(mouseEventOn(*zoom));
    ASSERT_EQ(juce::Button::buttonOver, zoomItem->getState());
    // Starts at -1, which is no button state, so the last check also fails if the callback never
    // ran.
    auto stateWhileOpen = std::make_shared<int>(-1);
    // Queued before the press because mouseDown does not return while the popup is open. The
    // callback runs from the popup's message loop, notes the item's state, and then closes the
    // menu with Escape so that mouseDown can return.
    juce::MessageManager::callAsync([stateWhileOpen, zoomItem] {
        gui_wait::waitFor([] { return menu_window() != nullptr; });
        *stateWhileOpen = zoomItem->getState();
        press(menu_window(), juce::KeyPress::escapeKey);
    });
    {
        HangGuard guard;
        zoom->mouseDown(mouseEventOn(*zoom));
    }
    EXPECT_EQ(juce::Button::buttonNormal, *stateWhileOpen);
}

}  // namespace toolbarcontrol_test
}  // namespace
