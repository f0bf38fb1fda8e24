// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup holder: placement beside a toolbar item (above, below, beside, wide popups),
   keeping on screen, the border growing outward, the grow animation, closing by a click
   outside when modal, following the owner window, the click screen, dragging by the
   background and the panel's colours. The views are test objects answering the holder's
   messages with components of the test's own. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/popups/jpopupholder_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/test_class.h"
#include "tests/support/gui/window_manager_connection.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace jpopupholder_test {

// The view object of these tests, used both for the view shown in the popup and for the view that
// owns it. The components, the item and the bar are answered by the message handlers below, while
// rect, patcher and visible are reached as attributes. The pointers are borrowed: the fixture owns
// what they point to. The object header has to stay first, as the tests pass its address as the
// object.
struct View {
    t_object ob;
    juce::Component *patcher_component;
    juce::Component *content_component;
    juce::Component *component;
    t_rect item;
    t_atom_long bar;
    double rect[4];
    t_object *patcher;
    t_atom_long visible;
};

// The patcher of the shown view. The panel takes its fill from locked_bgcolor, and defrect
// receives the popup's bounds when the popup is hidden by "invis".
struct Patcher {
    t_object ob;
    double locked_bgcolor[4];
    double defrect[4];
};

// The handlers answer through a pointer of the caller. They hand out borrowed components, so the
// caller must not delete them.
void view_patchercomponent(View *x, juce::Component **out) noexcept
{
    *out = x->patcher_component;
}
// The fixture puts this component inside the patcher component; the mouse tests send their events
// as coming from it.
void view_contentcomponent(View *x, juce::Component **out) noexcept
{
    *out = x->content_component;
}
// The fixture fills this in for the owner view, whose component sits inside the test window; that
// window is the one the popup is expected to follow.
void view_getcomponent(View *x, juce::Component **out) noexcept
{
    *out = x->component;
}
// The name of the item is ignored, so whatever command the holder asks for gets the same
// rectangle, in screen coordinates. The bar is a number of the view's own: 1 stands for a top
// toolbar and 0 for a bottom one, the reverse of what the placement input uses.
void view_toolbaritem(View *x, t_symbol *, t_rect *item, t_atom_long *bar) noexcept
{
    *item = x->item;
    *bar = x->bar;
}

t_class *view_class()
{
    // A function-local static registers the class once for the whole test run; later calls return
    // the same class.
    static t_class *c = test_class_new("tst_popupholder_view", sizeof(View), [](t_class *k) {
        // The handlers take raw pointers instead of atoms, which is what ZOL_ARG_CANT goes with.
        // The names must match what the holder sends.
        class_addmethod(k, as_method(view_patchercomponent), "patchercomponent", ZOL_ARG_CANT,
                        0);
        class_addmethod(k, as_method(view_contentcomponent), "patchercontentcomponent",
                        ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(view_getcomponent), "getcomponent", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(view_toolbaritem), "gettoolbaritemscreenboundsandbar",
                        ZOL_ARG_CANT, 0);
        // The attributes are bound to the fields by offset, so a value written by name is seen at
        // once in the struct, and the tests can read the struct directly.
        class_addattr(k, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(View, rect)));
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(View, patcher)));
        // The tests read this field to see that closing the popup has told the view.
        class_addattr(k, attr_offset_new("visible", gensym("atom_long"), 0, nullptr, nullptr,
                                         offsetof(View, visible)));
    });
    return c;
}

t_class *patcher_class()
{
    // Registered once, like the view class. Both attributes are arrays of four doubles inside the
    // struct, so their count and offset have to follow the fields.
    static t_class *c = test_class_new("tst_popupholder_patcher", sizeof(Patcher), [](t_class *k) {
        class_addattr(k, attr_offset_array_new("locked_bgcolor", gensym("float64"), 4, 0,
                                               nullptr, nullptr, 0,
                                               offsetof(Patcher, locked_bgcolor)));
        class_addattr(k, attr_offset_array_new("defrect", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(Patcher, defrect)));
    });
    return c;
}

