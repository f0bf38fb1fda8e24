// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup holder's geometry: where it goes beside a toolbar item, how it is kept on screen,
   its outline with an arrow and the line it grows from. */
#include <algorithm>
#include <cmath>

#include "graphics/popups/jpopupholder_internal.h"

namespace {

constexpr int item_reach = 15;      // how far a wide popup reaches past the item's edges
constexpr int screen_margin = 20;   // how far a popup may leave the work area unmoved
constexpr int item_clearance = 5;   // gap beside the item when moved off it

// Along one axis: centred on a narrow item's middle; a wide popup centred in the owner's
// rectangle but reaching at least item_reach past each end of the item.
int along(int size, int item_pos, int item_len, int owner_pos, int owner_len)
{
    // Centred: a popup of 50 at an item of 30 starting at 100 goes to 100 + 15 - 25 = 90, so both
    // have their middle at 115.
    if (size < 2 * item_len) return item_pos + item_len / 2 - size / 2;
    // The first bound keeps the popup's start at least 15 before the item, the next line its end
    // at least 15 after it. A popup of 200 in an owner spanning 0 to 1000, with an item of 30 at
    // 900, starts from min(885, 400) = 400, ends too early at 600 and is moved to 745, ending at
    // 945.
    int at = std::min(item_pos - item_reach, owner_pos + (owner_len - size) / 2);
    if (at + size < item_pos + item_len + item_reach) at = item_pos + item_len - size + item_reach;
    return at;
}

}  // namespace

PopupPlace popupholder_place(const PopupPlaceInput &in) noexcept
{
    const juce::Rectangle<int> I = in.item;
    const juce::Rectangle<int> R = in.owner;
    const int a = in.arrow_size;
    int W = in.size.x, H = in.size.y;
    // Room for the arrow is added on both axes before placing; the axis across the arrow gives it
    // back further down.
    if (in.arrow) {
        W = std::max(0, W + 2 * a);
        H = std::max(0, H + 2 * a);
    }
    PopupPlace out;
    int x = 0, y = 0;
    const int s = in.toolbar_side;
    if (s == 0 || s == 1) {
        // The popup goes to the side of the item facing away from the toolbar's edge, and
        // inside_toolbar turns that round. For a toolbar at the top (0) it goes below the item, or
        // above it when inside. The side and tip are set even when no arrow is asked for.
        const bool below = (s == 0) != in.inside_toolbar;
        if (below) {
            out.arrow_side = 0;
            y = I.getBottom() + in.toolbar_offset;
            out.tip.y = I.getBottom();
        } else {
            out.arrow_side = 2;
            y = I.getY() - in.toolbar_offset - H;
            out.tip.y = I.getY();
        }
        x = along(W, I.getX(), I.getWidth(), R.getX(), R.getWidth());
        out.tip.x = I.getX() + I.getWidth() / 2;
    } else {
        const bool right = (s == 2) != in.inside_toolbar;
        if (right) {
            out.arrow_side = 1;
            x = I.getRight() + in.toolbar_offset;
            out.tip.x = I.getRight();
        } else {
            out.arrow_side = 3;
            x = I.getX() - in.toolbar_offset - W;
            out.tip.x = I.getX();
        }
        y = along(H, I.getY(), I.getHeight(), R.getY(), R.getHeight());
        out.tip.y = I.getY() + I.getHeight() / 2;
    }
    if (in.arrow) {
        // Taking a off both ends keeps the centring. With a = 16, a width of 50 was placed as 82;
        // over an item of 60 at 100 that gives x = 89, and now x = 105 with width 50, still
        // centred on 130.
        if (out.arrow_side == 1 || out.arrow_side == 3) {
            y += a;
            H = std::max(0, H - 2 * a);
        } else {
            x += a;
            W = std::max(0, W - 2 * a);
        }
    }
    out.bounds = {x, y, W, H};
    return out;
}

