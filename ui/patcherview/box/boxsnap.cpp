// SPDX-License-Identifier: GPL-3.0-or-later
/* The snap step: one horizontal search and one vertical search, each ending at its first
   match, then the grid for an axis that found none. */
#include "ui/patcherview/box/boxsnap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "zol_attr.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace boxsnap {

namespace {

// Alignment modes of the patcher's search.
enum Mode { modeLeft = 1, modeTop = 2, modeRight = 3, modeBottom = 4, modeMiddleY = 5,
            modeMiddleX = 6 };

// Position and size, whereas a Guide is filled with two end points; convert with x + w and y + h.
struct Rect {
    double x, y, w, h;
};

// Keeps a reference to the step, so it must not outlive the snap call that made it.
struct Search {
    const Step &step;
    t_symbol *which;
    double tolerance;
    // Aligns the point with boxes (all boxes for an empty list); the found coordinate and box.
    t_object *find(int mode, double px, double py, const std::vector<t_atom> *among,
                   double *found) const
    {
        // A null list means every box, but an empty one means no candidates. Without this return
        // an empty list would reach the query with count 0, the same count that stands for all
        // boxes.
        if (among && among->empty()) return nullptr;
        t_jpatcher_alignquery q{};
        q.count = among ? t_atom_long(among->size()) : 0;
        q.boxes = among ? const_cast<t_atom *>(among->data()) : nullptr;
        // The selection is left out so that the moving boxes do not align with themselves.
        q.leaveoutcount = step.count;
        q.leaveout = step.selected;
        q.mode = mode;
        q.tolerance = tolerance;
        double x = px, y = py;
        t_object *box = jpatcher_findalignmentboxes(step.patcher, step.view, &x, &y, &q);
        // Only the coordinate on the mode's own axis is handed back; with no match, found keeps
        // its old value.
        if (box) *found = (mode == modeLeft || mode == modeRight || mode == modeMiddleX) ? x : y;
        return box;
    }
    Rect rectOf(t_object *box) const
    {
        double r[4] = {};
        object_attr_getdouble_array(box, which, 4, r);
        return {r[0], r[1], r[2], r[3]};
    }
};

bool isSelected(const Step &s, t_object *box)
{
    // Compares object pointers, after checking the atom's type so that other atoms are passed
    // over.
    for (t_atom_long i = 0; i < s.count; ++i)
        if (atom_gettype(s.selected + i) == atomtype_obj && atom_getobj(s.selected + i) == box)
            return true;
    return false;
}

// Boxes, not selected, whose rectangle meets the anchor's grown by 10.
std::vector<t_atom> neighbours(const Step &s, t_symbol *which, const Rect &a)
{
    std::vector<t_atom> out;
    t_atom_long n = 0;
    t_atom *all = nullptr;
    if (jpatcher_allboxes(s.patcher, &n, &all) != ZOL_ERR_NONE || !all) return out;
    // Position and size again, so the size grows by twice the reach: an anchor at 100, 50 sized 60
    // by 20 gives 90, 40 sized 80 by 40.
    const double grown[4] = {a.x - 10, a.y - 10, a.w + 20, a.h + 20};
    jpatcher_filterboxes_inrect(&n, all, grown, which);
    for (t_atom_long i = 0; i < n; ++i)
        if (!isSelected(s, static_cast<t_object *>(atom_getobj(all + i)))) out.push_back(all[i]);
    // The list from the patcher is freed here on behalf of this function; out holds copies of the
    // atoms, so it stays usable.
    sysmem_freeptr(all);
    return out;
}

// The cord shortened by s at each end: 4, or less when its ends are under 14 apart.
Guide cordGuide(double x, double ya, double yb)
{
    const double top = std::min(ya, yb), bottom = std::max(ya, yb), e = bottom - top;
    // Between 6 and 14 units apart the guide keeps a length of 6: ends 10 apart lose 2 each. Ends
    // 30 apart lose 4 each and leave 22; ends 5 apart lose nothing. Both formulas give 4 at 14, so
    // the length does not jump. Ends at the same height return the default guide.
    const double s = e < 14 ? std::max(0.0, (e - 6) / 2) : 4.0;
    Guide g;
    if (bottom - s <= top + s) return g;
    g = {true, x, top + s, x, bottom - s};
    return g;
}

}  // namespace

