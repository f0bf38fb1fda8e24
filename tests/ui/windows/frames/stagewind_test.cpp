// SPDX-License-Identifier: GPL-3.0-or-later
/* A view in a host's native window: made only for an object, laid out from the host's device
   rectangles and scale in both forms, attached to and detached from a real X11 window made by
   the test, converting points as its component does, keeping keys from the host, telling the
   owner when the focus comes and goes, and painting the owner's background opaque. The owner
   is a test object answering what a view answers. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host_window.h"
#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/windows/frames/StageDeviceComponent.h"
#include "support/gui/window_manager_names.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"

namespace {
namespace stagewind_test {

struct StageOwner {
    t_object ob;
    // Written from outside when the scale is set: the scale divided by the component's platform
    // scale, so 2.0 on a platform scale of 1 leaves 2.0 here.
    double zoomfactor;
    // Position and size as x, y, width and height; fractions are rounded when they place the
    // window form.
    double windowrect[4];
    // How many of the bgcolor values count; 0 means the owner has no background colour.
    int32_t bgcolorcount;
    double bgcolor[4];
    // Borrowed: the fixture holds the component and drops it after the owner is freed.
    juce::Component *content;
    // A plain pointer, made in SetUp and deleted in TearDown, so the struct has no member that
    // needs a constructor.
    std::vector<std::string> *heard;
};

// Writes without a check, so the caller must pass a place for the result.
void owner_getcomponent(StageOwner *x, juce::Component **out) noexcept
{
    *out = x->content;
}

// The value is a number carried in the pointer itself, not an address; it is written out signed,
// so gaining the focus reads "activate -1" and losing it "activate 0".
void *owner_activate(StageOwner *x, void *value) noexcept
{
    x->heard->push_back("activate " + std::to_string(reinterpret_cast<t_ptr_int>(value)));
    return nullptr;
}

void *owner_close(StageOwner *x) noexcept
{
    x->heard->push_back("close");
    return nullptr;
}

void *owner_seteventcontextparam(StageOwner *x, void *) noexcept
{
    x->heard->push_back("seteventcontextparam");
    return nullptr;
}

t_class *stage_owner_class()
{
    static t_class *c = test_class_new("tst_stagewind_owner", sizeof(StageOwner), [](t_class *k) {
        class_addmethod(k, as_method(owner_getcomponent), "getcomponent", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_activate), "activate", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_close), "close", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_seteventcontextparam), "seteventcontextparam",
                        ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_new("zoomfactor", gensym("float64"), 0, nullptr, nullptr,
                                         offsetof(StageOwner, zoomfactor)));
        class_addattr(k, attr_offset_array_new("windowrect", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(StageOwner, windowrect)));
        // Unlike windowrect, the colour is declared with the offset of its own count, so a test
        // can empty it by setting bgcolorcount to 0.
        class_addattr(k, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                               nullptr, offsetof(StageOwner, bgcolorcount),
                                               offsetof(StageOwner, bgcolor)));
    });
    return c;
}

class Stagewind : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves the owner null and the list of objects empty, which TearDown allows
        // for.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        stagewind_initclass();
        content = std::make_unique<juce::Component>();
        // A JUCE component takes the keyboard focus only if it wants it, and the focus test grabs
        // it for this one.
        content->setWantsKeyboardFocus(true);
        owner = static_cast<StageOwner *>(object_alloc(stage_owner_class()));
        owner->heard = new std::vector<std::string>();
        owner->content = content.get();
        object_register(gensym("nobox"), symbol_unique(), owner);
        host = std::make_unique<host_window::HostWindow>(800, 600);
        ASSERT_NE(0u, host->getId());
    }
    void TearDown() override
    {
        // The objects under test go first, while the owner, content and host they refer to still
        // exist.
        for (t_object *w : made) object_free(w);
        // Null when SetUp skipped before making it.
        if (owner) {
            delete owner->heard;
            object_unregister(owner);
            object_free(owner);
        }
        content.reset();
        host.reset();
    }
    // Makes an object for the owner: 0 asks for the window form and 1 for the view form. Objects
    // that were made are stored for TearDown; a null is returned but not stored.
    t_object *make(t_atom_long viewform)
    {
        t_atom args[2];
        atom_setobj(&args[0], owner);
        atom_setlong(&args[1], viewform);
        auto *w = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("stagewind"), 2, args));
        if (w) made.push_back(w);
        return w;
    }
    // Sends as many values as it is given, zero included, so tests can also send lists of the
    // wrong length.
    void setRects(t_object *w, std::vector<t_atom_long> values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t i = 0; i < values.size(); ++i) atom_setlong(&atoms[i], values[i]);
        object_attr_setvalueof(w, gensym("devicerects"), int32_t(atoms.size()), atoms.data());
    }
    void attach(t_object *w)
    {
        // The handle comes before "vis", which needs it to know where to attach. It is passed as
        // an object pointer to suit the attribute, though it names a native window.
        object_attr_setobj(w, gensym("nativehandle"), static_cast<t_object *>(host->handle()));
        object_method(w, gensym("vis"));
    }
    std::vector<std::string> &heard() { return *owner->heard; }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    std::unique_ptr<host_window::HostWindow> host;
    std::unique_ptr<juce::Component> content;
    StageOwner *owner = nullptr;
    std::vector<t_object *> made;
};

TEST_F(Stagewind, MadeOnlyForAnObject)
{
    t_atom args[2];
    // A number where the object should be. The first call below passes no arguments at all, the
    // second passes two with this wrong one in front, and neither may make an object.
    atom_setlong(&args[0], 3);
    atom_setlong(&args[1], 1);
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("stagewind"), 0, args));
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("stagewind"), 2, args));
    t_object *w = make(0);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(&owner->ob, object_attr_getobj(w, gensym("assoc")));
    EXPECT_EQ(&owner->ob, object_method(w, gensym("getassoc")));
    EXPECT_EQ(w, object_method(w, gensym("getwind")));
    EXPECT_NE(nullptr, dynamic_cast<StageDeviceWindowComponent *>(stagewind_component(w)));
    t_object *v = make(1);
    StageDeviceComponent *c = stagewind_component(v);
    ASSERT_NE(nullptr, dynamic_cast<StageDeviceViewComponent *>(c));
    EXPECT_TRUE(c->isVisible());  // the view form shows at once
    // The owner's window rectangle places the window form, unless it sits at the origin.
    owner->windowrect[0] = 30;
    owner->windowrect[1] = 40;
    // Rounded to the nearest whole number: 200.4 gives a width of 200 and 100.6 a height of 101.
    owner->windowrect[2] = 200.4;
    owner->windowrect[3] = 100.6;
    EXPECT_EQ(juce::Rectangle<int>(30, 40, 200, 101), stagewind_component(make(0))->getBounds());
    owner->windowrect[0] = 0;
    owner->windowrect[1] = 0;
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 200, 101), stagewind_component(make(0))->getBounds());
}

TEST_F(Stagewind, LaysOutFromTheDeviceRectangles)
{
    struct Case {
        const char *name;
        t_atom_long viewform;
        std::vector<t_atom_long> rects;
        juce::Rectangle<int> component, content;
    };
    // The eight values are two rectangles, the second placed relative to the first. In the window
    // form the component covers the second: x 5 + 20 = 25, y 6 + 30 = 36, size 100 by 90. Its
    // content keeps the first one's size and moves back by the offset, to -20, -30 at 400 by 300.
    // The view form takes just the first one's size, 300 by 200, and stays at 0, 0.
    const Case cases[] = {
        {"window form", 0, {10, 20, 300, 200, 0, 50, 300, 150}, {10, 70, 300, 150},
         {0, -50, 300, 200}},
        {"window form, offset both ways", 0, {5, 6, 400, 300, 20, 30, 100, 90},
         {25, 36, 100, 90}, {-20, -30, 400, 300}},
        {"view form keeps its place", 1, {10, 20, 300, 200, 0, 50, 300, 150},
         {0, 0, 300, 200}, {0, 0, 300, 200}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *w = make(k.viewform);
        ASSERT_NE(nullptr, w);
        StageDeviceComponent *c = stagewind_component(w);
        attach(w);
        ASSERT_TRUE(c->isOnDesktop());
        // The expected rectangles are the device values unchanged, which holds only for a platform
        // scale of 1.
        ASSERT_EQ(1.0, c->platformScale());
        setRects(w, k.rects);
        EXPECT_EQ(k.component, c->getBounds());
        ASSERT_NE(nullptr, c->getContent());
        EXPECT_EQ(k.content, c->getContent()->getBounds());
        // Takes the component off the desktop before the next object attaches with the same
        // content.
        object_method(w, gensym("invis"));
    }
}

TEST_F(Stagewind, TheScaleAloneLaysOutAgainAndSetsTheZoom)
{
    t_object *w = make(0);
    StageDeviceComponent *c = stagewind_component(w);
    attach(w);
    setRects(w, {10, 20, 300, 200, 0, 50, 300, 150});
    c->setBounds(1, 2, 3, 4);  // moved by someone else
    for (double scale : {2.0, 0.5, 1.25}) {
        SCOPED_TRACE(scale);
        // Only the scale is set, not the rectangles, so the move back to the right bounds shows
        // that the stored rectangles are laid out again.
        object_attr_setfloat(w, gensym("scalefactor"), scale);
        EXPECT_DOUBLE_EQ(scale / c->platformScale(), owner->zoomfactor);
        // The same bounds for all three scales: the rectangles are already in device units, and
        // the scale goes into the owner's zoom instead.
        EXPECT_EQ(juce::Rectangle<int>(10, 70, 300, 150), c->getBounds());
        // Moved away again, or the next round would pass without a new layout.
        c->setBounds(1, 2, 3, 4);
    }
}

TEST_F(Stagewind, RectanglesThatAreNotEightValuesLeaveTheBounds)
{
    for (t_atom_long viewform : {0, 1}) {
        SCOPED_TRACE(viewform);
        t_object *w = make(viewform);
        StageDeviceComponent *c = stagewind_component(w);
        attach(w);
        c->setBounds(7, 8, 90, 80);
        // Cleared so that the 3.0 checked at the end must come from the scale set on the next
        // line, not from the object before.
        owner->zoomfactor = 0;
        object_attr_setfloat(w, gensym("scalefactor"), 3.0);
        for (size_t n : {size_t(0), size_t(4), size_t(7)}) {
            SCOPED_TRACE(n);
            // Were a list of the wrong length used, its values of 40 would show, since no bound
            // set above is 40.
            setRects(w, std::vector<t_atom_long>(n, 40));
            EXPECT_EQ(juce::Rectangle<int>(7, 8, 90, 80), c->getBounds());
        }
        EXPECT_DOUBLE_EQ(3.0, owner->zoomfactor);  // set all the same
        object_method(w, gensym("invis"));
    }
}

TEST_F(Stagewind, VisPutsItInTheHostWindowAndInvisTakesItOut)
{
    for (t_atom_long viewform : {0, 1}) {
        SCOPED_TRACE(viewform);
        t_object *w = make(viewform);
        StageDeviceComponent *c = stagewind_component(w);
        // Drops what earlier rounds recorded, so the last entry checked below belongs to this
        // attachment.
        heard().clear();
        attach(w);
        ASSERT_TRUE(c->isOnDesktop());
        EXPECT_TRUE(c->isVisible());
        // The message returns the native window's id in a pointer, which is widened to compare it
        // with the host's ids.
        const auto own = static_cast<uint64_t>(
            reinterpret_cast<uintptr_t>(object_method(w, gensym("getsyswind"))));
        ASSERT_NE(0u, own);
        EXPECT_EQ(host->getId(), host->parentOf(own));
        juce::ComponentPeer *peer = nullptr;
        object_method(w, gensym("getcomponentpeer"), &peer);
        EXPECT_EQ(c->getPeer(), peer);
        EXPECT_EQ(content.get(), c->getContent());
        EXPECT_EQ(c, content->getParentComponent());
        // The last thing the owner hears while being shown, so a message sent after it would fail
        // this check.
        EXPECT_EQ("seteventcontextparam", heard().back());
        object_method(w, gensym("invis"));
        EXPECT_FALSE(c->isOnDesktop());
        EXPECT_EQ(nullptr, object_method(w, gensym("getsyswind")));
        if (viewform == 0) {  // the window form lets go of its content, which lives on
            EXPECT_EQ(nullptr, content->getParentComponent());
            EXPECT_EQ(nullptr, c->getContent());
        }
        // Takes the content out of whatever parent it still has, which may be the view form's
        // component, so the shared content ends each round on its own.
        content->getParentComponent() ? content->getParentComponent()->removeChildComponent(
                                            content.get())
                                      : void();
    }
}

TEST_F(Stagewind, AHandleNamingNoWindowLeavesItOffTheDesktop)
{
    for (t_atom_long viewform : {0, 1}) {
        SCOPED_TRACE(viewform);
        t_object *w = make(viewform);
        const uintptr_t none = host->getId() + 0x10000;  // no window has this id
        object_attr_setobj(w, gensym("nativehandle"), reinterpret_cast<t_object *>(none));
        object_method(w, gensym("vis"));
        EXPECT_FALSE(stagewind_component(w)->isOnDesktop());
        // Sent to an object that never reached the desktop, so "invis" must also cope with nothing
        // to take out.
        object_method(w, gensym("invis"));
    }
}

TEST_F(Stagewind, PointsConvertAsTheComponentDoes)
{
    t_object *w = make(0);
    StageDeviceComponent *c = stagewind_component(w);
    attach(w);
    setRects(w, {10, 20, 300, 200, 0, 50, 300, 150});
    // The points cover the origin, fractions, and a place left of the component: 12.4, 30.6 is
    // rounded to 12, 31 before it is converted, and -5 shows that points outside convert too.
    for (t_pt p : {t_pt{0, 0}, t_pt{12.4, 30.6}, t_pt{-5, 140}}) {
        SCOPED_TRACE(p.x);
        int32_t sx = -1, sy = -1;
        object_method(w, gensym("canvastoscreen"), &p, &sx, &sy);
        const juce::Point<int> want = c->localPointToGlobal(
            juce::Point<int>(juce::roundToInt(p.x), juce::roundToInt(p.y)));
        EXPECT_EQ(want.x, sx);
        EXPECT_EQ(want.y, sy);
        double cx = -1, cy = -1;
        // The screen position goes in by value, carried in the pointer arguments, while the
        // results come back through pointers to double.
        object_method(w, gensym("screentocanvas"), reinterpret_cast<void *>(t_ptr_int(sx)),
                      reinterpret_cast<void *>(t_ptr_int(sy)), &cx, &cy);
        // The way back gives the rounded point, not the original: 12.4 returns as 12.
        EXPECT_EQ(juce::roundToInt(p.x), cx);
        EXPECT_EQ(juce::roundToInt(p.y), cy);
    }
    t_rect r{-1, -1, -1, -1};
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(w, gensym("getrect"), &r)));
    // The rectangle read is the component's own: x 10 + 0 = 10 and y 20 + 50 = 70 from the device
    // rectangles above.
    EXPECT_EQ(10, r.x);
    EXPECT_EQ(70, r.y);
    r = {20.4, 30.6, 100, 50};
    object_method(w, gensym("setrect"), &r);
    // Setting rounds too: 20.4 becomes 20 and 30.6 becomes 31.
    EXPECT_EQ(juce::Rectangle<int>(20, 31, 100, 50), c->getBounds());
}

TEST_F(Stagewind, KeysStopAtTheComponentAndFocusTellsTheOwner)
{
    t_object *w = make(0);
    StageDeviceComponent *c = stagewind_component(w);
    attach(w);
    setRects(w, {0, 0, 300, 200, 0, 0, 300, 200});
    // Through the native window, as typing reaches it: the content takes no keys itself, so
    // each goes up to the component, which keeps it from the host.
    content->grabKeyboardFocus();
    juce::ComponentPeer *peer = c->getPeer();
    ASSERT_NE(nullptr, peer);
    struct Key {
        int code;
        juce::juce_wchar text;
    };
    // A letter, a key with a control character and a key without text, so keeping keys from the
    // host does not depend on the text.
    for (const Key &k : {Key{'a', 'a'}, Key{juce::KeyPress::returnKey, '\r'},
                         Key{juce::KeyPress::F5Key, 0}}) {
        SCOPED_TRACE(k.code);
        EXPECT_TRUE(peer->handleKeyPress(k.code, k.text));
    }
    EXPECT_TRUE(peer->handleKeyUpOrDown(true));
    EXPECT_TRUE(peer->handleKeyUpOrDown(false));

    juce::Component elsewhere;
    elsewhere.setWantsKeyboardFocus(true);
    elsewhere.setBounds(900, 100, 100, 100);
    elsewhere.addToDesktop(0);
    elsewhere.setVisible(true);
    // The focus is moved away first and the record cleared, so that the content gaining it is a
    // real change and what is heard comes from that change.
    elsewhere.grabKeyboardFocus();
    heard().clear();
    content->grabKeyboardFocus();
    // Whether a window gets the focus is up to the display, so the test is skipped rather than
    // failed when it does not.
    if (!content->hasKeyboardFocus(false)) GTEST_SKIP() << "the display gives no focus";
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ("activate -1", heard().back());
    elsewhere.grabKeyboardFocus();
    if (!elsewhere.hasKeyboardFocus(false)) GTEST_SKIP() << "the display gives no focus";
    EXPECT_EQ("activate 0", heard().back());
    object_method(w, gensym("unselectdevice"));  // the focus is not here: nothing moves
    EXPECT_TRUE(elsewhere.hasKeyboardFocus(false));
}

TEST_F(Stagewind, PaintsTheOwnersBackgroundOpaque)
{
    struct Case {
        const char *name;
        int32_t count;
        double rgba[4];
        juce::uint32 pixel;
    };
    // Each part times 255 gives the pixel: 0.2 is 51 or 0x33, 0.4 is 102 or 0x66, 0.6 is 153 or
    // 0x99. The owner's alpha is dropped: 0.5 and even 0 come out as 0xff. With no colour the
    // result is opaque white.
    const Case cases[] = {
        {"half transparent blue-grey", 4, {0.2, 0.4, 0.6, 0.5}, 0xff336699u},
        {"red", 4, {1, 0, 0, 0}, 0xffff0000u},
        {"none", 0, {0, 0, 0, 0}, 0xffffffffu},
    };
    t_object *w = make(0);
    StageDeviceComponent *c = stagewind_component(w);
    // Never attached: a snapshot paints the component into an image without a native window.
    c->setBounds(0, 0, 40, 30);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        owner->bgcolorcount = k.count;
        for (int i = 0; i < 4; ++i) owner->bgcolor[i] = k.rgba[i];
        juce::Image shot = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(k.pixel, shot.getPixelAt(0, 0).getARGB());
        // The last pixel of the 40 by 30 area; with the first one it shows that the fill reaches
        // both corners.
        EXPECT_EQ(k.pixel, shot.getPixelAt(39, 29).getARGB());
    }
    EXPECT_TRUE(c->isOpaque());
}

struct Visit {
    std::vector<t_object *> owners;
    size_t stopAfter;
};

// Stores the owner before it compares, so stopAfter 1 stops after one visit and a limit above the
// number of objects visits them all. A result other than 0 ends the walk.
t_atom_long visit_stagewind(t_object *owner, void *arg, t_object *) noexcept
{
    auto *v = static_cast<Visit *>(arg);
    v->owners.push_back(owner);
    return v->owners.size() >= v->stopAfter ? 1 : 0;
}

TEST_F(Stagewind, IterateVisitsInOrderUntilAsked)
{
    t_object *a = make(0);
    t_object *b = make(1);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    Visit all{{}, 1000};
    object_method(a, gensym("iterate"), reinterpret_cast<void *>(visit_stagewind), &all);
    // At least, not exactly, two: the checks count from what is found instead of assuming the list
    // held nothing else.
    ASSERT_GE(all.owners.size(), 2u);
    for (t_object *o : all.owners) EXPECT_EQ(&owner->ob, o);
    Visit one{{}, 1};
    object_method(a, gensym("iterate"), reinterpret_cast<void *>(visit_stagewind), &one);
    EXPECT_EQ(1u, one.owners.size());
    object_free(b);
    // b was made last, so it is the last entry; removing it keeps TearDown from freeing it again.
    made.pop_back();
    Visit after{{}, 1000};
    object_method(a, gensym("iterate"), reinterpret_cast<void *>(visit_stagewind), &after);
    // The freed object must have left the list, so the walk finds one fewer than before.
    EXPECT_EQ(all.owners.size() - 1, after.owners.size());
    heard().clear();
    object_method(a, gensym("close"));
    // Closing the object is passed on to its owner, once and with nothing else beside it.
    EXPECT_EQ(std::vector<std::string>{"close"}, heard());
}

}  // namespace stagewind_test
}  // namespace
