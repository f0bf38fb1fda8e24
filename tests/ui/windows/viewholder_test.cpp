// SPDX-License-Identifier: GPL-3.0-or-later
/* The holder window of a view: made only from three objects, shows the view's canvas inside a
   window border at the view's rectangle, answers the window questions a view asks, and goes on
   and off the desktop with "vis" and "invis". The view and the owner are test objects. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "kernel/object/method_cast.h"
#include "support/test_class.h"
#include "ui/windows/viewholder.h"
#include "window_manager_names.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace viewholder_test {

// A view cut down to what the holder is tested against. The "patchercomponent" method hands out
// canvas, while "rect" and "visible" are attributes stored straight in the fields below, so a test
// can set a field before the holder is made, or send the holder a message and read the field back.
// The canvas is borrowed from the fixture; freeing the view does not delete it.
struct HeldView {
    t_object ob;
    juce::Component *canvas;
    double rect[4];
    t_atom_long visible;
};

// Answers "holderoptions" with a number the test picks and counts the calls, which lets a test
// tell a refused creation from one that got as far as asking.
struct HolderOwner {
    t_object ob;
    t_atom_long options;
    t_atom_long asked;
};

void held_patchercomponent(HeldView *x, juce::Component **out) noexcept
{
    *out = x->canvas;
}

void owner_holderoptions(HolderOwner *x, t_atom_long *out) noexcept
{
    ++x->asked;
    *out = x->options;
}

t_class *held_view_class()
{
    // The class is made by the first caller and kept for the whole process, so later tests share
    // it and its name is registered once.
    static t_class *c = test_class_new("tst_viewholder_view", sizeof(HeldView), [](t_class *k) {
        class_addmethod(k, as_method(held_patchercomponent), "patchercomponent", ZOL_ARG_CANT,
                        0);
        // Four doubles in the order x, y, width, height. The attribute works on the field by
        // offset, so the element type and the count must match the declaration of rect.
        class_addattr(k, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(HeldView, rect)));
        class_addattr(k, attr_offset_new("visible", gensym("atom_long"), 0, nullptr, nullptr,
                                         offsetof(HeldView, visible)));
    });
    return c;
}

t_class *holder_owner_class()
{
    static t_class *c = test_class_new("tst_viewholder_owner", sizeof(HolderOwner),
                                       [](t_class *k) {
                                           class_addmethod(k, as_method(owner_holderoptions),
                                                           "holderoptions", ZOL_ARG_CANT, 0);
                                       });
    return c;
}

class ViewHolder : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before any component is made, as it fills toolkit. On a skip the object
        // pointers are still null and TearDown runs all the same, which is why it tests each one.
        if (const char *why = window_owner::start_on_display(toolkit)) GTEST_SKIP() << why;
        jpatcherholder_initclass();
        canvas = std::make_unique<juce::Component>();
        view = static_cast<HeldView *>(object_alloc(held_view_class()));
        view->canvas = canvas.get();
        view->rect[0] = 120;
        view->rect[1] = 140;
        view->rect[2] = 300;
        view->rect[3] = 200;
        view->visible = 1;
        owner = static_cast<HolderOwner *>(object_alloc(holder_owner_class()));
        owner->options = 5;
    }
    void TearDown() override
    {
        // The holder goes first, while the view it shows and the canvas inside it still exist. The
        // canvas goes last because the view keeps a bare pointer to it.
        if (holder) object_free(holder);
        if (view) object_free(view);
        if (owner) object_free(owner);
        canvas.reset();
    }
    // Keeps the new holder in the fixture so that TearDown frees it. Call it once per test: a
    // second call would overwrite the first pointer.
    t_object *made()
    {
        t_atom args[3];
        atom_setobj(&args[0], view);
        atom_setobj(&args[1], owner);  // any object serves as the second
        atom_setobj(&args[2], owner);
        holder = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcherholder"), 3, args));
        return holder;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    std::unique_ptr<juce::Component> canvas;
    HeldView *view = nullptr;
    HolderOwner *owner = nullptr;
    t_object *holder = nullptr;
};

TEST_F(ViewHolder, MadeOnlyFromThreeObjects)
{
    t_atom args[3];
    atom_setobj(&args[0], view);
    atom_setobj(&args[1], owner);
    atom_setlong(&args[2], 7);
    // With 0, 1 or 2 arguments the count is too small; with 3 the count is right but the last is
    // the number 7 and not an object.
    for (int32_t n : {0, 1, 2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nullptr,
                  object_new_typed(gensym("nobox"), gensym("jpatcherholder"), n, args));
    }
    // None of the four refusals reached the owner, so the count of 1 below belongs to the one
    // holder that was made.
    EXPECT_EQ(0, owner->asked);
    ASSERT_NE(nullptr, made());
    JPatcherHolderComponent *c = jpatcherholder_component(holder);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, owner->asked);
    EXPECT_EQ(5, c->getOptions());
    EXPECT_EQ(&owner->ob, c->getSecond());
    EXPECT_EQ(juce::String("PatcherHolder"), c->getName());
    EXPECT_EQ(canvas.get(), c->getContentComponent());
}

TEST_F(ViewHolder, RectanglesAreTheContentInsideTheBorder)
{
    ASSERT_NE(nullptr, made());
    JPatcherHolderComponent *c = jpatcherholder_component(holder);
    const juce::BorderSize<int> border = c->getContentComponentBorder();
    ASSERT_GT(border.getTop() + border.getLeft(), 0);  // else the two rectangles agree anyway
    struct Case {
        t_rect set;
    };
    const Case cases[] = {{{120, 140, 300, 200}}, {{10, 20, 50, 40}}, {{400, 30, 640, 480}}};
    bool first = true;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.set.x);
        t_rect r = k.set;
        if (!first) object_method(holder, gensym("setrect"), &r);
        first = false;  // the first is the view's "rect", taken when made
        // The canvas's bounds are relative to the holder, so adding the holder's position puts
        // both sides in the same coordinates. For {10, 20, 50, 40} and a border of, say, 4 on the
        // left and 24 on top, the holder sits at (6, -4) and the canvas at (4, 24) inside it,
        // which gives (10, 20) again.
        EXPECT_EQ(juce::Rectangle<int>(int(r.x), int(r.y), int(r.width), int(r.height)),
                  canvas->getBounds() + c->getPosition());
        // Starts at values no case uses, so a "getrect" that wrote nothing would show.
        t_rect got{-1, -1, -1, -1};
        object_method(holder, gensym("getrect"), &got);
        EXPECT_EQ(r.x, got.x);
        EXPECT_EQ(r.y, got.y);
        EXPECT_EQ(r.width, got.width);
        EXPECT_EQ(r.height, got.height);
        EXPECT_EQ(border.addedTo(juce::Rectangle<int>(int(r.x), int(r.y), int(r.width),
                                                      int(r.height))),
                  c->getBounds());
    }
}

TEST_F(ViewHolder, AnswersTheWindowQuestions)
{
    ASSERT_NE(nullptr, made());
    JPatcherHolderComponent *c = jpatcherholder_component(holder);
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_method(holder, gensym("paintsbackground"))));
    const juce::Rectangle<int> before = c->getBounds();
    object_method(holder, gensym("settitle"), gensym("tst_title"));
    EXPECT_EQ(juce::String("PatcherHolder"), c->getName());
    EXPECT_EQ(before, c->getBounds());
    juce::Component *focus = nullptr;
    object_method(holder, gensym("getdefaultfocuscomponent"), &focus);
    EXPECT_EQ(c, focus);

    // A non-null marker that is only compared: finding null afterwards proves that the method
    // wrote its answer.
    juce::ComponentPeer *peer = reinterpret_cast<juce::ComponentPeer *>(1);
    object_method(holder, gensym("getcomponentpeer"), &peer);
    EXPECT_EQ(nullptr, peer);  // neither on the desktop nor in a window
    juce::Component window;
    window.setBounds(0, 0, 900, 700);
    window.addToDesktop(0);
    window.addAndMakeVisible(c);
    object_method(holder, gensym("getcomponentpeer"), &peer);
    ASSERT_NE(nullptr, peer);
    EXPECT_EQ(window.getPeer(), peer);  // its parent's
    // Without a parent, the next peer can only come from the holder's own place on the desktop.
    window.removeChildComponent(c);
    object_method(holder, gensym("vis"));
    object_method(holder, gensym("getcomponentpeer"), &peer);
    ASSERT_NE(nullptr, peer);
    EXPECT_EQ(c->getPeer(), peer);  // its own
    EXPECT_NE(window.getPeer(), peer);
    object_method(holder, gensym("invis"));
}

TEST_F(ViewHolder, VisAndInvisPutItOnAndOffTheDesktop)
{
    ASSERT_NE(nullptr, made());
    JPatcherHolderComponent *c = jpatcherholder_component(holder);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Set again each round, because "invis" left it at 0 in the round before.
        view->visible = 1;
        object_method(holder, gensym("vis"));
        EXPECT_TRUE(c->isOnDesktop());
        EXPECT_TRUE(c->isVisible());
        // The desktop lists its components from back to front, so the last one is frontmost. An
        // always-on-top holder passes wherever it stands in the list.
        EXPECT_TRUE(c->isAlwaysOnTop() || juce::Desktop::getInstance().getComponent(
                                              juce::Desktop::getInstance().getNumComponents() -
                                              1) == c);
        EXPECT_EQ(1, view->visible);
        object_method(holder, gensym("invis"));
        EXPECT_FALSE(c->isOnDesktop());
        EXPECT_FALSE(c->isVisible());
        EXPECT_EQ(0, view->visible);
    }
}

TEST_F(ViewHolder, FreeingItLeavesTheCanvasToTheView)
{
    ASSERT_NE(nullptr, made());
    EXPECT_NE(nullptr, canvas->getParentComponent());
    object_free(holder);
    // Cleared so that TearDown does not free the holder a second time.
    holder = nullptr;
    EXPECT_EQ(nullptr, canvas->getParentComponent());
    // Asked about an object that is no holder, the lookup answers null.
    EXPECT_EQ(nullptr, jpatcherholder_component(&view->ob));
}

}  // namespace viewholder_test
}  // namespace
