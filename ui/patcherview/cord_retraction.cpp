// SPDX-License-Identifier: GPL-3.0-or-later
/* Released cords pull their free ends back and are freed when their delay is over. */
#include "ui/patcherview/cord_retraction.h"

#include <algorithm>

#include "kernel/object/liveobject.h"
#include "ui/patcherview/canvas.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Draws released cords back to their fixed end over a delay, then removes their components and
// frees their objects. release records where the free end was and starts the timer, advance moves
// each cord by the elapsed time, and finish disposes of it. Start times and progress both come
// from clock, so the two readings must share one time scale in milliseconds.
double steadyMilliseconds()
{
    return juce::Time::getMillisecondCounterHiRes();
}

constexpr int frameMs = 16;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

}  // namespace

CordRetraction::Clock CordRetraction::clock = steadyMilliseconds;

CordRetraction::CordRetraction(PatcherComponent *c) : canvas(c) {}

CordRetraction::~CordRetraction()
{
    stopTimer();
    std::vector<Entry> left;
    // The list is emptied first, so nothing set off by finish can find these entries again.
    left.swap(entries);
    for (const Entry &e : left) finish(e.cord);
}

// The component goes before the object it shows. For an object that is already dead, only the
// component is removed.
void CordRetraction::finish(t_object *cord)
{
    canvas->removeCordComponent(cord);
    if (liveobject_check(cord)) object_free(cord);
}

void CordRetraction::release(t_object *cord, double milliseconds)
{
    if (!cord) return;
    if (milliseconds <= 0 || !liveobject_check(cord)) {
        finish(cord);
        return;
    }
    Entry e{cord, clock(), milliseconds, true, 0, 0};
    // The free end is the last point of a cord that has a source, else the first.
    e.freeEndLast = object_attr_getobj(cord, sym("box1")) != nullptr;
    int32_t n = 0;
    t_atom *points = nullptr;
    object_attr_getvalueof(cord, sym("midpoints"), &n, &points);
    if (n >= 2) {
        // The points are a flat list of x and y pairs. With n = 6 the last pair starts at 4, the
        // first at 0.
        const long at = e.freeEndLast ? n - 2 : 0;
        e.fromX = atom_getfloat(points + at);
        e.fromY = atom_getfloat(points + at + 1);
    }
    if (points) sysmem_freeptr(points);
    // The retraction draws the cord straight back: no snapping on the way.
    object_attr_setfloat(cord, sym("straightthresh"), 0.0);
    entries.push_back(e);
    if (!isTimerRunning()) startTimer(frameMs);
}

void CordRetraction::advance()
{
    const double now = clock();
    std::vector<t_object *> done;
    for (Entry &e : entries) {
        if (!liveobject_check(e.cord)) {
            done.push_back(e.cord);
            continue;
        }
        // Delay 200, started at 1000 and now 1050 gives 0.25. The delay is above 0 here, as
        // release finishes other cords at once.
        const double t = std::clamp((now - e.start) / e.delay, 0.0, 1.0);
        if (t >= 1.0) {
            done.push_back(e.cord);
            continue;
        }
        double fx = 0, fy = 0;
        if (e.freeEndLast) jpatchline_get_startpoint(e.cord, &fx, &fy);
        else jpatchline_get_endpoint(e.cord, &fx, &fy);
        t_atom args[3];
        atom_setlong(args, e.freeEndLast ? -1 : 0);
        // Moves from the old free end to the fixed end: from 10 towards 50 at 0.25 gives 20.
        atom_setfloat(args + 1, e.fromX + (fx - e.fromX) * t);
        atom_setfloat(args + 2, e.fromY + (fy - e.fromY) * t);
        t_atom result;
        object_method_typed(e.cord, sym("setmidpoint"), 3, args, &result);
        if (CordComponent *c = canvas->findCordComponent(e.cord)) c->reposition();
    }
    // Done after the loop above, since erasing inside it would invalidate its iterators.
    for (t_object *cord : done) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [cord](const Entry &e) { return e.cord == cord; }),
                      entries.end());
        finish(cord);
    }
    if (entries.empty()) stopTimer();
}
