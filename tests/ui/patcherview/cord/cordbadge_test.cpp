// SPDX-License-Identifier: GPL-3.0-or-later
// Cord badges: what they show for watchpoints, disabled cords, lock and trace; where they sit.
#include "cordbadge_fixture.h"

#include "support/held_theme_colour.h"

namespace {
namespace cordbadge_test {

using namespace cordbadge_fixture;

juce::uint32 withAlpha(juce::uint32 argb, bool full)
{
    // The old alpha is masked off before the new one goes in; 102 is 40 percent of 255. The
    // monitor colour 0xFF10C020 becomes 0x6610C020 when full is false.
    return (argb & 0x00FFFFFFu) | (juce::uint32(full ? 255 : 102) << 24);
}

TEST_F(CordBadgeTest, ShowsTheWatchpointOrDisabledStateByFlagsLockAndTrace)
{
    // In flags, 1 is monitor, 2 break and 4 print. Print changes the disk only together with
    // monitor, and break gives way to monitor as the disk and becomes the centre when both are set
    // without print. Disabled wins over the flags. Locking hides a watchpoint's badge unless
    // tracing is on, but hides a disabled cord's only if the cord is hidden too.
    struct Row {
        const char *name;
        bool tapped;
        t_atom_long id, flags;
        bool disabled, locked, trace, hidden;
        bool shown;
        const char *text;
        juce::uint32 disk, centre, textColour;
        float fontHeight;
    } rows[] = {
        {"monitor", true, 1, 1, false, false, false, false, true, "1", monitorARGB, 0, 0xFFFFFFFF, 14},
        {"monitor and break", true, 4, 3, false, false, false, false, true, "4", monitorARGB, breakARGB, 0xFFFFFFFF, 14},
        {"monitor and print", true, 5, 5, false, false, false, false, true, "5", postARGB, 0, 0xFFFFFFFF, 14},
        {"break and print", true, 6, 6, false, false, false, false, true, "6", breakARGB, 0, 0xFFFFFFFF, 14},
        {"all three", true, 7, 7, false, false, false, false, true, "7", breakARGB, 0, 0xFFFFFFFF, 14},
        {"no flags", true, 2, 0, false, false, false, false, true, "2", disabledARGB, 0, 0xFF555555, 14},
        {"print alone", true, 2, 4, false, false, false, false, true, "2", disabledARGB, 0, 0xFFFFFFFF, 14},
        {"no number", true, -1, 1, false, false, false, false, true, "", monitorARGB, 0, 0xFFFFFFFF, 14},
        {"two digits", true, 12, 1, false, false, false, false, true, "12", monitorARGB, 0, 0xFFFFFFFF, 12},
        {"disabled", false, 0, 0, true, false, false, false, true, "x", breakARGB, 0, 0xFFFFFFFF, 14},
        {"disabled over flags 3", true, 3, 3, true, false, false, false, true, "x", breakARGB, 0, 0xFFFFFFFF, 14},
        {"disabled, locked", false, 0, 0, true, true, false, false, true, "x", breakARGB, 0, 0xFFFFFFFF, 14},
        {"disabled, locked, trace", false, 0, 0, true, true, true, false, true, "x", breakARGB, 0, 0xFFFFFFFF, 14},
        {"locked without trace", true, 1, 1, false, true, false, false, false, "", 0, 0, 0, 14},
        {"locked with trace", true, 1, 1, false, true, true, false, true, "1", monitorARGB, 0, 0xFFFFFFFF, 14},
        {"hidden, locked", false, 0, 0, true, true, true, true, false, "", 0, 0, 0, 14},
        {"hidden, unlocked", false, 0, 0, true, false, true, true, true, "x", breakARGB, 0, 0xFFFFFFFF, 14},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cord *c = cord({10, 10, 90, 10});
        // The fields are set before add(), so the badge is there from the start without an
        // updateBadge() call.
        c->disabled = row.disabled;
        c->hidden = row.hidden;
        if (row.tapped) c->wiretap = &wiretap(row.id, row.flags)->ob;
        view->locked = row.locked;
        // Writing view->locked alone tells the canvas nothing; this makes it take up the new mode
        // before the badge is asked.
        canvas->refreshMode();
        msg_stack_setflag(ZOL_TRACE_TRACING, row.trace ? 1 : 0);
        CordComponent *component = add(c);
        auto *badge = dynamic_cast<CordBadgeComponent *>(component->getBadge());
        ASSERT_NE(nullptr, badge);
        const CordBadgeComponent::Look l = badge->look();
        EXPECT_EQ(row.shown, l.shown);
        if (!row.shown) {
            // A badge that is not shown still exists as a component, so the proof is that its
            // middle pixel stays fully transparent.
            const juce::Image image = badge->createComponentSnapshot(badge->getLocalBounds(), false);
            EXPECT_EQ(0, image.getPixelAt(8, 8).getAlpha());
        } else {
            EXPECT_EQ(juce::String(row.text), l.text);
            EXPECT_EQ(withAlpha(row.disk, row.trace), l.disk.getARGB());
            // 0 in the table means no centre. It must skip withAlpha, which would turn it into
            // 0x66000000.
            EXPECT_EQ(row.centre ? withAlpha(row.centre, row.trace) : 0u, l.centre.getARGB());
            EXPECT_EQ(withAlpha(row.textColour, row.trace), l.textColour.getARGB());
            EXPECT_EQ(row.fontHeight, l.fontHeight);
        }
        canvas->removeCordComponent(&c->ob);
    }
}

TEST_F(CordBadgeTest, PaintsItsDiskAndCentreAtTheViewsZoom)
{
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    Cord *c = cord({10, 10, 90, 10});
    // The id -1 leaves the text empty, so no digit covers the centre pixel. Flags 3 give the two
    // colours to tell apart: monitor for the ring and break for the centre.
    c->wiretap = &wiretap(-1, 3)->ob;
    CordComponent *component = add(c);
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->setZoom(zoom);
        component->reposition();
        juce::Component *badge = component->getBadge();
        ASSERT_EQ(juce::roundToInt(18 * zoom), badge->getWidth());
        const juce::Image image = badge->createComponentSnapshot(badge->getLocalBounds(), false, 1.0f);
        // Takes points in canvas units, so the same three places are read at both zooms: (2, 8) is
        // pixel (4, 16) at zoom 2.
        const auto at = [&](double x, double y) {
            return image.getPixelAt(juce::roundToInt(x * zoom), juce::roundToInt(y * zoom)).getARGB();
        };
        EXPECT_EQ(breakARGB, at(8, 8)) << "centre";
        EXPECT_EQ(monitorARGB, at(2, 8)) << "ring";
        EXPECT_EQ(monitorARGB, at(8, 14)) << "ring below";
    }
}

// White or dark grey pixels inside the disk: where the text was drawn.
int textPixels(const juce::Image &image, juce::uint32 rgb)
{
    int n = 0;
    // Looks at 12 by 12 pixels, which keeps the disk's outer edge out of the count.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            const juce::Colour p = image.getPixelAt(x, y);
            // Each channel may be off by up to 23, which takes in slightly blended pixels. For
            // 0x555555 that is 62 to 108, so the idle disk's own grey of 128 is not counted as
            // text.
            if (std::abs(p.getRed() - int((rgb >> 16) & 255)) < 24 &&
                std::abs(p.getGreen() - int((rgb >> 8) & 255)) < 24 &&
                std::abs(p.getBlue() - int(rgb & 255)) < 24)
                ++n;
        }
    return n;
}

