// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's pointer and key methods. A held arrow or track repeats: the first step at
   once, the next four 200 ms apart, the rest 100 ms apart, while the part under the press
   point stays the one pressed. */
#include "mouse.h"

#include "scrollbar.h"
#include "tablegrid.h"
#include "views.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_jbox.h"
#include "zol_sched.h"

namespace {

// Turns presses, drags, wheel turns and keys in one patcher view into cell selection and
// scrolling. A press records its hit area and drag mode in the box; later drags follow the mode
// and the release follows the hit area, so both depend on the press before them. The two scroll
// bars share one set of functions, which reach the fields of either bar through the member
// pointers of a Repeat. In a repeat, tick tests the pressed part, sets the clock again and queues
// the scroll, which repeat_scroll then carries out.
constexpr double still = 0.0001;  // amounts this small are no turn

// The repeats have modes of their own although a drag does nothing for them: the clock drives
// them, not the movement of the mouse.
enum Drag : int32_t { NO_DRAG, CELL_DRAG, V_REPEAT, V_THUMB, H_REPEAT, H_THUMB };

/* The fields of one bar's repeat. */
struct Repeat {
    int32_t tablegrid::*on;
    // The view that was pressed, kept because a clock tick is given only the box.
    t_object *tablegrid::*view;
    int32_t tablegrid::*count;
    t_clock *tablegrid::*clock;
    t_qelem *tablegrid::*qelem;
    // The part hit by the press; tick goes on only while the same part lies under the press point.
    int32_t tablegrid::*part;
    bool horizontal;
};
constexpr Repeat vertical = {&tablegrid::vrepeat,      &tablegrid::vrepeatview,
                             &tablegrid::vrepeatcount, &tablegrid::vrepeatclock,
                             &tablegrid::vrepeatqelem, &tablegrid::vpart, false};
constexpr Repeat horizontal = {&tablegrid::hrepeat,      &tablegrid::hrepeatview,
                               &tablegrid::hrepeatcount, &tablegrid::hrepeatclock,
                               &tablegrid::hrepeatqelem, &tablegrid::hpart, true};

tablegrid_scrollbar *bar_of(tablegrid *x, const Repeat &r)
{
    return tablegrid_view_scrollbar(x->views, x->*r.view, r.horizontal ? 0 : 1);
}

int32_t part_under(tablegrid *x, const Repeat &r, t_pt point)
{
    return tablegrid_scrollbar_hitpart(bar_of(x, r), point.x, point.y);
}

void tick(tablegrid *x, const Repeat &r)
{
    // Scrolling can bring the thumb under the press point. The part then differs, the clock is not
    // set again and the repeat ends by itself.
    if (part_under(x, r, x->lastpoint) != x->*r.part) return;
    // The count is read before it is raised: counts 0 to 3 wait 200 ms and later ones 100, so
    // steps fall at 0, 200, 400, 600, 800, 900 ms and so on.
    if (x->*r.clock) clock_delay(x->*r.clock, x->*r.count <= 3 ? 200 : 100);
    ++(x->*r.count);
    if (x->*r.qelem) qelem_set(x->*r.qelem);
}

/* The first step is taken here rather than by the clock at delay 0: a quick click's release
   comes before the scheduler's next tick and would stop that clock unrun, scrolling nothing. */
void start_repeat(tablegrid *x, const Repeat &r, t_object *patcherview, t_pt point, bool held)
{
    x->*r.view = patcherview;
    x->lastpoint = point;
    if (part_under(x, r, point) == x->*r.part && held) {
        // A repeat already running keeps its count and clock; starting again would add an extra
        // step and return to the slow pace.
        if (x->*r.on) return;
        x->*r.on = 1;
        x->*r.count = 0;
        tick(x, r);
        return;
    }
    x->*r.on = 0;
    if (x->*r.clock) clock_unset(x->*r.clock);
    tablegrid_redraw(x);
}

void repeat_scroll(tablegrid *x, const Repeat &r)
{
    // The last argument is 1 for the horizontal bar here, whereas bar_of passes 0 for it.
    tablegrid_view_scroll(x->views, x->*r.view, x->*r.part, r.horizontal ? 1 : 0);
    qelem_set(x->scrollqelem);
}

/* A press on a bar: an arrow or the track repeats, the thumb drags. */
void press_bar(tablegrid *x, const Repeat &r, t_object *patcherview, t_pt point)
{
    // Must be set before bar_of, which finds the bar through this field.
    x->*r.view = patcherview;
    x->scrollchanged = 1;
    tablegrid_scrollbar *bar = bar_of(x, r);
    x->*r.part = tablegrid_scrollbar_hitpart(bar, point.x, point.y);
    // The drag mode stays NO_DRAG, as the press left it, so moving the mouse does nothing.
    if (x->*r.part == TABLEGRID_PART_NONE) return;
    if (x->*r.part == TABLEGRID_PART_THUMB) {
        tablegrid_scrollbar_thumbpress(bar);
        x->dragmode = r.horizontal ? H_THUMB : V_THUMB;
        return;
    }
    start_repeat(x, r, patcherview, point, true);
    x->dragmode = r.horizontal ? H_REPEAT : V_REPEAT;
}

void release_bar(tablegrid *x, const Repeat &r, t_object *patcherview, t_pt point)
{
    if (x->*r.part == TABLEGRID_PART_THUMB) {
        tablegrid_scrollbar_thumbrelease(bar_of(x, r));
        return;
    }
    // Relies on the repeating parts being numbered in one run from ARROW1 to AFTER; for other
    // parts there is no repeat to stop.
    if (x->*r.part < TABLEGRID_PART_ARROW1 || x->*r.part > TABLEGRID_PART_AFTER) return;
    x->*r.on = 0;
    x->*r.view = patcherview;
    // Cancels the step still waiting, so that no tick comes after the release.
    if (x->*r.clock) clock_unset(x->*r.clock);
    x->lastpoint = point;
    tablegrid_redraw(x);
}

void drag_thumb(tablegrid *x, t_object *patcherview, t_pt point, bool columns)
{
    tablegrid_view *view = tablegrid_view_position(x->views, patcherview);
    tablegrid_scrollbar *bar = tablegrid_view_scrollbar(x->views, patcherview, columns ? 0 : 1);
    if (!view) return;
    double moved = columns ? point.x - x->lastpoint.x : point.y - x->lastpoint.y;
    int32_t value = tablegrid_scrollbar_thumbdrag(bar, static_cast<int32_t>(moved));
    // Sets the first line only when the thumb reached another one, and passes the other axis
    // through unchanged.
    if (value != (columns ? view->firstcol : view->firstrow)) {
        tablegrid_view_setfirst(x->views, patcherview, columns ? value : view->firstcol,
                                columns ? view->firstrow : value);
    }
    qelem_set(x->scrollqelem);
    // The next drag measures from here, since thumbdrag is given the movement since the last
    // event, not since the press.
    x->lastpoint = point;
}

/* The first line after a turn of amount: on for a turn down, back for one up. */
int32_t turned(int32_t first, double amount, int32_t count)
{
    if (amount < -still && first < count - 1) return first + 1;
    if (amount > still && first > 0) return first - 1;
    return first;
}

bool navigation_key(t_atom_long key)
{
    // Both ends count: -16 and -9 are taken, -17 and -8 are not.
    return key == -5 || (key >= -16 && key <= -9);
}

void *answer(bool taken)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(taken ? 1 : 0));
}

}  // namespace