// Odd handles give a single edge bit and even ones join the bits of the handles on either side,
// going round: handle 2 gives 6, which is 2 from handle 1 and 4 from handle 3. Any number outside
// 0 to 7 gives no edges.
int edgeFlags(int handle)
{
    static const int table[8] = {3, 2, 6, 4, 12, 8, 9, 1};
    return handle >= 0 && handle < 8 ? table[handle] : 0;
}

// The anchor, the neighbours and the matched boxes must all be read through the same attribute, or
// coordinates of two layouts would be mixed. A null view counts as patching.
t_symbol *rectAttribute(t_object *view)
{
    const bool presentation = view && object_attr_getlong(view, gensym("presentation")) != 0;
    return gensym(presentation ? "presentation_rect" : "patching_rect");
}

void grow(Grow rule, double dw, double dh, double &w, double &h)
{
    switch (rule) {
    case Grow::none: return;
    case Grow::both:
        w += dw;
        h += dh;
        return;
    case Grow::aspect: {
        // The ratio is taken before either side changes. The larger change leads and the other
        // side follows: 100 by 50 with changes 20 and 5 becomes 120 by 60. When both changes are
        // equal, the height leads.
        const double ratio = h != 0 ? w / h : 0;
        if (std::fabs(dw) > std::fabs(dh)) {
            w += dw;
            if (ratio != 0) h = w / ratio;
        } else {
            h += dh;
            w = h * ratio;
        }
        return;
    }
    case Grow::width: w += dw; return;
    }
}

double snapMargin()
{
    // A negative preference counts as no margin.
    return double(std::max<t_atom_long>(0, preferences_getlong("patcher_boxsnapmargin")));
}