TEST(PopupHolderPlace, BesideTheToolbarItem)
{
    // A row gives the input, then the expected box, the edge of the popup that carries the arrow
    // (0 top, 1 left, 2 bottom, 3 right) and the arrow's tip. The tip is the middle of the item's
    // edge that faces the popup.
    struct Case {
        const char *name;
        PopupPlaceInput in;
        juce::Rectangle<int> want;
        int32_t side;
        juce::Point<int> tip;
    };
    const juce::Rectangle<int> owner{0, 0, 800, 600};
    const juce::Rectangle<int> item{100, 40, 30, 20};
    // The input lists owner, item, bar (0 top, 1 bottom, 2 left, 3 right), popup size, arrow,
    // arrow length, inside the toolbar, and offset. First row: the item's middle is 115, so a
    // width of 20 starts at 105; y is the item's bottom 60 plus the offset 4; the height is 100
    // plus 16 at both ends, 132. Second row: 101 is 15 left of the item plus the arrow's 16. Right
    // bar: x is 100 - 2 - 40 = 58.
    const Case cases[] = {
        {"top bar, arrow: below, centred on the item",
         {owner, item, 0, {20, 100}, true, 16, false, 4}, {105, 64, 20, 132}, 0, {115, 60}},
        {"top bar, arrow, as wide as twice the item with the arrow: the wide rule",
         {owner, item, 0, {50, 100}, true, 16, false, 4}, {101, 64, 50, 132}, 0, {115, 60}},
        {"top bar, inside the toolbar: above",
         {owner, item, 0, {20, 100}, true, 16, true, 4}, {105, -96, 20, 132}, 2, {115, 40}},
        {"bottom bar: above", {owner, item, 1, {50, 100}, false, 16, false, 0},
         {90, -60, 50, 100}, 2, {115, 40}},
        {"bottom bar, inside: below", {owner, item, 1, {50, 100}, false, 16, true, 0},
         {90, 60, 50, 100}, 0, {115, 60}},
        {"left bar, arrow: right of it", {owner, item, 2, {40, 30}, true, 16, false, 2},
         {132, 41, 72, 30}, 1, {130, 50}},
        {"right bar: left of it", {owner, item, 3, {40, 30}, false, 16, false, 2},
         {58, 35, 40, 30}, 3, {100, 50}},
        {"wide popup near the left: owner-centred start capped 15 left of the item",
         {owner, {300, 40, 30, 20}, 0, {200, 50}, false, 16, false, 0}, {285, 60, 200, 50}, 0,
         {315, 60}},
        {"wide popup near the right: reaches 15 past the item",
         {owner, {700, 40, 30, 20}, 0, {200, 50}, false, 16, false, 0}, {545, 60, 200, 50}, 0,
         {715, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PopupPlace got = popupholder_place(c.in);
        EXPECT_EQ(c.want, got.bounds);
        EXPECT_EQ(c.side, got.arrow_side);
        EXPECT_EQ(c.tip, got.tip);
        // Holds for the two wide rows, where 200 is at least 2 * 30: the popup must reach 15 or
        // more past the item on both sides. Centred in the owner, the box would start at 300. The
        // first of the two is capped at 300 - 15 = 285; the second has to end at 730 + 15 = 745
        // and so starts at 545.
        if (c.in.size.x >= 2 * c.in.item.getWidth() && !c.in.arrow) {
            EXPECT_LE(got.bounds.getX(), c.in.item.getX() - 15);
            EXPECT_GE(got.bounds.getRight(), c.in.item.getRight() + 15);
        }
    }
}

TEST(PopupHolderPlace, KeptOnScreen)
{
    // The item may be empty, meaning there is nothing the popup has to keep clear of.
    struct Case {
        const char *name;
        juce::Rectangle<int> popup, item, want;
    };
    const juce::Rectangle<int> work{0, 0, 1280, 1000};
    // A popup that sticks out by a little is left alone; one further out is moved fully into the
    // work area, so y 985 becomes 1000 - 100 = 900. If the moved popup covers the item, it goes 5
    // to the right of it, 30 + 5 = 35, or, without room there, 5 to the left: 1200 - 5 - 200 =
    // 995.
    const Case cases[] = {
        {"inside", {100, 100, 200, 100}, {}, {100, 100, 200, 100}},
        {"out by less than the margin", {-15, 100, 200, 100}, {}, {-15, 100, 200, 100}},
        {"further out on the left", {-190, 100, 200, 100}, {}, {0, 100, 200, 100}},
        {"further out below", {100, 985, 200, 100}, {}, {100, 900, 200, 100}},
        {"moved over the item: put right of it", {-190, 100, 200, 100}, {0, 120, 30, 20},
         {35, 100, 200, 100}},
        {"no room right of the item: left of it", {1270, 900, 200, 100}, {1200, 920, 30, 20},
         {995, 900, 200, 100}},
        {"small popup never overlaps when shrunk", {5, 5, 30, 30}, {}, {5, 5, 30, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, popupholder_keep_on_screen(c.popup, c.item, work));
    }
}

TEST(PopupHolderPlace, OutlineWithAnArrowTouchesTheTip)
{
    struct Case {
        int32_t side;
        juce::Point<float> tip;
    };
    // The content spans x 20 to 120 and y 20 to 80, and each tip lies the arrow's 16 outside one
    // edge: 20 - 16 = 4, 80 + 16 = 96, 120 + 16 = 136.
    const juce::Rectangle<float> content{20, 20, 100, 60};
    for (const Case &c : {Case{0, {70, 4}}, Case{1, {4, 50}}, Case{2, {70, 96}},
                          Case{3, {136, 50}}}) {
        SCOPED_TRACE(c.side);
        juce::Path p = popupholder_outline(content, 10, 16, c.side, c.tip);
        juce::Rectangle<float> b = p.getBounds();
        // A rectangle does not contain points on its right and bottom edges, and the tips of sides
        // 2 and 3 lie just there, hence the small expansion.
        EXPECT_TRUE(b.expanded(0.01f).contains(c.tip));
        EXPECT_TRUE(b.contains(content.reduced(1)));
        // A point exactly on the tip is on the outline itself, so the probe goes a tenth of the
        // way towards the centre. For side 0 that is y 4 * 0.9 + 50 * 0.1 = 8.6, still above the
        // content and thus inside the arrow.
        EXPECT_TRUE(p.contains(c.tip.x * 0.9f + content.getCentreX() * 0.1f,
                               c.tip.y * 0.9f + content.getCentreY() * 0.1f));
    }
    // A content one pixel wide gives an empty path, so a caller has to cope with having nothing to
    // draw.
    EXPECT_TRUE(popupholder_outline({0, 0, 1, 50}, 10, 16, 0, {0, 0}).isEmpty());
}

TEST(PopupHolderPlace, GrowLines)
{
    // The edge numbers are 0 left, 1 top, 2 right, 3 bottom, which is not the order used for the
    // arrow's side. The line lies inside the box: the right edge is at 10 + 100 - 1 = 109 and the
    // bottom one at 20 + 50 - 1 = 69.
    const juce::Rectangle<int> b{10, 20, 100, 50};
    EXPECT_EQ(juce::Rectangle<int>(10, 20, 1, 50), popupholder_grow_line(b, 0));
    EXPECT_EQ(juce::Rectangle<int>(10, 20, 100, 1), popupholder_grow_line(b, 1));
    EXPECT_EQ(juce::Rectangle<int>(109, 20, 1, 50), popupholder_grow_line(b, 2));
    EXPECT_EQ(juce::Rectangle<int>(10, 69, 100, 1), popupholder_grow_line(b, 3));
}

// Sets up a holder around one view, owned by a second view whose component fills a real window on
// the desktop. Tests that need a peer, focus or stacking order rely on that window.
class PopupHolder : public testing::Test {
protected:
    void SetUp() override
    {
        // Checked before JUCE is started. A skip leaves SetUp at once, so the members below stay
        // null.
        if (!std::getenv("DISPLAY") || !window_manager_connection::made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "no display";
        patcher_component = std::make_unique<juce::Component>();
        content_component = std::make_unique<juce::Component>();
        patcher_component->addAndMakeVisible(content_component.get());
        window = std::make_unique<juce::Component>();
        // These bounds are repeated in the owner view's rect further down, and the toolbar item
        // given there lies inside them; the three have to be changed together.
        window->setBounds(200, 150, 500, 400);
        owner_component = std::make_unique<juce::Component>();
        window->addAndMakeVisible(owner_component.get());
        owner_component->setBounds(0, 0, 500, 400);
        // On the desktop the window gets a peer and a place in the stacking order, and its
        // position is a screen position.
        window->addToDesktop(0);
        window->setVisible(true);

        shown = static_cast<View *>(object_alloc(view_class()));
        // The components are filled in before the holder is built, because the holder takes its
        // content from the view in its constructor.
        shown->patcher_component = patcher_component.get();
        shown->content_component = content_component.get();
        shown->visible = 1;
        owner = static_cast<View *>(object_alloc(view_class()));
        owner->component = owner_component.get();
        // Many expectations derive from this rectangle: its middle is x 315, its top is 160 and
        // its bottom is 180.
        owner->item = {300, 160, 30, 20};
        owner->bar = 1;  // the view's edge of a top toolbar
        owner->rect[0] = 200;
        owner->rect[1] = 150;
        owner->rect[2] = 500;
        owner->rect[3] = 400;
        holder = std::make_unique<JPopupHolderComponent>(&shown->ob);
        // The owner view together with a toolbar command is what lets the holder find an item to
        // stand beside.
        holder->owner_view = &owner->ob;
        holder->toolbar_command = gensym("tst_item");
    }
    void TearDown() override
    {
        // The holder goes first, while the views it points to and the content inside it still
        // exist. The null checks matter because TearDown also runs after a skipped SetUp.
        holder.reset();
        if (shown) object_free(shown);
        if (owner) object_free(owner);
        if (patcher) object_free(patcher);
        window.reset();
    }
    // Adds the content's place inside the holder to the holder's own place, which is a screen
    // position as long as the holder has no parent.
    juce::Point<int> contentOnScreen() const
    {
        return holder->getPosition() + holder->getContent()->getPosition();
    }

    // Members are destroyed in reverse order of declaration, so being first keeps JUCE alive until
    // the components below are gone.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    std::unique_ptr<juce::Component> window, owner_component;
    std::unique_ptr<juce::Component> patcher_component, content_component;
    View *shown = nullptr;
    View *owner = nullptr;
    Patcher *patcher = nullptr;
    std::unique_ptr<JPopupHolderComponent> holder;
};

TEST_F(PopupHolder, TakesTheShownViewsComponentAsContent)
{
    EXPECT_EQ(patcher_component.get(), holder->getContent());
    EXPECT_EQ(holder.get(), patcher_component->getParentComponent());
    // The rectangle is meant for the content. With the starting border of 3 the holder is placed 3
    // further out on each side: 100 - 3 = 97 and 200 + 6 = 206.
    holder->setContentRect({100, 120, 200, 150});
    EXPECT_EQ(juce::Rectangle<int>(97, 117, 206, 156), holder->getBounds());
    // The query answers the content's place inside the holder, so x is the border's 3 and not the
    // 100 that was set.
    t_rect c = holder->getContentRect();
    EXPECT_EQ(3.0, c.x);
    EXPECT_EQ(200.0, c.width);
    EXPECT_EQ(150.0, c.height);
}

TEST_F(PopupHolder, ThickerBorderGrowsTheBoxWhileTheContentStays)
{
    holder->setContentRect({100, 120, 200, 150});
    const juce::Rectangle<int> before = holder->getBounds();
    const juce::Point<int> content_before = contentOnScreen();
    // From 3 to 5 the box grows by 2 on each side. The holder moves up and left by 2 while the
    // content's offset inside it grows by 2, which leaves the content still on screen.
    holder->setBorderThickness(5.0f);
    EXPECT_EQ(before.expanded(2), holder->getBounds());
    EXPECT_EQ(content_before, contentOnScreen());
    EXPECT_EQ(200, holder->getContent()->getWidth());
    // Measured against the first bounds, so the result must depend on the thickness alone and not
    // on the 5 in between.
    holder->setBorderThickness(1.0f);
    EXPECT_EQ(before.reduced(2), holder->getBounds());
    EXPECT_EQ(content_before, contentOnScreen());
}

TEST_F(PopupHolder, PlacedBelowTheItemWithTheArrowAtItsMiddle)
{
    holder->draw_arrow = true;
    holder->setSize(20, 80);
    // The item's middle and bottom give the tip (315, 180). The holder's box includes the arrow,
    // so its top edge is at the tip and the content starts below border and arrow.
    holder->placeAtToolbarItem();
    EXPECT_EQ(0, holder->getArrowSide());
    EXPECT_EQ(juce::Point<int>(315, 180), holder->getArrowTip());
    EXPECT_EQ(180, holder->getY());
    EXPECT_EQ(315, holder->getBounds().getCentreX());
    EXPECT_EQ(3 + 16, holder->getContent()->getY());  // the arrow side's inset
    holder->position_inside_toolbar = true;
    // Placing adds the arrow's room to the size it is given, so the size is set again before the
    // second placement.
    holder->setSize(20, 80);
    holder->placeAtToolbarItem();
    EXPECT_EQ(2, holder->getArrowSide());
    EXPECT_EQ(160, holder->getBottom());
    EXPECT_EQ(juce::Point<int>(315, 160), holder->getArrowTip());
}

// The view answers 0 for the edge of a bottom toolbar: the popup goes above the item.
TEST_F(PopupHolder, AnItemOfABottomToolbarHasItsPopupAbove)
{
    // Overrides the top toolbar from SetUp. The popup now ends at the item's top, 160, and stays
    // centred on 315.
    owner->bar = 0;
    holder->setSize(20, 80);
    holder->placeAtToolbarItem();
    EXPECT_EQ(160, holder->getBottom());
    EXPECT_EQ(315, holder->getBounds().getCentreX());
}

TEST_F(PopupHolder, WithoutAToolbarItemItStaysPut)
{
    // The owner view would still answer with an item; without a command it must not be used.
    holder->toolbar_command = nullptr;
    holder->setBounds(10, 20, 60, 80);
    holder->placeAtToolbarItem();
    EXPECT_EQ(juce::Rectangle<int>(10, 20, 60, 80), holder->getBounds());
}

TEST_F(PopupHolder, GrowsDownwardFromItsTopEdge)
{
    // Long enough that a loaded machine still shows frames between the two ends.
    holder->animation_time = 1500;
    // Edge 1 is the top one, so the popup starts as the line (300, 300, 120, 1), with its full
    // width and a height of 1.
    holder->grow_edge = 1;
    holder->setBounds(300, 300, 120, 90);
    holder->show(false);
    // The holder is already on the start line when show returns; the frames come later from the
    // message loop.
    EXPECT_EQ(juce::Rectangle<int>(300, 300, 120, 1), holder->getBounds());
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    int last_height = 1;
    bool grew_between = false;
    // A limit well above the 1500 ms of the animation, so that a stuck animation fails the test
    // instead of hanging it.
    const juce::uint32 give_up = juce::Time::getMillisecondCounter() + 20000;
    while (animator.isAnimating(holder.get()) && juce::Time::getMillisecondCounter() < give_up) {
        // The animator is driven by a timer and moves only while messages are dispatched. Short
        // slices let the loop see several frames.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        EXPECT_EQ(300, holder->getY());
        EXPECT_EQ(120, holder->getWidth());
        EXPECT_GE(holder->getHeight(), last_height);
        // Without a frame strictly between the two ends, a popup that jumps to its full size would
        // pass the other checks.
        if (holder->getHeight() > 1 && holder->getHeight() < 90) grew_between = true;
        last_height = holder->getHeight();
    }
    EXPECT_TRUE(grew_between);
    EXPECT_EQ(juce::Rectangle<int>(300, 300, 120, 90), holder->getBounds());
    holder->close();  // shrinks a stand-in image back into the top edge
    // The holder is hidden as soon as close returns, while the shrinking goes on. The wait below
    // therefore asks the animator about any component, not about the holder.
    EXPECT_FALSE(holder->isVisible());
    const juce::uint32 give_up_closing = juce::Time::getMillisecondCounter() + 5000;
    while (animator.isAnimating() && juce::Time::getMillisecondCounter() < give_up_closing)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_FALSE(animator.isAnimating());
}

TEST_F(PopupHolder, ShowingKeepsItOnTheDisplay)
{
    struct Case {
        const char *name;
        juce::Rectangle<int> from, want;
    };
    // The second popup lies wholly off the left edge and is brought back to x 0; the first sticks
    // out by 15 and keeps its place.
    const Case cases[] = {
        {"within the margin", {-15, 300, 200, 100}, {-15, 300, 200, 100}},
        {"off the left edge", {-300, 300, 200, 100}, {0, 300, 200, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        holder->setBounds(c.from);
        // With the animation time untouched the bounds are final when show returns, so they can be
        // compared right away.
        holder->show(false);
        EXPECT_EQ(c.want, holder->getBounds());
        holder->close();
    }
}

TEST_F(PopupHolder, AClickOutsideAModalPopupClosesIt)
{
    holder->setBounds(300, 300, 120, 90);
    holder->show(true);
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(holder->isOnDesktop());
    EXPECT_TRUE(holder->isCurrentlyModal());
    // JUCE calls this when a click lands outside the current modal component; calling it directly
    // avoids having to produce a real click.
    holder->inputAttemptWhenModal();
    EXPECT_FALSE(holder->isVisible());
    EXPECT_FALSE(holder->isOnDesktop());
    EXPECT_FALSE(holder->isCurrentlyModal());
    // SetUp set this to 1, so the 0 comes from closing: the view is told that it is no longer
    // visible.
    EXPECT_EQ(0, shown->visible);
}

TEST_F(PopupHolder, FollowsTheOwnerWindow)
{
    // Has to be set before show, which is where the follower is made.
    holder->follow_owner_view = true;
    holder->setBounds(300, 300, 120, 90);
    holder->show(false);
    ASSERT_NE(nullptr, holder->getFollower());
    // The owner view answers with a component inside the window; the follower watches the window
    // around it.
    EXPECT_EQ(window.get(), holder->getFollower()->getWindow());
    const juce::Point<int> before = holder->getPosition();
    // The window tells its listeners of the move within this call, so the popup can be checked
    // without running the message loop.
    window->setTopLeftPosition(window->getPosition() + juce::Point<int>(30, 40));
    EXPECT_EQ(before + juce::Point<int>(30, 40), holder->getPosition());
    WindowFollower *kept = holder->getFollower();
    holder->show(false);  // the same window: the follower is kept
    EXPECT_EQ(kept, holder->getFollower());
    holder->close();
    // The follower lives only while the popup is open, so a window moved later does not drag a
    // hidden popup along.
    EXPECT_EQ(nullptr, holder->getFollower());
}

// Needs JUCE but no display, since these components are never put on the desktop; nothing is
// skipped here.
class WindowFollowerPlace : public testing::Test {
protected:
    void SetUp() override { toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

TEST_F(WindowFollowerPlace, ByFlags)
{
    // The flags name the window edges to which the distance is kept: 1 left, 2 right, 4 top, 8
    // bottom. Left and top: 130 + 350 = 480 and 140 + 50 = 190. Right and bottom of the resized
    // window: 600 - 50 = 550 and 300 - 250 = 50. An axis without a flag keeps its position.
    struct Case {
        const char *name;
        uint8_t flags;
        juce::Rectangle<int> moved_to;
        juce::Point<int> want;
    };
    // Window at (100, 100, 400, 300); follower at (450, 150): offsets from the left +350, from
    // the right -50, from the top +50, from the bottom -250.
    const Case cases[] = {
        {"left and top", 1 | 4, {130, 140, 400, 300}, {480, 190}},
        {"right and bottom, resized", 2 | 8, {100, 100, 500, 200}, {550, 50}},
        {"no flags keep the follower's own place", 0, {130, 140, 400, 300}, {450, 150}},
        {"x only", 1, {130, 140, 400, 300}, {480, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        juce::Component window, follower;
        window.setBounds(100, 100, 400, 300);
        follower.setBounds(450, 150, 50, 50);
        // The distances are taken from where both components are at this moment, so their bounds
        // have to be set first.
        WindowFollower f(follower, window, c.flags);
        window.setBounds(c.moved_to);
        EXPECT_EQ(c.want, follower.getPosition());
        // A new component starts hidden, so this is a real change that the follower can pass on;
        // it copies hiding in the same way.
        window.setVisible(true);
        EXPECT_TRUE(follower.isVisible());
        window.setVisible(false);
        EXPECT_FALSE(follower.isVisible());
    }
}

TEST_F(PopupHolder, PressingTheBackgroundBringsTheFollowedWindowForward)
{
    holder->follow_owner_view = true;
    holder->setContentRect({300, 300, 120, 90});
    holder->show(false);
    ASSERT_NE(nullptr, holder->getFollower());
    juce::Component other;
    other.setBounds(100, 100, 50, 50);
    // A second window laid over the first one gives the press something to bring the followed
    // window in front of.
    other.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    other.setVisible(true);
    other.toFront(false);
    juce::Desktop &desktop = juce::Desktop::getInstance();
    // Gives a component's place in the desktop's stacking order, or -1 when it is not on the
    // desktop.
    auto order = [&](juce::Component *c) {  // higher is nearer the front
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent(i) == c) return i;
        return -1;
    };
    // Without this start the comparison after the press would prove nothing.
    ASSERT_GT(order(&other), order(window.get()));
    const auto now = juce::Time::getCurrentTime();
    juce::Component *c = content_component.get();
    holder->mouseDown(gui_events::still_event(c, {5, 5}, {}, 0.0f, now, 1));
    EXPECT_GT(order(window.get()), order(&other));
    // Raising the window must not bury the popup, which has to end up above it.
    EXPECT_GT(order(holder.get()), order(window.get()));
    holder->close();
}

TEST_F(PopupHolder, TakesTheFocusWhenItMay)
{
    for (bool may : {false, true}) {
        SCOPED_TRACE(may);
        // Set before show, as the focus is taken while the popup is being shown.
        holder->setWantsKeyboardFocus(may);
        holder->setBounds(300, 300, 120, 90);
        holder->show(false);
        // The argument also counts focus held by a child, since the content may be the one that
        // receives it.
        EXPECT_EQ(may, holder->hasKeyboardFocus(true));
        holder->close();
    }
}

TEST_F(PopupHolder, PutOnTheDesktopIgnoringKeysOnlyWhenAsked)
{
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        // Read when the holder is put on the desktop; closing at the end of each pass lets the
        // next value take effect.
        holder->ignore_key_presses = ignore;
        holder->setBounds(300, 300, 120, 90);
        holder->show(false);
        // The peer exists only while the holder is on the desktop, so its flags are read between
        // show and close.
        juce::ComponentPeer *peer = holder->getPeer();
        ASSERT_NE(nullptr, peer);
        const int flags = peer->getStyleFlags();
        EXPECT_NE(0, flags & juce::ComponentPeer::windowIsTemporary);
        EXPECT_EQ(ignore, (flags & juce::ComponentPeer::windowIgnoresKeyPresses) != 0);
        holder->close();
    }
}

TEST_F(PopupHolder, ComesToTheFrontWithTheFollowedWindow)
{
    holder->follow_owner_view = true;
    holder->setBounds(300, 300, 120, 90);
    holder->show(false);
    ASSERT_NE(nullptr, holder->getFollower());
    juce::Desktop &desktop = juce::Desktop::getInstance();
    // The last component in the desktop's list is the frontmost one.
    auto front = [&] { return desktop.getComponent(desktop.getNumComponents() - 1); };
    window->toFront(false);
    EXPECT_EQ(holder.get(), front());
    holder->close();  // no follower: the window alone comes forward
    // Closing took the holder off the desktop. It is put back by hand, without show and so without
    // a follower, to prove that the follower was what raised it.
    holder->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    holder->setVisible(true);
    window->toFront(false);
    EXPECT_EQ(window.get(), front());
}

TEST_F(WindowFollowerPlace, ForgetsAWindowBeingDeleted)
{
    juce::Component follower;
    auto window = std::make_unique<juce::Component>();
    // 5 is left and top (1 | 4).
    WindowFollower f(follower, *window, 5);
    // The follower outlives the window here. It has to drop its pointer when told of the deletion,
    // or its own destructor would reach into a deleted component.
    window.reset();
    EXPECT_EQ(nullptr, f.getWindow());
}

TEST_F(PopupHolder, ClickScreenCatchesClicksOnlyWhileBlocking)
{
    holder->setContentRect({100, 120, 200, 150});
    // The screen is made the first time blocking is asked for, so null is a normal answer before
    // that.
    EXPECT_EQ(nullptr, holder->getClickScreen());
    holder->setBlockMouse(true);
    juce::Component *screen = holder->getClickScreen();
    ASSERT_NE(nullptr, screen);
    // The last child is the topmost one in JUCE. The screen has to lie above the content to catch
    // clicks meant for it.
    EXPECT_EQ(screen, holder->getChildComponent(holder->getNumChildComponents() - 1));
    EXPECT_EQ(holder->getContent()->getBounds(), screen->getBounds());
    // Start values opposite to the expected ones, so an answer that was not written shows up.
    bool self = false, children = true;
    screen->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    // Turning blocking off keeps the component and only lets clicks pass through it.
    holder->setBlockMouse(false);
    EXPECT_EQ(screen, holder->getClickScreen());
    screen->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
}

TEST_F(PopupHolder, DraggingTheBackgroundMovesThePopupWhenAllowed)
{
    holder->setContentRect({100, 120, 200, 150});
    const auto now = juce::Time::getCurrentTime();
    juce::Component *c = content_component.get();
    // Builds a drag event of the content from the current point and the point where the button
    // went down.
    auto event = [&](juce::Point<float> at, juce::Point<float> down) {
        return gui_events::mouse_event(c, at, {}, 0.0f, now, down, now, 1, true);
    };
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        holder->can_drag_background = allowed;
        const juce::Point<int> start = holder->getPosition();
        // Comes before the drag, which measures from the position the holder has at the press.
        holder->mouseDown(event({10, 10}, {10, 10}));
        // The mouse moved by (12.6, -5) and the position is whole pixels, so the popup moves by
        // (13, -5).
        holder->mouseDrag(event({22.6f, 5}, {10, 10}));
        EXPECT_EQ(allowed ? start + juce::Point<int>(13, -5) : start, holder->getPosition());
    }
}

TEST_F(PopupHolder, PaintsThePatchersLockedBackgroundAndTheBorder)
{
    struct Case {
        const char *name;
        bool with_patcher;
        bool arrow;
        juce::uint32 fill;
    };
    // Without a patcher the fill is half-transparent black. With one it is the patcher's locked
    // colour, here opaque blue from the third and fourth of its four components.
    const Case cases[] = {
        {"no patcher", false, false, 0x7F000000},
        {"patcher colour", true, false, 0xFF0000FF},
        {"patcher colour, arrow", true, true, 0xFF0000FF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made for the second row and kept for the third; TearDown frees it.
        if (c.with_patcher && !patcher) {
            patcher = static_cast<Patcher *>(object_alloc(patcher_class()));
            patcher->locked_bgcolor[2] = 1.0;
            patcher->locked_bgcolor[3] = 1.0;
            shown->patcher = &patcher->ob;
        }
        holder->draw_arrow = c.arrow;
        holder->setSize(60, 80);
        holder->placeAtToolbarItem();
        // The content would cover the middle of the panel, where the fill is probed. It is shown
        // again at the end of each pass.
        patcher_component->setVisible(false);  // the panel itself, not the view
        EXPECT_EQ(c.fill, holder->fillColour());
        juce::Image shot = holder->createComponentSnapshot(holder->getLocalBounds(), true, 1.0f);
        const int mid_x = holder->getWidth() / 2, mid_y = holder->getHeight() / 2;
        EXPECT_EQ(c.fill, shot.getPixelAt(mid_x, mid_y).getARGB());
        const int border_y = c.arrow ? 3 + 16 : 1;  // inside the border on the top edge
        // Probed 15 to the right of the middle, away from the corner on either side. The colour is
        // the holder's starting border colour, opaque grey 0x55.
        EXPECT_EQ(0xFF555555u, shot.getPixelAt(mid_x + 15, border_y).getARGB());
        if (c.arrow) {  // the arrow's tip lies above the box, on the item's middle
            // The tip is asked for instead of assumed to be in the middle, because a wide popup
            // need not be centred on its item. The snapshot's x counts from the holder's left
            // edge.
            const int tip_x = holder->getArrowTip().x - holder->getX();
            EXPECT_NE(0u, shot.getPixelAt(tip_x, 4).getAlpha());
            // Beside the arrow, at the same height, nothing may be drawn.
            EXPECT_EQ(0u, shot.getPixelAt(2, 4).getAlpha());
        }
        patcher_component->setVisible(true);
    }
}

// The owning object: its attributes reach the holder's fields, it is made hidden around the
// view beside the toolbar item, and its messages show, close and size the holder.
class PopupHolderObject : public PopupHolder {
protected:
    // The object owns a holder around the shown view, so it is freed before the base class frees
    // that view.
    void TearDown() override
    {
        if (object) object_free(object);
        PopupHolder::TearDown();
    }
    // Makes the object and returns its holder, which the object owns; the pointer dies with the
    // object. Each call overwrites the member, so a test that calls it in a loop frees the
    // previous object first.
    JPopupHolderComponent *made(t_dictionary *attributes = nullptr)
    {
        object = jpopupholder_new(&shown->ob, attributes);
        return jpopupholder_component(object);
    }
    t_object *object = nullptr;
};

TEST_F(PopupHolderObject, AttributesSetTheHoldersFields)
{
    // Each row names an attribute, gives a value that differs from the starting one, and tests the
    // field where it must arrive.
    struct Case {
        const char *name;
        std::vector<double> values;  // a symbol or an object case uses none
        std::function<bool(JPopupHolderComponent &)> holds;
    };
    const std::vector<Case> cases = {
        {"followownerview", {1}, [](auto &h) { return h.follow_owner_view; }},
        {"ignorekeypresses", {1}, [](auto &h) { return h.ignore_key_presses; }},
        {"positioninsidetoolbar", {1}, [](auto &h) { return h.position_inside_toolbar; }},
        {"candragbackground", {1}, [](auto &h) { return h.can_drag_background; }},
        {"drawarrow", {1}, [](auto &h) { return h.draw_arrow && h.insets().getTop() == 3 + 16; }},
        {"clickscreenshouldblockmouse", {1},
         [](auto &h) { return h.shouldBlockMouse() && h.getClickScreen() != nullptr; }},
        {"borderthickness", {5}, [](auto &h) { return h.getBorderThickness() == 5.0f; }},
        {"bordercornersize", {4.5}, [](auto &h) { return h.border_corner_size == 4.5f; }},
        {"bordercolor", {1, 0, 0, 1}, [](auto &h) { return h.border_colour == 0xFFFF0000u; }},
        {"toolbaroffset", {7}, [](auto &h) { return h.toolbar_offset == 7; }},
        {"animationtime", {200}, [](auto &h) { return h.animation_time == 200; }},
        {"animationgrowpos", {3}, [](auto &h) { return h.grow_edge == 3; }},
        {"followedges", {10}, [](auto &h) { return h.follow_edges == 10; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JPopupHolderComponent *h = made();
        ASSERT_NE(nullptr, h);
        // If the field already held the value, the check after setting would prove nothing.
        EXPECT_FALSE(c.holds(*h));  // not so before
        std::vector<t_atom> atoms(c.values.size());
        // Numbers are sent as floats even to whole-number and on/off attributes, so the conversion
        // is covered as well.
        for (size_t i = 0; i < atoms.size(); ++i) atom_setfloat(&atoms[i], c.values[i]);
        ASSERT_EQ(0, object_attr_setvalueof(object, gensym(c.name),
                                            static_cast<int32_t>(atoms.size()), atoms.data()));
        EXPECT_TRUE(c.holds(*h));
        int32_t ac = 0;
        // With a null array and a count of 0 the getter allocates the atoms, and the caller has to
        // free them.
        t_atom *av = nullptr;
        ASSERT_EQ(0, object_attr_getvalueof(object, gensym(c.name), &ac, &av));
        ASSERT_EQ(static_cast<int32_t>(c.values.size()), ac);
        for (int32_t i = 0; i < ac; ++i) EXPECT_DOUBLE_EQ(c.values[i], atom_getfloat(&av[i]));
        sysmem_freeptr(av);
        object_free(object);
        // Cleared so that TearDown does not free the object a second time if a later step fails.
        object = nullptr;
    }
    JPopupHolderComponent *h = made();
    // The two attributes that take a symbol and an object do not fit the table of numbers and are
    // checked on one more object, left to TearDown.
    object_attr_setsym(object, gensym("toolbarcmd"), gensym("tst_other"));
    object_attr_setobj(object, gensym("ownerview"), &owner->ob);
    EXPECT_EQ(gensym("tst_other"), h->toolbar_command);
    EXPECT_EQ(&owner->ob, h->owner_view);
    object_attr_setsym(object, gensym("toolbarcmd"), gensym(""));
    EXPECT_EQ(nullptr, h->toolbar_command);  // the empty name is no item
}

TEST_F(PopupHolderObject, TheAttributesStartAtTheHoldersValues)
{
    ASSERT_NE(nullptr, made());
    // Built directly, without the object. Comparing against it keeps the attribute defaults tied
    // to the holder's own fields instead of to numbers copied into the test.
    JPopupHolderComponent fresh(&shown->ob);  // a holder as it is made
    EXPECT_EQ(fresh.getBorderThickness(), object_attr_getfloat(object, gensym("borderthickness")));
    EXPECT_EQ(fresh.border_corner_size, object_attr_getfloat(object, gensym("bordercornersize")));
    EXPECT_EQ(fresh.follow_edges, object_attr_getlong(object, gensym("followedges")));
    double colour[4] = {};
    ASSERT_EQ(4, object_attr_getdouble_array(object, gensym("bordercolor"), 4, colour));
    EXPECT_EQ(fresh.border_colour, jpopupholder_component(object)->border_colour);
    // The starting border is the grey 0xFF555555, so red reads as 0x55 of 255 and alpha as 1.
    EXPECT_NEAR(0x55 / 255.0, colour[0], 1e-9);
    EXPECT_EQ(1.0, colour[3]);
    EXPECT_EQ(0, object_attr_getlong(object, gensym("autodismiss")));
}

TEST_F(PopupHolderObject, MadeHiddenAroundTheViewBesideTheToolbarItem)
{
    // The popup takes its size from the view's component, so this is set before the object is
    // made.
    patcher_component->setSize(20, 80);
    t_dictionary *d = dictionary_new();
    // Stored as a reference: freeing the dictionary below must leave the owner view alive, since
    // TearDown frees it.
    dictionary_appendobject_flags(d, gensym("ownerview"), &owner->ob, ZOL_OBJ_FLAG_REF);
    dictionary_appendsym(d, gensym("toolbarcmd"), gensym("tst_item"));
    dictionary_appendlong(d, gensym("drawarrow"), 1);
    JPopupHolderComponent *h = made(d);
    // The attributes were taken in during creation, so the dictionary is no longer needed by the
    // object.
    object_free(d);
    ASSERT_NE(nullptr, h);
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(patcher_component.get(), h->getContent());
    EXPECT_EQ(20, patcher_component->getWidth());  // the view's own width
    // The content fills what is left of the holder after the border and, on the top edge, the
    // arrow.
    EXPECT_EQ(h->insets().subtractedFrom(h->getLocalBounds()), patcher_component->getBounds());
    EXPECT_EQ(0, h->getArrowSide());
    EXPECT_EQ(juce::Point<int>(315, 180), h->getArrowTip());
    EXPECT_EQ(180, h->getY());
    EXPECT_EQ(315, h->getBounds().getCentreX());
    // Without a view there is nothing to show, and no object is made.
    EXPECT_EQ(nullptr, jpopupholder_new(nullptr, nullptr));
    EXPECT_EQ(nullptr, jpopupholder_component(&shown->ob));  // not a holder object
}

TEST_F(PopupHolderObject, VisShowsModalOnlyWhenAutodismissing)
{
    for (t_atom_long dismiss : {0, 1}) {
        SCOPED_TRACE(dismiss);
        JPopupHolderComponent *h = made();
        ASSERT_NE(nullptr, h);
        // Set before "vis", which decides at that moment whether to show the popup as modal.
        object_attr_setlong(object, gensym("autodismiss"), dismiss);
        h->setBounds(300, 300, 120, 90);
        object_method(object, gensym("vis"));
        EXPECT_TRUE(h->isVisible());
        EXPECT_TRUE(h->isOnDesktop());
        EXPECT_EQ(dismiss != 0, h->isCurrentlyModal());
        EXPECT_EQ(dismiss != 0, h->isModalPopup());
        // Ends the modal state before the holder is freed, so the next pass starts without a modal
        // component.
        if (dismiss) h->exitModalState(0);
        object_free(object);
        object = nullptr;
    }
}

TEST_F(PopupHolderObject, InvisKeepsTheBoundsInThePatcherAndCloses)
{
    // The shown view has no patcher by default, and here one is needed to receive the bounds.
    patcher = static_cast<Patcher *>(object_alloc(patcher_class()));
    shown->patcher = &patcher->ob;
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    h->setBounds(310, 320, 130, 95);
    object_method(object, gensym("vis"));
    // Read after showing, because showing may move the popup to keep it on the display.
    const juce::Rectangle<int> shown_at = h->getBounds();
    object_method(object, gensym("invis"));
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(h->isOnDesktop());
    EXPECT_EQ(0, shown->visible);
    // The whole holder's bounds are kept, border included, and not the rectangle of the content.
    EXPECT_EQ(double(shown_at.getX()), patcher->defrect[0]);
    EXPECT_EQ(double(shown_at.getY()), patcher->defrect[1]);
    EXPECT_EQ(double(shown_at.getWidth()), patcher->defrect[2]);
    EXPECT_EQ(double(shown_at.getHeight()), patcher->defrect[3]);
}

TEST_F(PopupHolderObject, SetrectAndGetrectTheContent)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    struct Case {
        t_rect set;
        double thickness;
        juce::Rectangle<int> holder;
    };
    // The second row works on the same object with a border of 6: 10 - 6 = 4, 20 - 6 = 14, 50 + 12
    // = 62 and 40 + 12 = 52.
    for (const Case &c : {Case{{100, 120, 200, 150}, 3, {97, 117, 206, 156}},
                          Case{{10, 20, 50, 40}, 6, {4, 14, 62, 52}}}) {
        SCOPED_TRACE(c.thickness);
        // Set first, as a change of thickness moves the holder's edges and setrect then works with
        // the new border.
        object_attr_setfloat(object, gensym("borderthickness"), c.thickness);
        t_rect r = c.set;
        object_method(object, gensym("setrect"), &r);
        EXPECT_EQ(c.holder, h->getBounds());
        t_rect got{-1, -1, -1, -1};
        // Position and size answer different questions: x and y are the content's offset in the
        // holder, here the border, while width and height are those that were set.
        object_method(object, gensym("getrect"), &got);
        EXPECT_EQ(c.thickness, got.x);
        EXPECT_EQ(c.thickness, got.y);
        EXPECT_EQ(c.set.width, got.width);
        EXPECT_EQ(c.set.height, got.height);
    }
}

TEST_F(PopupHolderObject, FreeingItFreesTheHolder)
{
    ASSERT_NE(nullptr, made());
    EXPECT_NE(nullptr, patcher_component->getParentComponent());
    object_free(object);
    object = nullptr;
    // A JUCE component that is deleted lets go of its children, so a null parent shows that the
    // holder is gone. The view's component itself survives, as it belongs to the fixture.
    EXPECT_EQ(nullptr, patcher_component->getParentComponent());
}

TEST_F(PopupHolderObject, SettersWithoutAValueAnswerAnErrorAndChangeNothing)
{
    ASSERT_NE(nullptr, made());
    // Each of these setters is called with no atoms at all and a null array, so it must check the
    // count before it reads the first one.
    const char *names[] = {"ownerview",        "toolbarcmd",      "followownerview",
                           "ignorekeypresses", "positioninsidetoolbar",
                           "drawarrow",        "candragbackground",
                           "clickscreenshouldblockmouse",
                           "borderthickness",  "bordercornersize", "bordercolor",
                           "toolbaroffset",    "animationtime",   "animationgrowpos",
                           "followedges"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        int32_t before_ac = 0, after_ac = 0;
        t_atom *before = nullptr, *after = nullptr;
        // Both reads allocate an array of their own, which is why two are freed at the end of the
        // pass.
        ASSERT_EQ(0, object_attr_getvalueof(object, gensym(name), &before_ac, &before));
        EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(object, gensym(name), 0, nullptr));
        ASSERT_EQ(0, object_attr_getvalueof(object, gensym(name), &after_ac, &after));
        ASSERT_EQ(before_ac, after_ac);
        for (int32_t i = 0; i < after_ac; ++i) {
            // The type is compared too, so a value that merely turned from a symbol into a number
            // would be noticed.
            EXPECT_EQ(atom_gettype(&before[i]), atom_gettype(&after[i]));
            EXPECT_EQ(atom_getfloat(&before[i]), atom_getfloat(&after[i]));
        }
        sysmem_freeptr(before);
        sysmem_freeptr(after);
    }
}

TEST_F(PopupHolderObject, BorderColourGivenInPartReadsBackBlackAndOpaque)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    struct Case {
        std::vector<double> given;
        double want[4];
        juce::uint32 pixel;
    };
    // Components not given are 0, except alpha, which is 1. The colour is kept in 8 bits per
    // component: 0.5 * 255 = 127.5 is stored as 128, or 0x80, and reads back as 128 / 255; 0.2 *
    // 255 is exactly 51, or 0x33.
    const Case cases[] = {
        {{0.5}, {128 / 255.0, 0, 0, 1}, 0xFF800000u},  // red only, read back in 1/255ths
        {{0.2, 1}, {0.2, 1, 0, 1}, 0xFF33FF00u},
        {{1, 1, 1, 0.5}, {1, 1, 1, 128 / 255.0}, 0x80FFFFFFu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.size());
        std::vector<t_atom> atoms(c.given.size());
        for (size_t i = 0; i < atoms.size(); ++i) atom_setfloat(&atoms[i], c.given[i]);
        ASSERT_EQ(0, object_attr_setvalueof(object, gensym("bordercolor"),
                                            static_cast<int32_t>(atoms.size()), atoms.data()));
        double got[4] = {-1, -1, -1, -1};
        // All four components come back however few were given.
        ASSERT_EQ(4, object_attr_getdouble_array(object, gensym("bordercolor"), 4, got));
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(c.want[i], got[i]);
            // What is read back has to be a whole number of 255ths, which shows that it comes from
            // the stored pixel and not from the number that was sent.
            EXPECT_DOUBLE_EQ(std::round(got[i] * 255.0), got[i] * 255.0);
        }
        EXPECT_EQ(c.pixel, h->border_colour);
    }
}

TEST_F(PopupHolderObject, ValuesReadBackInTheHoldersOwnWidths)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    struct Case {
        const char *name;
        double given;
        e_atomtype type;  // of the atom read back
        double want;
    };
    // Whole-number fields drop the fraction towards zero, so 2.9 gives 2 and -3.7 gives -3. Two of
    // them still read back as float atoms, and the type column pins that. An on/off attribute
    // turns 7 into 1.
    const Case cases[] = {
        {"animationtime", 2.9, atomtype_float, 2},      {"animationtime", -2.9, atomtype_float, -2},
        {"toolbaroffset", 5, atomtype_float, 5},        {"toolbaroffset", -3.7, atomtype_float, -3},
        {"bordercornersize", 2.5, atomtype_float, 2.5}, {"animationgrowpos", 2, atomtype_long, 2},
        {"followownerview", 7, atomtype_long, 1},       {"followedges", 6, atomtype_long, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.given));
        t_atom in;
        atom_setfloat(&in, c.given);
        ASSERT_EQ(0, object_attr_setvalueof(object, gensym(c.name), 1, &in));
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(0, object_attr_getvalueof(object, gensym(c.name), &ac, &av));
        ASSERT_EQ(1, ac);
        EXPECT_EQ(c.type, atom_gettype(av));
        EXPECT_DOUBLE_EQ(c.want, atom_getfloat(av));
        sysmem_freeptr(av);
    }
    // The rows share one object, so the fields hold the last value sent to each attribute.
    EXPECT_EQ(-2, h->animation_time);
    EXPECT_EQ(-3, h->toolbar_offset);
}

TEST_F(PopupHolderObject, WrongAtomTypesStoreTheNeutralValue)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // Valid values are stored first, so that the nulls below can only come from the wrong atoms.
    object_attr_setsym(object, gensym("toolbarcmd"), gensym("tst_first"));
    object_attr_setobj(object, gensym("ownerview"), &owner->ob);
    t_atom number;
    atom_setlong(&number, 12);
    // An atom of the wrong type is accepted with 0, not refused; it is the missing atom that
    // answers an error.
    ASSERT_EQ(0, object_attr_setvalueof(object, gensym("toolbarcmd"), 1, &number));
    EXPECT_EQ(gensym(""), object_attr_getsym(object, gensym("toolbarcmd")));
    EXPECT_EQ(nullptr, h->toolbar_command);
    ASSERT_EQ(0, object_attr_setvalueof(object, gensym("ownerview"), 1, &number));
    EXPECT_EQ(nullptr, h->owner_view);
    t_atom name;
    atom_setsym(&name, gensym("tst_word"));
    // Remembered to show that the starting size is not 0, without which the 0 below could be an
    // untouched field.
    const float corner = h->border_corner_size;
    ASSERT_EQ(0, object_attr_setvalueof(object, gensym("drawarrow"), 1, &name));
    EXPECT_FALSE(h->draw_arrow);  // a symbol reads as 0
    ASSERT_EQ(0, object_attr_setvalueof(object, gensym("bordercornersize"), 1, &name));
    EXPECT_EQ(0.0f, h->border_corner_size);
    EXPECT_NE(corner, h->border_corner_size);
}

TEST_F(PopupHolderObject, TurningTheBlockingOffOnlyStoresIt)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // Turning the attribute on makes the screen; the pointer is kept to look at the same screen
    // afterwards.
    object_attr_setlong(object, gensym("clickscreenshouldblockmouse"), 1);
    juce::Component *screen = h->getClickScreen();
    ASSERT_NE(nullptr, screen);
    // The flag is cleared, but the screen keeps taking clicks. This differs from the holder's
    // setBlockMouse(false), which also changes the screen.
    object_attr_setlong(object, gensym("clickscreenshouldblockmouse"), 0);
    EXPECT_FALSE(h->shouldBlockMouse());
    EXPECT_EQ(0, object_attr_getlong(object, gensym("clickscreenshouldblockmouse")));
    bool clicks = false, children = false;
    screen->getInterceptsMouseClicks(clicks, children);
    EXPECT_TRUE(clicks);  // the screen is not updated
}

TEST_F(PopupHolderObject, BorderThicknessMovesEveryEdgeByTheChange)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    h->setBounds(100, 100, 200, 150);
    // Taken in screen coordinates, since the content's position inside the holder is bound to
    // change with the border.
    const juce::Rectangle<int> content = h->getContent()->getScreenBounds();
    struct Case {
        double thickness;
        juce::Rectangle<int> bounds;
    };
    // From the holder's 3: thicker grows, thinner shrinks, the content stays where it is.
    for (const Case &c : {Case{7, {96, 96, 208, 158}}, Case{1, {102, 102, 196, 146}},
                          Case{3, {100, 100, 200, 150}}}) {
        SCOPED_TRACE(c.thickness);
        object_attr_setfloat(object, gensym("borderthickness"), c.thickness);
        EXPECT_EQ(c.bounds, h->getBounds());
        EXPECT_EQ(content, h->getContent()->getScreenBounds());
    }
}

TEST_F(PopupHolderObject, ToolbarCommandFromAStringObjectOrNothing)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // The command may also come as a string object; its text is turned into a symbol, and that
    // symbol is what the attribute reads back.
    t_string *text = string_new("tst_from_string");
    object_attr_setobj(object, gensym("toolbarcmd"), text);
    EXPECT_EQ(gensym("tst_from_string"), h->toolbar_command);
    EXPECT_EQ(gensym("tst_from_string"), object_attr_getsym(object, gensym("toolbarcmd")));
    // An object that is no string clears the command instead of keeping the old one.
    object_attr_setobj(object, gensym("toolbarcmd"), &owner->ob);  // not a string
    EXPECT_EQ(nullptr, h->toolbar_command);
    EXPECT_EQ(gensym(""), object_attr_getsym(object, gensym("toolbarcmd")));
    // The setter does not take the string over, so the test that made it frees it.
    object_free(text);
}