juce::Rectangle<int> popupholder_keep_on_screen(juce::Rectangle<int> popup,
                                                juce::Rectangle<int> item,
                                                juce::Rectangle<int> work) noexcept
{
    if (popup.reduced(screen_margin).intersects(work)) return popup;
    const int W = popup.getWidth(), H = popup.getHeight();
    int x = popup.getX(), y = popup.getY();
    // The far edge is corrected first and the near edge last, so a popup larger than the work area
    // keeps its left and top visible: 2000 wide in an area from 0 to 1920 goes to -80 and then
    // back to 0.
    if (x + W > work.getRight()) x = work.getRight() - W;
    x = std::max(x, work.getX());
    if (y + H > work.getBottom()) y = work.getBottom() - H;
    y = std::max(y, work.getY());
    juce::Rectangle<int> moved{x, y, W, H};
    // An empty item leaves nothing to uncover. Otherwise only x changes: the popup goes 5 pixels
    // to the right of the item if it ends before the work area does, else 5 pixels to its left.
    if (!item.isEmpty() && !moved.isEmpty() && moved.intersects(item)) {
        if (item.getRight() + W + item_clearance < work.getRight())
            moved.setX(item.getRight() + item_clearance);
        else
            moved.setX(item.getX() - W - item_clearance);
    }
    return moved;
}

juce::Path popupholder_outline(juce::Rectangle<float> c, float r, float a, int32_t side,
                               juce::Point<float> tip) noexcept
{
    juce::Path p;
    const float x = c.getX(), y = c.getY(), w = c.getWidth(), h = c.getHeight();
    // Written as a negated test so that a NaN size also gives the empty path.
    if (!(w > 1.0f && h > 1.0f)) return p;
    const float pi = juce::MathConstants<float>::pi;
    // The path runs clockwise from the end of the top left corner, so the edges come in the order
    // top, right, bottom, left, and the arrow is put in while its own edge is drawn.
    p.startNewSubPath(x + r, y);
    if (side == 0) {
        p.lineTo(tip.x - a / 2, y);
        p.lineTo(tip);
        p.lineTo(tip.x + a / 2, y);
    }
    p.lineTo(x + w - r, y);
    // Arc angles count clockwise from twelve o'clock, so 0 to pi / 2 is the top right corner. With
    // no radius the straight lines already meet in the corner.
    if (r > 0) p.addArc(x + w - 2 * r, y, 2 * r, 2 * r, 0.0f, pi / 2);
    if (side == 3) {
        p.lineTo(x + w, tip.y - a / 2);
        p.lineTo(tip);
        p.lineTo(x + w, tip.y + a / 2);
    }
    p.lineTo(x + w, y + h - r);
    if (r > 0) p.addArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, pi / 2, pi);
    if (side == 2) {
        // The bottom edge runs from right to left, so the arrow's right foot comes first; the left
        // edge runs upward and starts with the lower foot.
        p.lineTo(tip.x + a / 2, y + h);
        p.lineTo(tip);
        p.lineTo(tip.x - a / 2, y + h);
    }
    p.lineTo(x + r, y + h);
    if (r > 0) p.addArc(x, y + h - 2 * r, 2 * r, 2 * r, pi, 3 * pi / 2);
    if (side == 1) {
        p.lineTo(x, tip.y + a / 2);
        p.lineTo(tip);
        p.lineTo(x, tip.y - a / 2);
    }
    p.lineTo(x, y + r);
    if (r > 0) p.addArc(x, y, 2 * r, 2 * r, 3 * pi / 2, 2 * pi);
    p.closeSubPath();
    return p;
}

juce::Rectangle<int> popupholder_grow_line(juce::Rectangle<int> b, int32_t edge) noexcept
{
    // These edge numbers differ from the arrow sides, where 0 is the top and 1 the left. The right
    // and bottom lines lie inside the bounds: x = 10 with width 100 gives a line at 109. Any other
    // number counts as the left edge.
    switch (edge) {
    case 1: return {b.getX(), b.getY(), b.getWidth(), 1};
    case 2: return {b.getRight() - 1, b.getY(), 1, b.getHeight()};
    case 3: return {b.getX(), b.getBottom() - 1, b.getWidth(), 1};
    default: return {b.getX(), b.getY(), 1, b.getHeight()};
    }
}
