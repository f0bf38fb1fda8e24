// SPDX-License-Identifier: GPL-3.0-or-later
/* The window object on a real display: made only with an owner object, its document
   attributes are the owner's, its messages show, hide, place and stack its window, it
   follows its command target and lets go of an owner or target that is freed. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/attr_room.h"
#include "support/console_capture.h"
#include "tests/ui/windows/window_owner.h"
#include "zol_geometry.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace jwind_test {

using namespace window_owner;
using Lines = std::vector<std::string>;

// Each test makes an Owner, has open(owner) build a window for it, then sends messages or sets
// attributes on the window and reads the result at the other end: in the owner, in the
// ZolTopLevelWindow that component_of(w) returns, or in the application object bound to the symbol
// "zol". Settings are followed both ways, from window to owner and back through the owner's
// notifications. Frame and windowrect are filled in before open where a test depends on them.
// Several tests free the owner or the command target early and keep using the window, to see that
// it dropped its pointer.
class WindowObject : public WindowTest {};

// Three argument lists that carry no object must give a null window; then a proper one is asked
// for its links. A fresh window answers the owner to both "getowner" and "getassoc", because its
// command target starts out as the owner.
TEST_F(WindowObject, MadeOnlyWithAnOwnerObject)
{
    Owner owner;
    t_atom word;
    atom_setsym(&word, gensym("owner"));
    t_atom number;
    atom_setlong(&number, 3);
    struct Case {
        const char *name;
        int32_t ac;
        t_atom *av;
    };
    const Case cases[] = {{"no argument", 0, nullptr},
                          {"a symbol", 1, &word},
                          {"a number", 1, &number}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("jwind"), c.ac, c.av));
    }
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(owner.object(), object_method(w, gensym("getowner")));
    EXPECT_EQ(owner.object(), object_method(w, gensym("getassoc")));
    EXPECT_EQ(w, object_method(w, gensym("getwind")));
    EXPECT_EQ(owner.object(), object_attr_getobj(w, gensym("assoc")));
    EXPECT_EQ(1, object_attr_getlong(w, gensym("userwantsmenu")));
    // Nothing holds a fresh window, so the count starts at 0. SmallAnswersAndCounts builds on this
    // start when it adds up its messages.
    EXPECT_EQ(0, object_attr_getlong(w, gensym("refcount")));
    EXPECT_EQ(1, jwind_canfullscreen());
    // Registered under a name of its own; made hidden, on the desktop.
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&name_space, &name, w));
    EXPECT_EQ(gensym("nobox"), name_space);
    ZolTopLevelWindow *c = component_of(w);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(c, object_attr_getobj(w, gensym("component")));
    for (const char *name : {"component", "assoc", "commandtarget", "hasclose", "floating"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1, attr_count_in_room(w, name));  // one atom in lent room, counted
    }
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(c->isOnDesktop());
    EXPECT_NE(nullptr, object_method(w, gensym("getsyswind")));
    // "getcomponentpeer" answers through the pointer it is given and not by its return value.
    // Starting from null, an unanswered message would leave null here and fail against the peer of
    // a window that is on the desktop.
    juce::ComponentPeer *peer = nullptr;
    object_method(w, gensym("getcomponentpeer"), &peer);
    EXPECT_EQ(c->getPeer(), peer);
    // A second set-up changes nothing.
    jwind_initclass();
    // The window was made before the second call, so its class must still be the one found by
    // name. A class registered anew would show up as a different pointer.
    EXPECT_EQ(class_findbyname(gensym("nobox"), gensym("jwind")), object_class(w));
}

// Every row runs in both directions: the value is set on the window and read from the owner, then
// its opposite is set on the owner and read from the window. For {"dirty", 0} the owner must read
// 0 and afterwards the window must read 1 - 0 = 1. The values have to be 0 or 1 for this to work.
TEST_F(WindowObject, DocumentAttributesAreTheOwners)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    struct Case {
        const char *attribute;
        t_atom_long value;
    };
    const Case cases[] = {{"hashorizscroll", 1}, {"hasvertscroll", 1}, {"visible", 1},
                          {"dirty", 1},          {"listwindow", 1},    {"dirty", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        object_attr_setlong(w, gensym(c.attribute), c.value);
        EXPECT_EQ(c.value, object_attr_getlong(owner.object(), gensym(c.attribute)));
        object_attr_setlong(owner.object(), gensym(c.attribute), 1 - c.value);
        EXPECT_EQ(1 - c.value, object_attr_getlong(w, gensym(c.attribute)));
    }
    // The last row ended by writing 1 into the owner's "dirty", so it is put back to 0 before
    // title and path are looked at.
    object_attr_setlong(owner.object(), gensym("dirty"), 0);
    object_attr_setsym(w, gensym("title"), gensym("Mixer"));
    EXPECT_EQ(gensym("Mixer"), object_attr_getsym(owner.object(), gensym("title")));
    EXPECT_EQ(juce::String("Mixer"), component_of(w)->getName());
    // The field is written directly, with no notification. The window must therefore fetch the
    // path from its owner when asked; a copy kept in the window would still hold the old one.
    owner->filepath = gensym("/tmp/mixer.zolpat");
    EXPECT_EQ(gensym("/tmp/mixer.zolpat"), object_attr_getsym(w, gensym("filepath")));
    EXPECT_FALSE(object_attr_usercanset(w, gensym("filepath")));
    EXPECT_FALSE(object_attr_usercanset(w, gensym("assoc")));
}

// The owner is alive for the first half, where too few values are refused, and freed for the
// second, where the same window has nobody left to pass its document attributes to.
TEST_F(WindowObject, WithoutOwnerItsProxiesAndShortGeometryAnswerAnError)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    t_atom values[4];
    // All four atoms hold usable numbers, so a refusal is due to the count alone. The size of 2
    // that is accepted after the loop uses the same atoms.
    for (t_atom &a : values) atom_setfloat(&a, 80.0);
    struct Case {
        const char *attribute;
        int32_t count;
    };
    const Case shortSets[] = {{"size", 1}, {"size", 0}, {"rect", 3}, {"rect", 0}};
    for (const Case &c : shortSets) {
        SCOPED_TRACE(std::string(c.attribute) + " of " + std::to_string(c.count));
        EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(w, gensym(c.attribute), c.count, values));
    }
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(w, gensym("size"), 2, values));
    // The size is that of the content. Bottom right minus top left gives (80, 80) wherever the
    // window stands on the screen.
    EXPECT_EQ(juce::Point<int>(80, 80), contentOf(w).getBottomRight() - contentOf(w).getPosition());
    owner.free();
    EXPECT_EQ(nullptr, object_method(w, gensym("getowner")));
    EXPECT_EQ(nullptr, object_method(w, gensym("getassoc")));
    for (const char *proxy : {"hashorizscroll", "hasvertscroll", "visible", "title", "dirty",
                              "listwindow", "filepath"}) {
        SCOPED_TRACE(proxy);
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getvalueof(w, gensym(proxy), &ac, &av));
        // av started as null, so there is something to free only when the call handed out memory
        // in spite of its error.
        if (av) sysmem_freeptr(av);
        // Attributes closed to the user, such as "filepath", are asked for their value but not
        // set.
        if (object_attr_usercanset(w, gensym(proxy))) {
            EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(w, gensym(proxy), 1, values));
        }
    }
    // Nothing reaches the freed owner: these must not touch it.
    object_method(w, gensym("vis"));
    object_method(w, gensym("updatecomponent"));
    script(w, "size 1 2 300 400");
    script(w, "exec");
    object_method(w, gensym("invis"));
}

TEST_F(WindowObject, VisShowsTheOwnersFrameUnownedAndInvisTakesItAway)
{
    // A local component. Were the window to delete it as content of its own, its destructor would
    // run a second time at the end of the test.
    juce::Component frame;
    Owner owner;
    owner->frame = &frame;
    owner->windowrect[2] = 320;
    owner->windowrect[3] = 240;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    object_method(w, gensym("vis"));
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(&frame, c->getContentComponent());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 320, 240), frame.getBounds());
    // The frame lies at (0, 0) in its window, so the sum is the window's own screen position: the
    // content starts right at the component's corner.
    EXPECT_EQ(c->getScreenPosition() + frame.getPosition(), contentOf(w).getPosition());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 320, 240), frame.getBounds());

    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, app);
    struct Case {
        const char *name;
        bool thisActive;
    };
    const Case cases[] = {{"the active window", true}, {"another window active", false}};
    // A second window is needed so that "activewindow" can name something other than w. The
    // "invis" of w must clear the attribute when it names w and leave it alone when it names the
    // other.
    Owner other;
    t_object *elsewhere = open(other);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Shown again in each round, since the "invis" of the round before took the frame out of
        // the window.
        object_method(w, gensym("vis"));
        // The attribute is written directly, so the round does not depend on which window the
        // display happens to activate.
        object_attr_setobj(app, gensym("activewindow"), k.thisActive ? w : elsewhere);
        object_method(w, gensym("invis"));
        EXPECT_FALSE(c->isVisible());
        EXPECT_EQ(nullptr, c->getContentComponent());
        EXPECT_EQ(k.thisActive ? nullptr : elsewhere,
                  object_attr_getobj(app, gensym("activewindow")));
    }
    object_attr_setvalueof(app, gensym("activewindow"), 0, nullptr);
    frame.setName("still here");  // the window did not delete it
    // Unlike "vis", this message puts the owner's frame back as content and leaves the window
    // hidden.
    object_method(w, gensym("updatecomponent"));
    EXPECT_EQ(&frame, c->getContentComponent());
    EXPECT_FALSE(c->isVisible());
}

TEST_F(WindowObject, GeometryMessagesMoveTheContent)
{
    Owner owner;
    owner->windowrect[0] = 200;
    owner->windowrect[1] = 150;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    double rect[4] = {310.4, 220.6, 240.0, 130.0};
    // The rectangle is x, y, width and height of the content. Positions are rounded to the nearest
    // pixel: 310.4 becomes 310 and 220.6 becomes 221.
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(w, gensym("setrect"), rect)));
    EXPECT_EQ(juce::Rectangle<int>(310, 221, 240, 130), contentOf(w));
    double size[2] = {0, 0};
    object_attr_getdouble_array(w, gensym("size"), 2, size);
    EXPECT_EQ(240.0, size[0]);
    EXPECT_EQ(130.0, size[1]);
    // Screen and window coordinates, both ways.
    double cx = 0, cy = 0;
    // The content starts at (310, 221), so the screen point (320, 231) is (10, 10) in the window.
    // Whole numbers go in as pointer-sized arguments and the results come back as doubles.
    object_method(w, gensym("screentocanvas"), reinterpret_cast<void *>(320),
                  reinterpret_cast<void *>(231), &cx, &cy);
    EXPECT_EQ(10.0, cx);
    EXPECT_EQ(10.0, cy);
    t_pt point = {20.4, 30.6};
    int32_t sx = 0, sy = 0;
    // The other way ends in whole pixels: 310 + 20.4 = 330.4 gives 330, and 221 + 30.6 = 251.6
    // gives 252. Cutting off the fraction would give 251.
    object_method(w, gensym("canvastoscreen"), &point, &sx, &sy);
    EXPECT_EQ(330, sx);
    EXPECT_EQ(252, sy);
    // Onto the main screen: 100 right of and below display 0's work area, size kept.
    object_method(w, gensym("movetomainscreen"));
    juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().displays[0].userArea;
    EXPECT_EQ(juce::Rectangle<int>(area.getX() + 100, area.getY() + 100, 240, 130), contentOf(w));
    // Always on top, staying where it is.
    juce::Rectangle<int> before = c->getBounds();
    object_method(w, gensym("topmost"), reinterpret_cast<void *>(1));
    EXPECT_TRUE(c->isAlwaysOnTop());
    EXPECT_EQ(before, c->getBounds());
    object_method(w, gensym("topmost"), nullptr);
    EXPECT_FALSE(c->isAlwaysOnTop());
    EXPECT_EQ(before, c->getBounds());
}

// Setting and getting "zoomed" are not a pair. A set maximises the component or restores it, while
// a get still answers 0 for a maximised window, so code must not expect to read back what it
// wrote.
TEST_F(WindowObject, ZoomedReadsFullScreenNotMaximised)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    object_attr_setlong(w, gensym("zoomed"), 1);
    EXPECT_TRUE(c->isFullScreen());  // maximised
    EXPECT_EQ(0, object_attr_getlong(w, gensym("zoomed")));
    object_attr_setlong(w, gensym("zoomed"), 0);
    EXPECT_FALSE(c->isFullScreen());
}

TEST_F(WindowObject, SmallAnswersAndCounts)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    struct Case {
        const char *message;
        t_ptr_int want;
    };
    const Case cases[] = {{"focusonvis", 1}, {"paintsbackground", 1}, {"canclose", 1},
                          {"zoomwindow", 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        // These methods return small integers in the pointer result, hence the cast before
        // comparing.
        EXPECT_EQ(k.want, reinterpret_cast<t_ptr_int>(object_method(w, gensym(k.message))));
    }
    object_attr_setlong(w, gensym("hasclose"), 0);
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(w, gensym("canclose"))));
    for (const char *message : {"imbed", "retain", "retain", "release"})
        object_method(w, gensym(message));
    // From 0, "imbed" and two "retain" raise the count to 3 and one "release" lowers it to 2, so
    // "imbed" counts as a hold too.
    EXPECT_EQ(2, object_attr_getlong(w, gensym("refcount")));
    // Scrolling goes to the owner with both arguments.
    t_pt point = {1, 2};
    owner.take();
    object_method(w, gensym("scrollto"), &point, reinterpret_cast<void *>(3));
    EXPECT_EQ(Lines{"scrollto point 3"}, owner.take());
}

TEST_F(WindowObject, ReferenceGoesToTheTargetElseToTheApplication)
{
    Owner owner;
    Owner target;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    // The object bound to "zol" is swapped for a recording one. The assertion on w comes before
    // the swap, so an early return there leaves the symbol as it was.
    t_object *saved = gensym("zol")->s_thing;
    Owner application;
    gensym("zol")->s_thing = application.object();
    struct Case {
        const char *name;
        bool withTarget;
        Lines target;
        Lines application;
        t_ptr_int enabled;
    };
    // The bare owner class has no "reference" method: the application is asked instead.
    Owner bare(false);
    const Case cases[] = {
        {"a target with the methods", true, {"reference"}, {}, 7},
        {"a target without them", false, {}, {"showunibrowser"}, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        object_attr_setobj(w, gensym("commandtarget"),
                           k.withTarget ? target.object() : bare.object());
        // Both records are emptied after the target is set, so the comparison sees only what
        // "reference" itself sends.
        target.take();
        application.take();
        object_method(w, gensym("reference"));
        EXPECT_EQ(k.target, target.take());
        EXPECT_EQ(k.application, application.take());
        // The 7 is the target's own answer passed on. A target without the method gives 1, so the
        // command stays enabled and goes to the application.
        EXPECT_EQ(k.enabled,
                  reinterpret_cast<t_ptr_int>(object_method(w, gensym("reference_enable"))));
    }
    gensym("zol")->s_thing = saved;
}

TEST_F(WindowObject, TheCommandTargetIsFollowedAndLetGo)
{
    Owner owner, first, second;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    object_attr_setobj(w, gensym("commandtarget"), first.object());
    object_attr_setobj(w, gensym("commandtarget"), second.object());
    EXPECT_EQ(second.object(), object_method(w, gensym("getassoc")));
    // Let go of the first: its going away changes nothing.
    object_notify(first.object(), gensym("free"), nullptr);
    EXPECT_EQ(second.object(), object_method(w, gensym("getassoc")));
    // Back to the owner: the owner is still heard (never let go of).
    object_attr_setobj(w, gensym("commandtarget"), owner.object());
    // A title set on the owner reaches the component's name by notification. A window that had
    // detached from its owner along with an earlier target would keep its old name.
    object_attr_setsym(owner.object(), gensym("title"), gensym("still heard"));
    EXPECT_EQ(juce::String("still heard"), component_of(w)->getName());
    object_notify(second.object(), gensym("free"), nullptr);
    EXPECT_EQ(owner.object(), object_method(w, gensym("getassoc")));
    // A target that is freed is cleared.
    object_attr_setobj(w, gensym("commandtarget"), first.object());
    // This time the object is really freed, where before the notice was sent by hand and first
    // stayed usable. The associated object becomes null and does not fall back to the owner.
    first.free();
    EXPECT_EQ(nullptr, object_method(w, gensym("getassoc")));
    EXPECT_EQ(owner.object(), object_method(w, gensym("getowner")));
}

TEST_F(WindowObject, AFreedOwnerClearsTheTargetOnlyWhenItWasTheTarget)
{
    struct Case {
        const char *name;
        bool ownTarget;
    };
    const Case cases[] = {{"owner is the target", true}, {"another target", false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Owner owner, target;
        t_object *w = open(owner);
        ASSERT_NE(nullptr, w);
        // Nothing is set when the owner is to be the target, because a new window begins that way.
        if (!k.ownTarget) object_attr_setobj(w, gensym("commandtarget"), target.object());
        owner.free();
        EXPECT_EQ(nullptr, object_method(w, gensym("getowner")));
        EXPECT_EQ(k.ownTarget ? nullptr : target.object(), object_method(w, gensym("getassoc")));
        // Closed inside the round, because owner and target are destroyed at its end and the
        // window would outlive them.
        close(w);
    }
}

// A colour set on the owner must arrive at the component by notification, and an unrelated change
// must not make the window read its owner again.
TEST_F(WindowObject, TheOwnersNotificationsReachTheWindow)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    double red[4] = {1.0, 0.0, 0.0, 1.0};
    object_attr_setdouble_array(owner.object(), gensym("bgcolor"), 4, red);
    // The attribute lists red, green, blue and alpha, while juce::Colour takes alpha first: 1, 0,
    // 0, 1 becomes 0xffff0000.
    EXPECT_EQ(juce::Colour(0xffff0000), c->getBackgroundColour());
    // Changed behind the window's back, then announced as the active tab's change.
    owner->bgcolor[1] = 1.0;
    object_notify(owner.object(), gensym("activetabviewchanged"), nullptr);
    EXPECT_EQ(juce::Colour(0xffffff00), c->getBackgroundColour());
    // Other attributes are not the window's business.
    owner->title = gensym("unannounced");
    object_attr_setlong(owner.object(), gensym("listwindow"), 1);
    // The title was put into the field silently. Had the change of "listwindow" made the window
    // read everything anew, its name would now be "unannounced".
    EXPECT_EQ(juce::String(), c->getName());
}

}  // namespace jwind_test
}  // namespace