TEST_F(PopupHolderObject, AnswersTheWindowQuestions)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // The method's result is a pointer-sized value, and these messages answer a plain number in
    // it.
    auto answer = [&](const char *s) {
        return reinterpret_cast<t_atom_long>(object_method(object, gensym(s), nullptr));
    };
    EXPECT_EQ(1, answer("paintsbackground"));
    EXPECT_EQ(0, answer("helpok"));
    EXPECT_EQ(0, answer("notify"));

    // A value that is not null and is never dereferenced, so the null below must have been written
    // by the message.
    juce::ComponentPeer *peer = reinterpret_cast<juce::ComponentPeer *>(1);
    object_method(object, gensym("getcomponentpeer"), &peer);
    EXPECT_EQ(nullptr, peer);  // neither on the desktop nor inside a window
    // As a child of the window the holder has no peer of its own and answers the window's.
    window->addChildComponent(h);
    object_method(object, gensym("getcomponentpeer"), &peer);
    EXPECT_EQ(window->getPeer(), peer);
    // Taken out again so that "vis" can put it on the desktop, where it gets a peer of its own.
    window->removeChildComponent(h);
    h->setBounds(300, 300, 120, 90);
    object_method(object, gensym("vis"));
    object_method(object, gensym("getcomponentpeer"), &peer);
    ASSERT_NE(nullptr, peer);
    EXPECT_EQ(h->getPeer(), peer);
    EXPECT_NE(window->getPeer(), peer);

    juce::Component *focus = nullptr;
    // Asks with focus wanted first, so that the second pass has to replace the holder's pointer
    // with null.
    for (bool wants : {true, false}) {
        SCOPED_TRACE(wants);
        h->setWantsKeyboardFocus(wants);
        object_method(object, gensym("getdefaultfocuscomponent"), &focus);
        EXPECT_EQ(wants ? h : nullptr, focus);
    }
    h->setWantsKeyboardFocus(true);
    // Wanting the focus is not enough: a disabled holder is not offered either.
    h->setEnabled(false);
    object_method(object, gensym("getdefaultfocuscomponent"), &focus);
    EXPECT_EQ(nullptr, focus);
}