TEST_F(CordBadgeTest, DrawsTheNumberWhiteOnFlagsAndGreyWithout)
{
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    // The row with id -1 shows that a bare disk gives no pixels of either colour, so the counts in
    // the other rows come from the digit.
    struct Row {
        t_atom_long id, flags;
        int white, grey;  // at least this many pixels of each; 0: none
    } rows[] = {{8, 1, 4, 0}, {8, 0, 0, 4}, {-1, 1, 0, 0}};
    for (const Row &row : rows) {
        // Flags and id together make a label that differs for each row: 18, 8 and 9.
        SCOPED_TRACE(row.flags * 10 + row.id);
        Cord *c = cord({10, 10, 90, 10});
        c->wiretap = &wiretap(row.id, row.flags)->ob;
        CordComponent *component = add(c);
        juce::Component *badge = component->getBadge();
        const juce::Image image = badge->createComponentSnapshot(badge->getLocalBounds(), false, 1.0f);
        if (row.white) { EXPECT_LE(row.white, textPixels(image, 0xFFFFFF)); }
        else { EXPECT_EQ(0, textPixels(image, 0xFFFFFF)); }
        if (row.grey) { EXPECT_LE(row.grey, textPixels(image, 0x555555)); }
        else { EXPECT_EQ(0, textPixels(image, 0x555555)); }
        canvas->removeCordComponent(&c->ob);
    }
}

