// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's smaller services: tooltips from box hints, the keyboard focus order of a
   locked view (asked directly, and through the Tab key in a window), the shared look and
   feel's scroll bars, and the press that a view holder box takes from the locked canvas
   inside it. */
#include "canvas_fixture.h"

#include <cstdlib>

#include "ui/patcherview/box/ViewHolderBoxComponent.h"
#include "ui/patcherview/canvas/PatcherLookAndFeel.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {
namespace canvas_services_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Made before any test opens the display, so that a test window can be put on the desktop.
const bool window_names = std::getenv("DISPLAY") && window_manager_names::display_names_made();

class Services : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = make_box(p, "zptest a", 20, 20);
        b = make_box(p, "zptest b", 120, 20);
        canvas->addBoxComponent(a);
        canvas->addBoxComponent(b);
    }
    t_object *a = nullptr, *b = nullptr;
};

TEST_F(Services, TooltipsAreTheHintsOfLockedBoxes)
{
    object_attr_setsym(a, gensym("hint"), gensym("the first box"));
    struct Case {
        const char *name;
        char locked;
        int x, y;
        const char *want;
    };
    const Case cases[] = {
        {"over a box with a hint", 1, 30, 30, "the first box"},
        {"unlocked", 0, 30, 30, ""},
        {"over a box without one", 1, 130, 30, ""},
        {"over nothing", 1, 300, 200, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->locked = c.locked;
        canvas->refreshMode();
        BoxComponent *box = canvas->tooltipBoxUnderMouse({c.x, c.y});
        EXPECT_EQ(juce::String(c.want), box ? box->getTooltip() : juce::String());
    }
}

TEST_F(Services, FocusFollowsNextfocusInALockedView)
{
    object_attr_setsym(b, gensym("varname"), gensym("bee"));
    // Focusable box classes have these; a test box gets them as its own attributes.
    for (const char *name : {"nextfocus", "prevfocus"}) {
        t_atom bee;
        atom_setsym(&bee, gensym("bee"));
        ASSERT_EQ(ZOL_ERR_NONE, object_addattr(a, attribute_new_atoms(name, gensym("symbol"), 0, 1, &bee)));
    }
    t_symbol *next = object_attr_getsym(a, gensym("nextfocus"));
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("bee", next->s_name);
    EXPECT_EQ(b, jpatcher_resolvebox(p, gensym("bee"), nullptr));
    BoxComponent *from = canvas->findBoxComponent(a);
    BoxComponent *to = canvas->findBoxComponent(b);
    juce::Component *content = canvas->getContent();
    auto traverser = content->createKeyboardFocusTraverser();
    auto *focus = dynamic_cast<PatcherKeyboardFocusTraverser *>(traverser.get());
    ASSERT_NE(nullptr, focus);
    struct Case {
        const char *name;
        char locked;
        bool wants;
        juce::Component *current;
        juce::Component *next, *previous;
    };
    const Case cases[] = {
        {"the named box refuses the focus", 1, false, from, content, canvas.get()},
        {"the named box takes it", 1, true, from, to, to},
        {"unlocked", 0, true, from, content, content},
        {"from a box naming none", 1, true, to, content, canvas.get()},
        {"from no box", 1, true, content, content, canvas.get()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->locked = c.locked;
        canvas->refreshMode();
        to->setWantsKeyboardFocus(c.wants);
        EXPECT_EQ(c.next, focus->getNextComponent(c.current));
        EXPECT_EQ(c.previous, focus->getPreviousComponent(c.current));
        EXPECT_EQ(nullptr, focus->getDefaultComponent(content));
    }
}

// The Tab key as the window hands it on: a locked view moves the focus along "nextfocus" (Shift:
// "prevfocus"), and from a box whose named box refuses the focus to the content component.
TEST_F(Services, TabKeysMoveTheFocusThroughTheWindow)
{
    if (!window_names) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    object_attr_setsym(b, gensym("varname"), gensym("bee"));
    for (const char *name : {"nextfocus", "prevfocus"}) {
        t_atom bee;
        atom_setsym(&bee, gensym("bee"));
        ASSERT_EQ(ZOL_ERR_NONE, object_addattr(a, attribute_new_atoms(name, gensym("symbol"), 0, 1, &bee)));
    }
    view->locked = 1;
    canvas->refreshMode();
    BoxComponent *from = canvas->findBoxComponent(a);
    BoxComponent *to = canvas->findBoxComponent(b);
    juce::Component *content = canvas->getContent();
    ASSERT_NE(nullptr, from);
    ASSERT_NE(nullptr, to);
    from->setWantsKeyboardFocus(true);
    canvas->setVisible(true);
    canvas->addToDesktop(0);
    juce::ComponentPeer *peer = canvas->getPeer();
    ASSERT_NE(nullptr, peer);
    // The key as the window's own handler makes it, with the modifiers held at the time (a
    // KeyPress made here would be counted by the toolkit's leak check of the other copy).
    using K = juce::ModifierKeys;
    const K kept = K::currentModifiers;
    struct Case {
        const char *name;
        int modifiers;
        bool wants;
        juce::Component *focused;
    };
    const Case cases[] = {
        {"Tab, the named box refuses the focus", 0, false, content},
        {"Tab, the named box takes it", 0, true, to},
        {"Shift+Tab, the named box takes it", K::shiftModifier, true, to},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        to->setWantsKeyboardFocus(c.wants);
        from->grabKeyboardFocus();
        ASSERT_TRUE(from->hasKeyboardFocus(false));
        K::currentModifiers = K(c.modifiers);
        peer->handleKeyPress(juce::KeyPress::tabKey, 0);
        K::currentModifiers = kept;
        EXPECT_EQ(c.focused, juce::Component::getCurrentlyFocusedComponent());
        EXPECT_TRUE(c.focused->hasKeyboardFocus(false));
    }
    canvas->removeFromDesktop();
}

TEST_F(Services, ScrollBarsFollowThePreference)
{
    const t_atom_long kept = preferences_getlong("setscrollbarmode");
    struct Case {
        t_atom_long mode;
        int width, fade;
    };
    for (const Case &c : {Case{1, 15, 0}, Case{0, 11, 700}, Case{2, 15, 0}}) {
        SCOPED_TRACE(c.mode);
        preferences_setlong("setscrollbarmode", int32_t(c.mode));
        PatcherComponent fresh(p, &view->ob);  // a canvas made now
        EXPECT_EQ(&PatcherLookAndFeel::get(), &fresh.getViewport()->getLookAndFeel());
        EXPECT_EQ(c.width, fresh.getViewport()->getScrollBarThickness());
        EXPECT_EQ(c.fade, PatcherLookAndFeel::get().getScrollbarFadeTime());
    }
    preferences_setlong("setscrollbarmode", int32_t(kept));
}

TEST_F(Services, AHolderBoxTakesCtrlShiftPressesFromItsLockedView)
{
    using K = juce::ModifierKeys;
    const K kept = K::currentModifiers;
    view->locked = 1;
    canvas->refreshMode();
    auto *holder = new ViewHolderBoxComponent(canvas.get(), a);
    std::unique_ptr<ViewHolderBoxComponent> owned(holder);
    holder->setSize(200, 150);
    t_object *inner_patcher = patcher();
    TestView *inner_view = make_view();
    inner_view->locked = 1;
    {
        PatcherComponent inner(inner_patcher, &inner_view->ob);
        holder->addAndMakeVisible(inner);
        inner.setBounds(holder->getLocalBounds());
        struct Case {
            const char *name;
            char dragscroll;
            int keys;
            bool innerHit;
        };
        const Case cases[] = {
            {"both keys", 1, K::ctrlModifier | K::shiftModifier, false},
            {"attribute off", 0, K::ctrlModifier | K::shiftModifier, true},
            {"Ctrl alone", 1, K::ctrlModifier, true},
            {"Shift alone", 1, K::shiftModifier, true},
            {"no key", 1, 0, true},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            ViewHolderBoxComponent::ViewRecord record;
            record.lockeddragscroll = c.dragscroll;
            holder->setViewRecord(record);
            K::currentModifiers = K(c.keys);
            EXPECT_EQ(c.innerHit, inner.hitTest(5, 5));
            EXPECT_EQ(!c.innerHit, holder->takesDragScroll());
        }
        holder->removeChildComponent(&inner);
    }
    K::currentModifiers = kept;
    object_free(inner_view);
    EXPECT_TRUE(holder->holdsView());
    EXPECT_FALSE(canvas->findBoxComponent(a)->holdsView());
}

}  // namespace canvas_services_test
}  // namespace
