// SPDX-License-Identifier: GPL-3.0-or-later
/* The holder window of a view: made by the "jpatcherholder" object only from three objects; the
   owner's options and resize limits; its rectangles; its rounded fill; its desktop style; and
   how it shows, hides and closes by a click outside or by losing the focus. */
#include "clickscreen_fixture.h"
#include "tests/ui/windows/window_owner.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"

namespace {
namespace JPatcherHolderComponent_test {

using namespace clickscreen_fixture;

// Tests reach the window in two ways: made() goes through the registered class and keeps the
// result in object, while build() and shown() give the window read as holder. Each test here uses
// just one of the two, and both work from the same held view, target and owner.
class ViewHolder : public HolderTest {
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it writes through held.
        if (IsSkipped()) return;
        jpatcherholder_initclass();
        // Four different numbers, so that a swapped position or size shows up in the checks. They
        // must be set before a window is made, as it takes its place from them.
        held->rect[0] = 120;
        held->rect[1] = 140;
        held->rect[2] = 300;
        held->rect[3] = 200;
    }
    void TearDown() override
    {
        // Freed ahead of the base's TearDown, so that the object never outlives what that tears
        // down. It is null when a test made none, or when the test freed it and cleared the
        // pointer; clearing it here as well rules out a second free.
        if (object) object_free(object);
        object = nullptr;
        HolderTest::TearDown();
    }
    // The owner answers "holderoptions" with options and "resizelimits" with limits.
    void configure(t_atom_long options, std::array<double, 4> limits)
    {
        // Both handlers capture by value because they run when the window is made, after configure
        // has returned. Their answers go out through the address in w[0], not through the return
        // value. A test may call configure again before each new window, and the latest answers
        // must then count.
        owner->on("holderoptions", [options](void *const *w) -> void * {
            *static_cast<t_atom_long *>(w[0]) = options;
            return nullptr;
        });
        owner->on("resizelimits", [limits](void *const *w) -> void * {
            // The caller provides room for four doubles, in the order minimum width, minimum
            // height, maximum width, maximum height. A first value of -1 leaves the window's
            // limits as they are.
            auto *out = static_cast<double *>(w[0]);
            for (size_t i = 0; i < 4; ++i) out[i] = limits[i];
            return nullptr;
        });
    }
    t_object *made()
    {
        // The order matters: the view, then the target, then the owner. The class must be
        // registered by then, which SetUp sees to.
        t_atom args[3] = {obj(held), obj(target), obj(owner)};
        object = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcherholder"), 3, args));
        return object;
    }
    t_object *object = nullptr;
};

TEST_F(ViewHolder, MadeOnlyFromThreeObjects)
{
    // Three atoms, but the last is a number. The counts 0 to 2 are therefore refused for being too
    // few, and 3 is refused for the kind of its last argument alone.
    t_atom args[3] = {obj(held), obj(target), num(7)};
    for (int32_t n : {0, 1, 2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("jpatcherholder"), n, args));
    }
    // A baseline for the counts below: the single "holderoptions" then surely comes from the one
    // successful creation.
    EXPECT_EQ(0, owner->count("holderoptions"));
    ASSERT_NE(nullptr, made());
    JPatcherHolderComponent *c = jpatcherholder_component(object);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, owner->count("holderoptions"));
    EXPECT_EQ(1, owner->count("resizelimits"));
    EXPECT_EQ(&target->ob, c->getTarget());
    EXPECT_EQ(juce::String("PatcherHolder"), c->getName());
    EXPECT_EQ(canvas.get(), c->getContentComponent());
    EXPECT_TRUE(c->isAlwaysOnTop());
    EXPECT_TRUE(c->getWantsKeyboardFocus());
    EXPECT_TRUE(c->isOnDesktop());
    // Creation puts the window on the desktop but leaves it hidden; showing it is a separate step,
    // "vis".
    EXPECT_FALSE(c->isVisible());
    // The click screen covers the canvas, above everything on it.
    PatcherClickScreen *s = c->getClickScreen();
    EXPECT_EQ(canvas.get(), s->getParentComponent());
    // JUCE draws child components in index order, so the last index is the topmost one.
    EXPECT_EQ(canvas->getNumChildComponents() - 1, canvas->getIndexOfChildComponent(s));
    EXPECT_EQ(canvas->getLocalBounds(), s->getBounds());
    // Placed at the view's "rect".
    const t_rect r = c->getContentRect();
    EXPECT_EQ(120, r.x);
    EXPECT_EQ(300, r.width);
    // Freed by hand so that the canvas can be checked afterwards. The cleared pointer keeps
    // TearDown from freeing it again.
    object_free(object);
    object = nullptr;
    EXPECT_EQ(nullptr, canvas->getParentComponent());  // the canvas stays the view's
}