// Both text colours are the theme's: one set in the table shows in the next paint's number.
TEST_F(CordBadgeTest, TheNumbersColoursFollowTheTheme)
{
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    struct Row {
        const char *colour;
        t_atom_long flags;
    } rows[] = {{"patchline_badge_text", 1}, {"patchline_badge_idletext", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour);
        // Keeps the changed colour for this pass only; the destructor puts the earlier one back.
        HeldThemeColour held(row.colour);
        // This orange is far from the green and grey disks used here, so a match can only be the
        // number.
        held.set(juce::Colour(0xffff8000u));
        Cord *c = cord({10, 10, 90, 10});
        c->wiretap = &wiretap(8, row.flags)->ob;
        CordComponent *component = add(c);
        juce::Component *badge = component->getBadge();
        const juce::Image image =
            badge->createComponentSnapshot(badge->getLocalBounds(), false, 1.0f);
        EXPECT_LE(4, textPixels(image, 0xFF8000));
        canvas->removeCordComponent(&c->ob);
    }
}

// A badge already on screen takes a state colour changed in the table at its next paint.
TEST_F(CordBadgeTest, ABadgeOnScreenTakesAChangedStateColour)
{
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    // Break appears twice because two states paint with it: flag 2 and a disabled cord. Flags 5
    // are needed for the post colour, as print alone shows the idle disk.
    struct Row {
        const char *colour;
        t_atom_long flags;
        bool disabled;
    } rows[] = {{"patchline_badge_monitor", 1, false},
                {"patchline_badge_disabled", 0, false},
                {"patchline_badge_break", 2, false},
                {"patchline_badge_break", 0, true},
                {"patchline_badge_post", 5, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour);
        Cord *c = cord({10, 10, 90, 10});
        c->disabled = row.disabled;
        if (!row.disabled) c->wiretap = &wiretap(-1, row.flags)->ob;
        CordComponent *component = add(c);
        juce::Component *badge = component->getBadge();
        ASSERT_NE(nullptr, badge);
        // Takes a new snapshot on each call, so it reads what a paint would give now and not an
        // earlier picture.
        const auto ring = [&] {
            return badge->createComponentSnapshot(badge->getLocalBounds(), false, 1.0f)
                .getPixelAt(2, 8)
                .getARGB();
        };
        const juce::uint32 before = ring();
        // If the badge already had the test colour, the check after the change would pass without
        // proving anything.
        EXPECT_NE(0xFF00A0B0u, before);
        {
            // The inner block ends the held colour early, so the check after it can see the old
            // one return on the same badge.
            HeldThemeColour held(row.colour);
            held.set(juce::Colour(0xFF00A0B0u));
            EXPECT_EQ(0xFF00A0B0u, ring());
        }
        EXPECT_EQ(before, ring()) << "the earlier colour comes back with the table's";
        canvas->removeCordComponent(&c->ob);
    }
}