// Works from the anchor's rectangle alone and returns offsets for its two corners. On each axis
// the first match wins, so the order of the searches below is the order of preference; the grid
// serves only an axis left without a match.
Result snap(const Step &s)
{
    Result res;
    if (!s.patcher || !s.anchor || s.count <= 0 || (!s.grid && !s.object)) return res;
    t_symbol *which = rectAttribute(s.view);
    // A mouse gesture may pull an edge over up to 3 units; a keyboard step matches with no
    // tolerance.
    const Search search{s, which, s.byMouse ? 3.0 : 0.0};
    const Rect a = search.rectOf(s.anchor);
    const bool isWhole = s.flags & whole;
    const double r0 = a.x + a.w, b0 = a.y + a.h, cx = a.x + a.w / 2, cy = a.y + a.h / 2;
    // These four are the working edges that the matches adjust; a, r0 and b0 keep the starting
    // place, against which the offsets are measured at the end.
    double x = a.x, y = a.y, r = r0, b = b0;

    // What the horizontal match lines up with, for its guide.
    enum class By { none, cord, box } hBy = By::none, vBy = By::none;
    double hAt = 0, vAt = 0;
    Rect hBox{}, vBox{};
    double cordOther[2] = {}, cordAnchorY = 0;

    std::vector<t_atom> near;
    bool nearKnown = false;
    // The neighbours are collected at most once and only if an axis gets as far as needing them;
    // both axes then share the list.
    auto nearBoxes = [&]() -> std::vector<t_atom> & {
        if (!nearKnown) near = neighbours(s, which, a);
        nearKnown = true;
        return near;
    };
    auto matched = [&](By &by, double &at, Rect &box, t_object *found, double value) {
        by = By::box;
        // Keeps the coordinate of the found box, not the anchor's new edge. The two differ by the
        // margin in the neighbour searches, and the guide is drawn at the found box's edge.
        at = value;
        box = search.rectOf(found);
    };

    if (s.object) {
        double f = 0;
        t_object *hit = nullptr;
        // The cord rule: patching layout only.
        if (which == gensym("patching_rect")) {
            std::vector<t_object *> leaveout;
            for (t_atom_long i = 0; i < s.count; ++i)
                if (atom_gettype(s.selected + i) == atomtype_obj)
                    leaveout.push_back(static_cast<t_object *>(atom_getobj(s.selected + i)));
            t_jpatcher_straightcordquery q{};
            q.mode = isWhole ? 0 : (s.flags & right) ? 3 : 1;
            q.tolerance = search.tolerance;
            q.leaveoutcount = t_atom_long(leaveout.size());
            q.leaveout = leaveout.data();
            if (jpatcher_findstraightcord(s.patcher, s.anchor, &q)) {
                const double *mine = q.isdestination ? q.end : q.start;
                const double *other = q.isdestination ? q.start : q.end;
                // The distance the anchor's end must travel sideways to stand in line with the
                // other end, whichever of the two ends is the anchor's.
                const double d = other[0] - mine[0];
                int32_t inlets = 0, outlets = 0;
                jpatcher_box_countlets(s.anchor, &inlets, &outlets);
                const double n = q.isdestination ? inlets : outlets, k = double(q.index);
                bool moved = true;
                if (isWhole) {
                    x += d;
                } else if (s.flags & right) {
                    // Taking the n inlets or outlets as spread evenly over the width, number k
                    // moves by k / (n - 1) of what the right edge moves, so the edge must go
                    // further: with n 3, k 1 and d 4 it moves 8. Number 0 stays put however the
                    // right edge moves, so the rule gives up there.
                    if (k > 0) r += d * (n - 1) / k;
                    else moved = false;
                } else if (n - k - 1 != 0) {
                    // The mirror case for the left edge: the last one does not move with it, and
                    // the others move by (n - k - 1) / (n - 1). With n 3, k 0 and d 4 the edge
                    // moves 4.
                    x += d * (n - 1) / (n - k - 1);
                } else {
                    moved = false;
                }
                // Only a cord that could really be straightened claims the axis; otherwise the box
                // searches below still run.
                if (moved) {
                    hBy = By::cord;
                    cordOther[0] = other[0];
                    cordOther[1] = other[1];
                    cordAnchorY = mine[1];
                }
            }
        }
        if (hBy == By::none && (s.flags & left)) {
            if ((hit = search.find(modeLeft, x, a.y, nullptr, &f))) {
                x = f;
                matched(hBy, hAt, hBox, hit, f);
            } else if ((hit = search.find(modeMiddleX, cx, cy, nullptr, &f))) {
                x += f - cx;
                matched(hBy, hAt, hBox, hit, f);
            }
        }
        if (hBy == By::none && (s.flags & (right | whole))) {
            if ((hit = search.find(modeRight, r0, b0, nullptr, &f))) {
                // A move carries the whole box, so the gap is added to x: a right edge at 160 that
                // finds 162 shifts the box by 2. A resize sets the right edge alone.
                if (isWhole) x += f - r0;
                else r = f;
                matched(hBy, hAt, hBox, hit, f);
            }
        }
        if (hBy == By::none) {
            // Last resort: opposite edges side by side, with the margin put between them. A
            // neighbour's right edge found at 100 with margin 5 puts the anchor's left edge at
            // 105.
            auto &n = nearBoxes();
            // The empty list goes in as it is here, so without neighbours this search finds
            // nothing; the right-edge search below turns an empty list into null and looks through
            // all boxes.
            if ((s.flags & left) && (hit = search.find(modeRight, a.x, a.y, &n, &f))) {
                x = f + s.margin;
                matched(hBy, hAt, hBox, hit, f);
            } else if ((s.flags & (right | whole)) &&
                       (hit = search.find(modeLeft, r0, b0, n.empty() ? nullptr : &n, &f))) {
                if (isWhole) x += f - r0 - s.margin;
                else r = f - s.margin;
                matched(hBy, hAt, hBox, hit, f);
            }
        }
        // Vertically: no cord rule.
        if (s.flags & top) {
            // The same order of preference as across: top edge, middle, bottom edge, then
            // neighbours with the margin.
            if ((hit = search.find(modeTop, a.x, y, nullptr, &f))) {
                y = f;
                matched(vBy, vAt, vBox, hit, f);
            } else if ((hit = search.find(modeMiddleY, cx, cy, nullptr, &f))) {
                y += f - cy;
                matched(vBy, vAt, vBox, hit, f);
            }
        }
        if (vBy == By::none && (s.flags & (bottom | whole))) {
            if ((hit = search.find(modeBottom, r0, b0, nullptr, &f))) {
                if (isWhole) y += f - b0;
                else b = f;
                matched(vBy, vAt, vBox, hit, f);
            }
        }
        if (vBy == By::none) {
            auto &n = nearBoxes();
            if ((s.flags & top) && (hit = search.find(modeBottom, a.x, a.y, &n, &f))) {
                y = f + s.margin;
                matched(vBy, vAt, vBox, hit, f);
            } else if ((s.flags & (bottom | whole)) &&
                       (hit = search.find(modeTop, r0, b0, n.empty() ? nullptr : &n, &f))) {
                // With the bottom at 70, a neighbour's top at 72 and margin 5, the box moves up 3
                // and ends at 67, leaving the margin free.
                if (isWhole) y += f - b0 - s.margin;
                else b = f - s.margin;
                matched(vBy, vAt, vBox, hit, f);
            }
        }
    }
    res.horizontalMatch = hBy != By::none;
    res.verticalMatch = vBy != By::none;
    if (s.grid) {
        if (!res.horizontalMatch) {
            // The null pointer leaves the other axis out, so a match found there is not disturbed
            // by the grid.
            jpatcher_snappoint_togrid(s.patcher, &x, nullptr);
            jpatcher_snappoint_togrid(s.patcher, &r, nullptr);
        }
        if (!res.verticalMatch) {
            jpatcher_snappoint_togrid(s.patcher, nullptr, &y);
            jpatcher_snappoint_togrid(s.patcher, nullptr, &b);
        }
    }
    // Edges that are not being dragged report 0, whatever the searches or the grid did to the
    // working values.
    res.dx1 = (s.flags & left) ? x - a.x : 0;
    res.dy1 = (s.flags & top) ? y - a.y : 0;
    res.dx2 = (s.flags & right) ? r - r0 : 0;
    res.dy2 = (s.flags & bottom) ? b - b0 : 0;
    if (isWhole) {
        // In a move both corners get the same offset, which keeps the size; the grid may have
        // rounded the right and bottom edges differently, and that result is dropped here.
        res.dx2 = res.dx1;
        res.dy2 = res.dy1;
    }
    if (hBy == By::cord) {
        // The anchor's end was noted before any vertical snap, so dy1 is added to bring the guide
        // to where the box will be.
        res.vertical = cordGuide(cordOther[0] + 4, cordOther[1], cordAnchorY + res.dy1);
    } else if (hBy == By::box) {
        // A horizontal match is shown by a vertical guide spanning both boxes after the step: an
        // anchor from 50 to 70 and a match from 120 to 140 give a line from 50 to 140.
        res.vertical = {true, hAt, std::min(a.y + res.dy1, hBox.y), hAt,
                        std::max(b0 + res.dy2, hBox.y + hBox.h)};
    }
    if (vBy == By::box)
        res.horizontal = {true, std::min(a.x + res.dx1, vBox.x), vAt,
                          std::max(r0 + res.dx2, vBox.x + vBox.w), vAt};
    return res;
}

}  // namespace boxsnap