// The cases show the bits one by one: 1 gives the corner, 4 the constrainer, 5 both, while 2 and 8
// change nothing. Limits are rounded, so 10.4 and 20.6 become 10 and 21. They are also put in
// order: from {-5, 30, 2, 10} the negative minimum width becomes 0 and the maximum height 10 is
// raised to the minimum 30. Just -1 in first place means "leave alone"; -5 does not.
TEST_F(ViewHolder, OwnerOptionsGiveACornerAConstrainerAndLimits)
{
    struct Case {
        const char *name;
        t_atom_long options;
        std::array<double, 4> limits;
        bool corner, constrainer;
        std::array<int, 4> expected;  // minimum and maximum width and height; -1: unchanged
    };
    const Case cases[] = {
        {"nothing", 0, {-1, 5, 6, 7}, false, false, {-1, -1, -1, -1}},
        {"corner, own limits rounded", 1, {10.4, 20.6, 300, 200}, true, false, {10, 21, 300, 200}},
        {"corner and constrainer", 5, {10, 20, 300, 200}, true, true, {10, 20, 300, 200}},
        {"constrainer, limits left alone", 4, {-1, 20, 300, 200}, false, true,
         {0, 0, 1073741823, 1073741823}},
        {"limits made sound", 4, {-5, 30, 2, 10}, false, true, {0, 30, 2, 30}},
        {"other bits mean nothing", 2 | 8, {-1, 0, 0, 0}, false, false, {-1, -1, -1, -1}},
    };
    juce::ComponentBoundsConstrainer plain;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        configure(k.options, k.limits);
        build();
        EXPECT_EQ(k.corner, holder->getResizeCorner() != nullptr);
        juce::ComponentBoundsConstrainer *own = holder->getOwnConstrainer();
        ASSERT_EQ(k.constrainer, own != nullptr);
        // Without a constrainer of its own the window may still have JUCE's, which holds the
        // limits of the corner-only case. That pointer stays null while no limits are set, and
        // then the fresh one stands in, so "unchanged" compares like with like.
        juce::ComponentBoundsConstrainer *limits = own ? own : holder->getConstrainer();
        if (own) {
            EXPECT_EQ(own, holder->getConstrainer());
        }
        if (!limits) limits = &plain;  // no limits were ever set
        const std::array<int, 4> got = {limits->getMinimumWidth(), limits->getMinimumHeight(),
                                        limits->getMaximumWidth(), limits->getMaximumHeight()};
        const std::array<int, 4> unchanged = {plain.getMinimumWidth(), plain.getMinimumHeight(),
                                              plain.getMaximumWidth(), plain.getMaximumHeight()};
        EXPECT_EQ(k.expected[0] == -1 ? unchanged : k.expected, got);
        // The owner is asked when a window is made, so each case needs a new one.
        holder.reset();
    }
}

// The ratio is that of the whole window, border included, and not of the content. If the border
// added 8 each way, 300 by 100 would give 308 / 108, about 2.85. A content height of 0 still has a
// ratio, because the border alone makes the window's height positive.
TEST_F(ViewHolder, AConstrainerKeepsTheAspectRatioOfEveryNewRectangle)
{
    configure(5, {-1, 0, 0, 0});
    build();
    const juce::BorderSize<int> border = holder->getBorderThickness();
    struct Case {
        t_rect set;
    };
    for (const Case &k : {Case{{10, 20, 300, 100}}, Case{{0, 0, 50, 200}}, Case{{5, 5, 80, 0}}}) {
        SCOPED_TRACE(k.set.width);
        holder->setBoundsFromRect(k.set);
        const double w = k.set.width + border.getLeftAndRight();
        const double h = k.set.height + border.getTopAndBottom();
        EXPECT_DOUBLE_EQ(w / h, holder->getOwnConstrainer()->getFixedAspectRatio());
    }
    holder->setBoundsFromRect(t_rect{0, 0, 10, -20});  // no positive height: no fixed ratio
    // In JUCE a fixed ratio of 0 means that none is enforced, so the ratio of the rectangle before
    // must not linger.
    EXPECT_EQ(0.0, holder->getOwnConstrainer()->getFixedAspectRatio());
}