TEST_F(CordBadgeTest, SitsOnTheLongestSegmentAndFollowsTheCordsChanges)
{
    Cord *c = cord({10, 10, 10, 30, 110, 30});
    c->disabled = 1;
    CordComponent *component = add(c);
    auto *badge = dynamic_cast<CordBadgeComponent *>(component->getBadge());
    ASSERT_NE(nullptr, badge);
    // Both start as true, so the false values can only have come from the badge.
    bool self = true, children = true;
    badge->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    const auto expect = [&](double x, double y, double distance) {
        // The box begins 8 units left of and above the point on the cord and is 18 wide. The
        // component's bounds must be the same box carried into its parent's coordinates.
        EXPECT_EQ(juce::Rectangle<double>(x - 8, y - 8, 18, 18), badge->canvasTarget());
        const juce::Point<int> at = canvas->transform()->mapToComponent({x - 8, y - 8}, badge->getParentComponent());
        EXPECT_EQ(juce::Rectangle<int>(at.x, at.y, 18, 18), badge->getBounds());
        EXPECT_NEAR(distance, badge->getDistance(), 0.7);
    };
    // The segments are 20 and 100 long; the middle of the second is (60, 30), and the way there is
    // the whole first segment plus half the second.
    expect(60, 30, 20 + 50);
    cordbadge_double::set_points(c, {10, 10, 10, 110, 30, 110});
    component->sendSynchronousChangeMessage();
    // Now the first segment is the long one, from (10, 10) to (10, 110), so the middle is (10, 60)
    // and the distance 50.
    expect(10, 60, 50);
    // Of two equally long segments the first wins.
    cordbadge_double::set_points(c, {0, 0, 20, 0, 20, 20});
    component->sendSynchronousChangeMessage();
    expect(10, 0, 10);
}

TEST_F(CordBadgeTest, ComesWithAWatchpointOrTheDisabledFlagAndGoesWithBoth)
{
    Cord *c = cord({10, 10, 90, 10});
    CordComponent *component = add(c);
    EXPECT_EQ(nullptr, component->getBadge());
    c->wiretap = &wiretap(1, 1)->ob;
    component->updateBadge();
    ASSERT_NE(nullptr, component->getBadge());
    EXPECT_EQ(canvas->badgeLayer(), component->getBadge()->getParentComponent());
    // One reason goes as the other comes, between two updates, so the badge has to stay.
    c->wiretap = nullptr;
    c->disabled = 1;
    component->updateBadge();
    EXPECT_NE(nullptr, component->getBadge());
    c->disabled = 0;
    component->updateBadge();
    EXPECT_EQ(nullptr, component->getBadge());
    // The badge must have left the layer, not merely been made invisible.
    EXPECT_EQ(0, canvas->badgeLayer()->getNumChildComponents());
}