void tablegrid_mousedown(tablegrid *x, t_object *patcherview, t_pt point,
                         long modifiers) noexcept
{
    if (!x->views) return;
    x->mousemods = static_cast<int32_t>(modifiers);
    x->lastpoint = point;
    x->hitarea = tablegrid_view_hittest(x->views, patcherview, point);
    // Cleared first, so that a press outside the cells and bars does not carry on the mode of an
    // earlier one.
    x->dragmode = NO_DRAG;
    switch (x->hitarea) {
    case 1:
        x->scrollchanged = 1;
        x->forceselect = 1;
        tablegrid_view_cellat(x->views, patcherview, point, static_cast<int32_t>(modifiers));
        if (x->automouse) x->dragmode = CELL_DRAG;
        tablegrid_redraw(x);
        break;
    case 2: press_bar(x, horizontal, patcherview, point); break;
    case 3: press_bar(x, vertical, patcherview, point); break;
    default: break;
    }
}

void tablegrid_mousedrag(tablegrid *x, t_object *patcherview, t_pt point, long) noexcept
{
    if (!x->views) return;
    switch (x->dragmode) {
    case CELL_DRAG:
        // Passes no modifiers: those held at the press apply to the first cell only.
        tablegrid_view_cellat(x->views, patcherview, point, 0);
        tablegrid_redraw(x);
        break;
    case V_THUMB: drag_thumb(x, patcherview, point, false); break;
    case H_THUMB: drag_thumb(x, patcherview, point, true); break;
    default: break;  // a repeat keeps testing the point where the mouse went down
    }
}