TEST_F(ViewHolder, RectanglesAreTheContentInsideTheBorderRounded)
{
    configure(1, {-1, 0, 0, 0});
    build();
    const juce::BorderSize<int> border = holder->getBorderThickness();
    ASSERT_GT(border.getTop() + border.getLeft(), 0);  // else the two rectangles agree anyway
    struct Case {
        t_rect set;
        juce::Rectangle<int> content;
    };
    // In the second case 10.4, 20.6, 50.5 and 40.2 become 10, 21, 51 and 40; cutting off the
    // fractions would give 20 and 50 instead.
    const Case cases[] = {{{120, 140, 300, 200}, {120, 140, 300, 200}},
                          {{10.4, 20.6, 50.5, 40.2}, {10, 21, 51, 40}},
                          {{400, 30, 640, 480}, {400, 30, 640, 480}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.set.x);
        holder->setBoundsFromRect(k.set);
        EXPECT_EQ(border.addedTo(k.content), holder->getBounds());
        const t_rect got = holder->getContentRect();
        EXPECT_EQ(k.content, juce::Rectangle<int>(int(got.x), int(got.y), int(got.width),
                                                  int(got.height)));
        // The canvas's bounds are relative to the holder, so the holder's position is added to
        // compare them with the desktop rectangle that was set.
        EXPECT_EQ(k.content, canvas->getBounds() + holder->getPosition());
    }
}

TEST_F(ViewHolder, TheResizeCornerSitsInsideTheRoundedCorner)
{
    struct Case {
        int w, h;
        juce::Rectangle<int> corner;
    };
    configure(1, {-1, 0, 0, 0});
    build();
    // The corner is 18 by 18 and ends 6 pixels short of the right and bottom edges: 200 - 6 - 18 =
    // 176 and 100 - 6 - 18 = 76. The second size shows that it moves along with the edges.
    for (const Case &k : {Case{200, 100, {176, 76, 18, 18}}, Case{320, 240, {296, 216, 18, 18}}}) {
        SCOPED_TRACE(k.w);
        holder->setSize(k.w, k.h);
        ASSERT_NE(nullptr, holder->getResizeCorner());
        EXPECT_EQ(k.corner, holder->getResizeCorner()->getBounds());
    }
}

TEST_F(ViewHolder, FilledRoundedInTheLockedBackgroundOrTranslucentBlack)
{
    t_jrgba colour{0.2, 0.4, 0.6, 1.0};
    jpatcher_set_bgcolor(p, &colour);
    struct Case {
        const char *name;
        bool patcher;
        juce::uint32 fill;
    };
    const juce::uint32 lockedBg = jrgba_to_pixel(0.2, 0.4, 0.6, 1.0);
    window_owner::StandInCompositor compositor;  // so that a window may be see-through
    for (const Case &k : {Case{"with a patcher", true, lockedBg},
                          Case{"without a patcher", false, 0x7f000000u}}) {
        SCOPED_TRACE(k.name);
        // Chosen before build(), so that each window is made with the view already in this state.
        held->patcher = k.patcher ? p : nullptr;
        build();
        holder->setSize(200, 100);
        EXPECT_EQ(k.fill, holder->fillColour().getARGB());
        // Only the window's own painting: the canvas would cover the middle.
        canvas->setVisible(false);
        const juce::Image shot = holder->createComponentSnapshot(holder->getLocalBounds());
        // The canvas outlives each holder and goes into the next one, so it is made visible again.
        canvas->setVisible(true);
        const juce::Colour mid = shot.getPixelAt(100, 50);
        EXPECT_EQ(juce::Colour(k.fill).getAlpha(), mid.getAlpha());
        // Drawing may shift a colour by a step or two, hence the tolerance; the alpha must match
        // exactly.
        EXPECT_NEAR(juce::Colour(k.fill).getRed(), mid.getRed(), 2);
        EXPECT_NEAR(juce::Colour(k.fill).getBlue(), mid.getBlue(), 2);
        EXPECT_EQ(0, shot.getPixelAt(0, 0).getAlpha());  // outside the rounded corner
        EXPECT_EQ(0, shot.getPixelAt(199, 99).getAlpha());
        holder.reset();
    }
}

TEST_F(ViewHolder, NeitherOnTheTaskbarNorWithAShadow)
{
    for (t_atom_long options : {0, 1}) {
        SCOPED_TRACE(options);
        configure(options, {-1, 0, 0, 0});
        build();
        const int flags = holder->getDesktopWindowStyleFlags();
        EXPECT_EQ(0, flags & juce::ComponentPeer::windowAppearsOnTaskbar);
        EXPECT_EQ(0, flags & juce::ComponentPeer::windowHasDropShadow);
        // The title bar flag has no fixed value here; it just has to agree with what the window
        // says about its own title bar.
        EXPECT_EQ(holder->isUsingNativeTitleBar(),
                  (flags & juce::ComponentPeer::windowHasTitleBar) != 0);
        holder.reset();
    }
}

