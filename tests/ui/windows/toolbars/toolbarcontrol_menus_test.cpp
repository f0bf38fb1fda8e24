// SPDX-License-Identifier: GPL-3.0-or-later
/* The zoom and export-target menu controls on a real display. Zoom: the view's factor as a
   percentage, ticked only when listed exactly, a choice set on the object associated with the
   window, and the view's later changes followed. Export target: "no export target" and the
   owner's targets, fetched once and kept, retried while they cannot be had; the selection
   follows "remotetarget"; a choice tells the owner; an owner change rebinds; without owner
   "setitem" warns. Both menus, once freed, hear nothing of what they attached to. The export
   package's patcher object is a recording double of class "wexopatcher". */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cstdio>

#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"
#include "zol_atom.h"
#include "zol_linklist.h"

namespace {
namespace toolbarcontrol_menus_test {

using namespace toolbarcontrol_fixture;

// A target the double hands out: its name first after the header.
t_class *target_class()
{
    // The function-local static makes the class on the first call, and later calls return the same
    // one. Instances have exactly the size of a wexotarget, so the name written by
    // export_gettargets lands where the menu's own code reads it.
    static t_class *c = test_class_new("zp_tc_target", sizeof(wexotarget));
    return c;
}

// A target that says its name when asked and keeps other data first.
struct NamedTarget {
    // The member after the header is a decoy. A menu that read a name from that place, as it may
    // with a wexotarget, would list "not the name" and fail the comparison of texts.
    t_object ob;
    const char *other;  // not the name
    t_symbol *name;
};
void *named_target_getname(NamedTarget *x) noexcept
{
    return x->name;
}
t_class *named_target_class()
{
    // Answering "getname" is what sets this class apart from the plain target class, which is made
    // without any methods.
    static t_class *c = test_class_new("zp_tc_namedtarget", sizeof(NamedTarget), [](t_class *k) {
        class_addmethod(k, as_method(named_target_getname), "getname", ZOL_ARG_NOTHING, 0);
    });
    return c;
}

struct ExportPatcher {
    t_object ob;
    t_symbol *remotetarget;
    std::vector<std::string> *names;  // handed out; null: the list cannot be had
    int asked;                        // "gettargets" calls
    std::vector<std::string> *heard;  // "wexoremote" names
    bool named;                       // targets that answer "getname"
};

// Both outcomes return null, so a caller can tell success only by whether its list pointer was
// filled in. On failure that pointer is left as it was.
void *export_gettargets(ExportPatcher *x, t_linklist **out) noexcept
{
    // Counted before the early return, so that failed requests count too; the test of targets that
    // cannot be had relies on this.
    ++x->asked;
    if (!x->names || !out) return nullptr;
    // A new list with new targets is built on each call and handed over through the out pointer.
    // The double keeps no reference to it.
    t_linklist *list = linklist_new();
    for (const std::string &name : *x->names) {
        if (x->named) {
            // object_alloc runs no C++ constructor, so the fields the menu may read are filled in
            // by hand before the target joins the list.
            auto *target = static_cast<NamedTarget *>(object_alloc(named_target_class()));
            target->other = "not the name";
            target->name = gensym(name.c_str());
            linklist_append(list, target);
            continue;
        }
        auto *target = static_cast<wexotarget *>(object_alloc(target_class()));
        target->name = gensym(name.c_str())->s_name;  // symbols live as long as the process
        linklist_append(list, target);
    }
    *out = list;
    return nullptr;
}

// Records the names in the order they arrive, so a test can check both what was sent and that
// nothing else was.
void *export_remote(ExportPatcher *x, t_symbol *name) noexcept
{
    x->heard->push_back(name->s_name);
    return nullptr;
}

// Named as the export package's class is: the menu binds only to that class.
t_class *export_class(bool real)
{
    // One setup serves both classes, so they differ in name alone. An object of the second class
    // that stays unbound was therefore turned down for its class, not for a method or attribute it
    // lacks.
    auto setup = [](t_class *k) {
        class_addcodemethod(k, as_method(export_gettargets), "gettargets");
        class_addmethod(k, as_method(export_remote), "wexoremote", ZOL_ARG_SYM, 0);
        class_addattr(k, attr_offset_new("remotetarget", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(ExportPatcher, remotetarget)));
    };
    // The first call makes both classes, whichever one it asks for; the argument only selects
    // which is returned.
    static t_class *const wexo = test_class_new("wexopatcher", sizeof(ExportPatcher), setup);
    static t_class *const other = test_class_new("zp_tc_notwexo", sizeof(ExportPatcher), setup);
    return real ? wexo : other;
}

struct Exporter : Made<ExportPatcher> {
    // The vector is pointed to, not copied: it must outlive the uses of this object, and a change
    // to it or to the pointer shows at the next "gettargets". Null stands for a list that cannot
    // be had.
    explicit Exporter(std::vector<std::string> *targets, bool real = true)
        : Made(export_class(real))
    {
        x->remotetarget = gensym("");
        x->names = targets;
        x->asked = 0;
        // The object points into this wrapper's own member, so an Exporter must stay where it was
        // built; a copy would still record into the first one.
        x->heard = &heard;
        x->named = false;
    }
    std::vector<std::string> heard;
};

// Frees the frame with its controls while the registry names any client freed still attached:
// whether it named the object.
bool freedStillAttached(std::unique_ptr<PatcherFrameComponent> &frame, t_object *object)
{
    // The address is put into text before anything is freed. Afterwards only this text is used,
    // never the pointer, which may by then be dangling.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void *>(object));
    // The capture has to be in place before the frame goes, because the message is written while
    // the controls are being freed.
    ConsoleCapture console;
    const int32_t was = registry_getdebug();
    // The debug setting is shared by the whole registry, so it is raised just around the reset and
    // then put back for the tests that follow.
    registry_setdebug(1);
    frame.reset();
    registry_setdebug(was);
    const std::string said = console.joined();
    // The address is part of the text searched for, so a message about some other object does not
    // count.
    return said.find(std::string("object ") + address + " was freed but was still attached") !=
           std::string::npos;
}

std::vector<std::string> texts(const BasicMenu &menu)
{
    std::vector<std::string> out;
    for (const BasicMenu::Entry &e : menu.items) out.push_back(e.text);
    return out;
}

class Zoom : public ControlTest {
protected:
    // Builds the frame on first use, so a test sets the view's starting factor before calling
    // this. Tests that open the popup pass true and get null if the window cannot be made active.
    ToolbarViewZoomMenuComponent *zoomOf(View &view, bool shown = false)
    {
        if (!frame) make(view);
        if (shown && !activeWindow()) return nullptr;
        return control<ToolbarViewZoomMenuComponent>(1, "zp_tc_zoom");
    }
};

TEST_F(Zoom, ShowsTheViewsFactorAndTicksOnlyAnExactEntry)
{
    View &view = newView();
    // Stored straight into the field, since no menu exists yet to be told; the menu has to pick it
    // up when it is made.
    view->zoomfactor = 1.1;
    ToolbarViewZoomMenuComponent *zoom = zoomOf(view);
    ASSERT_NE(nullptr, zoom);
    EXPECT_EQ("110%", zoom->getShownText());
    EXPECT_EQ(-1, zoom->selectedIndex);
    struct Case {
        double factor;
        const char *text;
        int index;
    };
    // Text and tick are decided separately: 0.999 rounds to "100%" yet ticks nothing, while 1.0
    // gives the same text and ticks index 3, the fourth of 25, 50, 75, 100. Likewise 0.333 shows
    // "33%" with no tick.
    const Case cases[] = {{0.999, "100%", -1}, {1.0, "100%", 3}, {2.0, "200%", 6},
                          {0.25, "25%", 0},    {0.333, "33%", -1}, {1.1, "110%", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        // Set through the attribute, not the field: a plain store would tell no one, and the menu
        // would keep its old text.
        object_attr_setfloat(view.object(), gensym("zoomfactor"), c.factor);
        EXPECT_EQ(c.text, zoom->getShownText());
        EXPECT_EQ(c.index, zoom->selectedIndex);
    }
}

TEST_F(Zoom, ThePopupListsTheFactorsAndTicksNothingForAnUnlistedOne)
{
    View &view = newView();
    view->zoomfactor = 1.1;
    ToolbarViewZoomMenuComponent *zoom = zoomOf(view, true);
    ASSERT_NE(nullptr, zoom);
    // Nine steps are enough to hear all nine entries, and Escape then closes the popup without
    // choosing.
    std::vector<Heard> heard = walkPopup([zoom] { zoom->mouseDown(mouseEventOn(*zoom)); }, 9,
                                         juce::KeyPress::escapeKey);
    std::vector<std::string> shown;
    int ticks = 0;
    for (const Heard &h : heard) {
        shown.push_back(h.text);
        ticks += h.ticked;
    }
    EXPECT_EQ(std::vector<std::string>({"25%", "50%", "75%", "100%", "125%", "150%", "200%",
                                        "300%", "400%"}),
              shown);
    EXPECT_EQ(0, ticks);

    object_attr_setfloat(view.object(), gensym("zoomfactor"), 1.0);
    // Four steps reach "100%", the fourth entry. The size is asserted first because index 3 is
    // read next.
    heard = walkPopup([zoom] { zoom->mouseDown(mouseEventOn(*zoom)); }, 4,
                      juce::KeyPress::escapeKey);
    ASSERT_EQ(4u, heard.size());
    EXPECT_EQ("100%", heard[3].text);
    EXPECT_EQ(1, heard[3].ticked);
}

TEST_F(Zoom, AChoiceSetsTheFactorOnTheObjectAssociatedWithTheWindow)
{
    View &view = newView();
    View &associated = newView();
    ToolbarViewZoomMenuComponent *zoom = zoomOf(view, true);
    ASSERT_NE(nullptr, zoom);
    object_register(gensym("nobox"), symbol_unique(), associated.object());  // as views are
    // From here the watched view and the window's associated object differ, so the test can tell
    // which of them a choice changes.
    windowObject->assoc = associated.object();
    // The seventh entry is "200%", hence the factor of 2.0 expected below.
    walkPopup([zoom] { zoom->mouseDown(mouseEventOn(*zoom)); }, 7, juce::KeyPress::returnKey);
    EXPECT_DOUBLE_EQ(2.0, associated->zoomfactor);
    EXPECT_DOUBLE_EQ(1.0, view->zoomfactor);  // not the view the menu watches
    EXPECT_EQ("200%", zoom->getShownText());
    // The menu now hears the associated object's factor too.
    object_attr_setfloat(associated.object(), gensym("zoomfactor"), 3.0);
    EXPECT_EQ("300%", zoom->getShownText());
}

TEST_F(Zoom, AnotherActiveWindowWithTheSameCurrentViewKeepsTheMenuOnIt)
{
    View &view = newView();
    view->zoomfactor = 1.5;
    ToolbarViewZoomMenuComponent *zoom = zoomOf(view);
    ASSERT_NE(nullptr, zoom);
    auto *x = reinterpret_cast<viewzoommenu *>(zoom->getItemObject());
    // The window was not made active before, so this is a real change of the attribute. The view
    // is the same one, and the menu must neither drop it nor lose its text.
    object_attr_setobj(&app->ob, gensym("activewindow"), &windowObject->ob);
    EXPECT_EQ(view.object(), x->view);
    EXPECT_EQ("150%", zoom->getShownText());
    object_attr_setobj(&app->ob, gensym("activewindow"), nullptr);  // no window: ignored
    EXPECT_EQ(view.object(), x->view);
}

TEST_F(Zoom, AFreedMenuIsDetachedFromItsViewAndTheApplication)
{
    View &view = newView();
    ToolbarViewZoomMenuComponent *zoom = zoomOf(view);
    ASSERT_NE(nullptr, zoom);
    // The object's address is taken before the call frees the frame; after this line the zoom
    // pointer dangles and is not used again.
    EXPECT_FALSE(freedStillAttached(frame, zoom->getItemObject()));
    // Under the address checker a notification reaching the freed menu fails here.
    object_attr_setfloat(view.object(), gensym("zoomfactor"), 3.0);
    object_attr_setobj(&app->ob, gensym("activewindow"), &windowObject->ob);
    object_attr_setobj(&app->ob, gensym("activewindow"), nullptr);
}

class Export : public ControlTest {
protected:
    // The menu binds to the view's owner as it is made, so the tests set the owner before calling
    // this.
    ToolbarWexoTargetMenuComponent *exportOf(View &view)
    {
        if (!frame) make(view);
        return control<ToolbarWexoTargetMenuComponent>(1, "zp_tc_export");
    }
    static wexotargetmenu *objectOf(ToolbarWexoTargetMenuComponent *c)
    {
        return reinterpret_cast<wexotargetmenu *>(c->getItemObject());
    }
    static void paint(ToolbarWexoTargetMenuComponent *c)
    {
        // A component without a size has nothing to draw, and painting is what makes the menu
        // fetch its targets.
        c->setSize(150, 34);
        snapshot(*c);
    }
};

TEST_F(Export, EntriesAreNoTargetThenTheOwnersTargetsFromTheFirstPaint)
{
    std::vector<std::string> targets = {"Desktop", "Web"};
    Exporter owner(&targets);
    View &view = newView();
    view->owner = owner.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    // Binding and fetching are separate steps: the owner is already bound here, but it is not
    // asked for its targets until the first paint.
    EXPECT_TRUE(menu->items.empty());
    EXPECT_EQ(owner.object(), objectOf(menu)->exportPatcher);
    paint(menu);
    EXPECT_EQ(std::vector<std::string>({"no export target", "Desktop", "Web"}), texts(*menu));
    std::vector<double> values;
    for (const BasicMenu::Entry &e : menu->items) values.push_back(e.value);
    // An entry's value is its position counted from one, whereas selectedIndex counts from zero.
    EXPECT_EQ(std::vector<double>({1, 2, 3}), values);
    EXPECT_EQ(0, menu->selectedIndex);
    paint(menu);
    object_method(menu->getItemObject(), gensym("targetlist"), nullptr);
    EXPECT_EQ(1, owner->asked);  // fetched once
}

TEST_F(Export, TheSelectionFollowsRemoteTarget)
{
    std::vector<std::string> targets = {"Desktop", "Web"};
    Exporter owner(&targets);
    View &view = newView();
    view->owner = owner.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    paint(menu);
    struct Case {
        const char *remote;
        int index;
    };
    // "Phone" is not among the targets and comes after "Desktop" on purpose: index 0 then proves a
    // fall back to "no export target", since keeping the last match would leave 1.
    for (const Case c : {Case{"Web", 2}, Case{"Desktop", 1}, Case{"Phone", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.remote);
        object_attr_setsym(owner.object(), gensym("remotetarget"), gensym(c.remote));
        EXPECT_EQ(c.index, menu->selectedIndex);
    }
}

// A target that answers "getname" is asked for its name, whatever it keeps first.
TEST_F(Export, TargetsThatSayTheirNameAreAskedForIt)
{
    std::vector<std::string> targets = {"Desktop", "Web"};
    Exporter owner(&targets);
    // Must come before the first paint, as the kind of target is settled when the list is built,
    // and the list is fetched once.
    owner->named = true;
    View &view = newView();
    view->owner = owner.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    paint(menu);
    EXPECT_EQ(std::vector<std::string>({"no export target", "Desktop", "Web"}), texts(*menu));
    object_attr_setsym(owner.object(), gensym("remotetarget"), gensym("Web"));
    EXPECT_EQ(2, menu->selectedIndex);
}

TEST_F(Export, AChoiceTellsTheOwnerTheEntrysText)
{
    std::vector<std::string> targets = {"Desktop", "Web"};
    Exporter owner(&targets);
    View &view = newView();
    view->owner = owner.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    paint(menu);
    // Three steps reach "Web", since "no export target" holds the first place. The second walk
    // takes that first entry, whose text is sent like any other name.
    walkPopup([menu] { menu->mouseDown(mouseEventOn(*menu)); }, 3, juce::KeyPress::returnKey);
    walkPopup([menu] { menu->mouseDown(mouseEventOn(*menu)); }, 1, juce::KeyPress::returnKey);
    EXPECT_EQ(std::vector<std::string>({"Web", "no export target"}), owner.heard);
}

TEST_F(Export, SetItemWithoutOwnerWarns)
{
    View &view = newView();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    // Opened after the menu is built, so that only what "setitem" itself prints is searched.
    ConsoleCapture console;
    object_method(menu->getItemObject(), gensym("setitem"), "Web");
    const std::string lines = console.joined();
    EXPECT_NE(std::string::npos, lines.find("method wexoremote called on invalid object")) << lines;
}

TEST_F(Export, AnOwnerChangeRebindsButTheTargetsStay)
{
    std::vector<std::string> first = {"Desktop", "Web"}, second = {"Phone"};
    // The impostor hands out targets just as the second owner does, but its class has the other
    // name.
    Exporter one(&first), two(&second), impostor(&second, false);
    View &view = newView();
    view->owner = one.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    paint(menu);
    struct Case {
        const char *what;
        t_object *owner;
        t_object *bound;
    };
    // The cases run in order on one menu. Ending with the first owner shows that binding works
    // again after two changes that left the menu unbound, and sets up the selection check below.
    const Case cases[] = {{"another export patcher", two.object(), two.object()},
                          {"an object of another class", impostor.object(), nullptr},
                          {"none", nullptr, nullptr},
                          {"the first again", one.object(), one.object()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        object_attr_setobj(view.object(), gensym("owner"), c.owner);
        EXPECT_EQ(c.bound, objectOf(menu)->exportPatcher);
        paint(menu);
        EXPECT_EQ(std::vector<std::string>({"no export target", "Desktop", "Web"}), texts(*menu));
    }
    // The single request dates from the paint before the loop. Neither the second owner nor the
    // return to the first causes another.
    EXPECT_EQ(1, one->asked);
    EXPECT_EQ(0, two->asked);
    // The bound owner's remote target still selects among the kept targets.
    object_attr_setsym(one.object(), gensym("remotetarget"), gensym("Web"));
    EXPECT_EQ(2, menu->selectedIndex);
}

TEST_F(Export, TargetsThatCannotBeHadLeaveTheMenuEmptyAndAreAskedAgainAtEachPaint)
{
    // With null for the names, "gettargets" counts the request and hands back no list.
    Exporter owner(nullptr);
    View &view = newView();
    view->owner = owner.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    paint(menu);
    paint(menu);
    EXPECT_TRUE(menu->items.empty());
    EXPECT_EQ("", menu->getShownText());
    // One request for each of the two paints: a failed fetch is not remembered as an empty list.
    EXPECT_EQ(2, owner->asked);
    // An empty menu opens an empty popup and chooses nothing.
    walkPopup([menu] { menu->mouseDown(mouseEventOn(*menu)); }, 0, juce::KeyPress::escapeKey);
    EXPECT_TRUE(owner.heard.empty());
    std::vector<std::string> targets = {"Late"};
    // The list can be had from now on, so the next paint makes the third request and fills the
    // menu.
    owner->names = &targets;
    paint(menu);
    EXPECT_EQ(std::vector<std::string>({"no export target", "Late"}), texts(*menu));
    EXPECT_EQ(3, owner->asked);
}

TEST_F(Export, AFreedMenuIsDetachedFromItsViewOwnerAndTheApplication)
{
    std::vector<std::string> targets = {"Desktop"};
    Exporter owner(&targets);
    View &view = newView();
    view->owner = owner.object();
    ToolbarWexoTargetMenuComponent *menu = exportOf(view);
    ASSERT_NE(nullptr, menu);
    // Painting first means the menu is freed with its targets already fetched, not merely bound.
    paint(menu);
    EXPECT_FALSE(freedStillAttached(frame, menu->getItemObject()));
    // Under the address checker a notification reaching the freed menu fails here.
    object_attr_setsym(owner.object(), gensym("remotetarget"), gensym("Desktop"));
    // With the line before and the two after, each source the menu listened to changes once more:
    // the owner, the view and the application.
    object_attr_setobj(view.object(), gensym("owner"), nullptr);
    object_attr_setobj(&app->ob, gensym("activewindow"), &windowObject->ob);
    object_attr_setobj(&app->ob, gensym("activewindow"), nullptr);
}

}  // namespace toolbarcontrol_menus_test
}  // namespace