TEST_F(PopupHolderObject, AWindowChangeTheViewMakesIsNotFollowed)
{
    JPopupHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // The owner and the following are set through attributes before "vis", which makes the
    // follower.
    object_attr_setobj(object, gensym("ownerview"), &owner->ob);
    object_attr_setlong(object, gensym("followownerview"), 1);
    h->setBounds(300, 300, 120, 90);
    object_method(object, gensym("vis"));
    ASSERT_NE(nullptr, h->getFollower());
    // Sent before the view changes its window itself. Dropping the follower is what keeps the
    // popup still during the change.
    object_method(object, gensym("willsetwindowrect"));
    EXPECT_EQ(nullptr, h->getFollower());
    const juce::Point<int> before = h->getPosition();
    window->setTopLeftPosition(window->getX() + 40, window->getY() + 30);
    EXPECT_EQ(before, h->getPosition());  // the view's own change: the popup stays
    // The new follower measures its distances from the window's changed position, so the move by
    // (40, 30) is not made up for later and only the next (10, 5) counts.
    object_method(object, gensym("didsetwindowrect"));
    ASSERT_NE(nullptr, h->getFollower());
    window->setTopLeftPosition(window->getX() + 10, window->getY() + 5);
    EXPECT_EQ(before + juce::Point<int>(10, 5), h->getPosition());  // followed again
}

}  // namespace jpopupholder_test
}  // namespace