TEST_F(ViewHolder, VisShowsItModallyAndForgetsTheLastHighlight)
{
    // A count is needed for setSpecialBox to make a badge. Without one there would be nothing for
    // "vis" to take away.
    owner->result("specialcount", num(2));
    ASSERT_NE(nullptr, made());
    JPatcherHolderComponent *c = jpatcherholder_component(object);
    // The second round shows that a window hidden by "invis" can be shown again. As "invis" sets
    // held->visible to 0, each round starts by setting it to 1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        held->visible = 1;
        c->getClickScreen()->setSpecialBox(a);
        ASSERT_NE(nullptr, c->getClickScreen()->getPrototypeButton());
        object_method(object, gensym("vis"));
        EXPECT_TRUE(c->isOnDesktop());
        EXPECT_TRUE(c->isVisible());
        // With false, JUCE looks through the whole stack of modal components and not just at the
        // front one.
        EXPECT_TRUE(c->isCurrentlyModal(false));
        EXPECT_EQ(nullptr, c->getClickScreen()->getSpecialBox());
        EXPECT_EQ(nullptr, c->getClickScreen()->getPrototypeButton());
        EXPECT_EQ(1, held->visible);
        object_method(object, gensym("invis"));
        EXPECT_FALSE(c->isOnDesktop());
        EXPECT_FALSE(c->isVisible());
        EXPECT_FALSE(c->isCurrentlyModal(false));
        EXPECT_EQ(0, held->visible);
    }
    EXPECT_EQ(0, target->count("showtarget"));  // hiding on request is no closing
    EXPECT_EQ(0, owner->count("invisaction"));
}

TEST_F(ViewHolder, AClickOutsideClosesItAndTellsOnlyTheTarget)
{
    shown();
    juce::Component other;
    // Well clear of the view's rectangle, which ends at 420, 340, so the press can't land on the
    // holder.
    other.setBounds(700, 600, 100, 80);
    other.addToDesktop(0);
    other.setVisible(true);
    const int64_t now = juce::Time::currentTimeMillis();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The press goes to the other window's peer. As the holder is modal, JUCE turns it into an
    // input attempt reported to the holder, and that is what closes it.
    gui_events::send_mouse(*other.getPeer(), {20, 20}, left, 1.0f, now);
    gui_events::send_mouse(*other.getPeer(), {20, 20}, {}, 0.0f, now + 10);
    EXPECT_FALSE(holder->isVisible());
    EXPECT_FALSE(holder->isOnDesktop());
    EXPECT_FALSE(holder->isCurrentlyModal(false));
    EXPECT_EQ(0, held->visible);
    EXPECT_EQ(1, target->count("showtarget"));
    EXPECT_EQ(0, owner->count("invisaction"));
    EXPECT_EQ(0, held->showtargets);
}

TEST_F(ViewHolder, LosingTheFocusToAnotherWindowClosesItAndTellsBoth)
{
    shown();
    // A window can lose only a focus it has. The window system may grant it late, so the request
    // is repeated until it holds.
    ASSERT_TRUE(gui_wait::waitFor([this] {
        if (!holder->hasKeyboardFocus(true)) holder->grabKeyboardFocus();
        return holder->hasKeyboardFocus(true);
    }));
    // Moving the focus within it closes nothing.
    canvas->setWantsKeyboardFocus(true);
    // The canvas is a child of the holder, so the focus leaves the holder itself but stays inside
    // its window.
    canvas->grabKeyboardFocus();
    holder->grabKeyboardFocus();
    EXPECT_TRUE(holder->isVisible());
    EXPECT_EQ(0, target->count("showtarget"));
    juce::Component other;
    other.setBounds(700, 600, 100, 80);
    other.setWantsKeyboardFocus(true);
    other.addToDesktop(0);
    other.setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([this, &other] {
        if (!other.hasKeyboardFocus(false)) other.grabKeyboardFocus();
        // The wait ends when the holder hides, not when the other window gets the focus, since the
        // hiding is what is being tested.
        return !holder->isVisible();
    }));
    EXPECT_FALSE(holder->isCurrentlyModal(false));
    EXPECT_EQ(0, held->visible);
    EXPECT_EQ(1, target->count("showtarget"));
    // Here lies the difference from a click outside, which tells the target but sends the owner no
    // "invisaction".
    EXPECT_EQ(1, owner->count("invisaction"));
}

}  // namespace JPatcherHolderComponent_test
}  // namespace