void tablegrid_mouseup(tablegrid *x, t_object *patcherview, t_pt point, long) noexcept
{
    if (!x->views) return;
    if (x->hitarea == 2) release_bar(x, horizontal, patcherview, point);
    if (x->hitarea == 3) release_bar(x, vertical, patcherview, point);
}

void tablegrid_mousewheel(tablegrid *x, t_object *patcherview, t_pt, long, double dx,
                          double dy) noexcept
{
    tablegrid_view *view = x->views ? tablegrid_view_position(x->views, patcherview) : nullptr;
    if (!view) return;
    int32_t col = turned(view->firstcol, dx, x->cols);
    int32_t row = turned(view->firstrow, dy, x->rows);
    // A turn at the edge or a tiny amount leaves both lines as they were, and no scroll is queued.
    if (col == view->firstcol && row == view->firstrow) return;
    tablegrid_view_setfirst(x->views, patcherview, col, row);
    qelem_set(x->scrollqelem);
}

void *tablegrid_key(tablegrid *x, t_object *patcherview, t_atom_long key, t_atom_long modifiers,
                    t_atom_long) noexcept
{
    if (!x->views) return answer(false);
    // Comes before the test of the key: during editing each key is reported as taken, but none
    // moves the selection.
    if (tablegrid_editing_in_place(x)) return answer(true);
    if (!navigation_key(key)) return answer(false);
    tablegrid_view_key(x->views, patcherview, key, modifiers);
    tablegrid_redraw(x);
    return answer(true);
}

t_atom_long tablegrid_keyfilter(tablegrid *x, t_object *, t_atom_long *key, t_atom_long *,
                                t_atom_long *) noexcept
{
    // Lets through the same keys that tablegrid_key takes, so the two conditions must change
    // together.
    return tablegrid_editing_in_place(x) || (key && navigation_key(*key)) ? 1 : 0;
}

void tablegrid_vrepeat_tick(tablegrid *x) noexcept
{
    tick(x, vertical);
}

void tablegrid_hrepeat_tick(tablegrid *x) noexcept
{
    tick(x, horizontal);
}

void tablegrid_vrepeat_scroll(tablegrid *x) noexcept
{
    repeat_scroll(x, vertical);
}

void tablegrid_hrepeat_scroll(tablegrid *x) noexcept
{
    repeat_scroll(x, horizontal);
}

bool tablegrid_editing_in_place(tablegrid *x) noexcept
{
    t_object *field = x->box.z_box.b_textfield;
    // Needs selection mode 5 and a text field that reports it is being edited; a box without a
    // field is not editing.
    return x->selmode == 5 && field && object_attr_getlong(field, gensym("isediting"));
}