// The fill keeps about five sixths of each colour channel: 1.0 gives 0xD4 (212) and 0.6 gives 0x7F
// (127), while an alpha of 0.5 stays 0x80. Two values are too few for a colour, so the theme's
// disk colour is used, undarkened. The font drops from 14 to 12 to 10 as the count gets one, two
// or three digits.
TEST_F(CordBadgeTest, InfoBadgeShowsTheChannelCountOnTheDarkenedCordColour)
{
    struct Row {
        const char *name;
        std::vector<double> channels, colour;
        bool locked, hidden;
        bool shown;
        const char *text;
        float fontHeight;
        juce::uint32 fill;
    } rows[] = {
        {"no value", {}, {0.6, 0.3, 0.9}, false, false, true, "", 14, 0xFF7F3FBF},
        {"one digit", {4}, {0.6, 0.3, 0.9}, false, false, true, "4", 14, 0xFF7F3FBF},
        {"two digits", {16}, {1.0, 1.0, 1.0, 0.5}, false, false, true, "16", 12, 0x80D4D4D4},
        {"three digits", {128}, {0.0, 0.0, 0.0}, false, false, true, "128", 10, 0xFF000000},
        {"two colour values", {2}, {1.0, 1.0}, false, false, true, "2", 14, 0xFF000000},
        {"hidden in a locked view", {2}, {1.0, 1.0, 1.0}, true, true, false, "", 14, 0},
        {"hidden, unlocked", {2}, {1.0, 1.0, 1.0}, false, true, true, "2", 14, 0xFFD4D4D4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cord *c = cord({10, 10, 90, 10});
        for (double v : row.channels) {
            t_atom a;
            atom_setlong(&a, static_cast<t_atom_long>(v));
            c->channels->push_back(a);
        }
        for (double v : row.colour) {
            t_atom a;
            atom_setfloat(&a, v);
            c->paintcolor->push_back(a);
        }
        c->hidden = row.hidden;
        view->locked = row.locked;
        canvas->refreshMode();
        CordComponent *component = add(c);
        // The test makes this badge itself and owns it, apart from the one the component keeps for
        // watchpoints and the disabled flag.
        auto held = std::make_unique<CordInfoBadgeComponent>(component);
        CordInfoBadgeComponent &badge = *held;
        canvas->badgeLayer()->addAndMakeVisible(badge);
        badge.moveToTarget();
        const CordBadgeComponent::Look l = badge.look();
        EXPECT_EQ(row.shown, l.shown);
        EXPECT_EQ(juce::String(row.text), l.text);
        const juce::Image image = badge.createComponentSnapshot(badge.getLocalBounds(), false, 1.0f);
        if (row.shown) {
            EXPECT_EQ(row.fontHeight, l.fontHeight);
            EXPECT_EQ(row.fill, l.disk.getARGB());
            // The pixel (8, 1) is on the rim above the number. A translucent fill is left out,
            // since the image stores colours multiplied by alpha and rounding can shift them.
            if (row.fill >> 24 == 0xFF) { EXPECT_EQ(row.fill, image.getPixelAt(8, 1).getARGB()); }
            // The lightest fill, 0xD4, is 43 away from white and so outside the tolerance of
            // textPixels; only the digits count.
            if (row.text[0]) { EXPECT_LE(4, textPixels(image, 0xFFFFFF)); }
            else { EXPECT_EQ(0, textPixels(image, 0xFFFFFF)); }
        } else {
            EXPECT_EQ(0, image.getPixelAt(8, 8).getAlpha());
        }
        // The badge was built on the component, so it has to go before the cord's component is
        // removed.
        held.reset();
        canvas->removeCordComponent(&c->ob);
    }
}

// The info badge's disk, where the cord has no colour of its own, and its number are theme
// colours: each set in the table shows on the next paint.
TEST_F(CordBadgeTest, TheInfoBadgesColoursFollowTheTheme)
{
    struct Row {
        const char *colour;
        juce::Point<int> at;  // on the disk's rim; 0, 0: the number, counted
    } rows[] = {{"patchline_infobadge", {8, 1}}, {"patchline_infobadge_text", {0, 0}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour);
        HeldThemeColour held(row.colour);
        held.set(juce::Colour(0xffff8000u));
        Cord *c = cord({10, 10, 90, 10});
        t_atom a;
        atom_setlong(&a, 4);
        // Only the channels are filled. With paintcolor empty the cord has no colour of its own,
        // and the disk falls back to the theme's.
        c->channels->push_back(a);
        CordComponent *component = add(c);
        auto badge = std::make_unique<CordInfoBadgeComponent>(component);
        canvas->badgeLayer()->addAndMakeVisible(*badge);
        badge->moveToTarget();
        const juce::Image image =
            badge->createComponentSnapshot(badge->getLocalBounds(), false, 1.0f);
        // An x of 0 marks the row that checks the number, where glyph pixels are counted because
        // their exact places depend on the font.
        if (row.at.x) {
            EXPECT_EQ(0xffff8000u, image.getPixelAt(row.at.x, row.at.y).getARGB());
        } else {
            EXPECT_LE(4, textPixels(image, 0xFF8000));
        }
        badge.reset();
        canvas->removeCordComponent(&c->ob);
    }
}

}  // namespace cordbadge_test
}  // namespace
