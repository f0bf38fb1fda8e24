// SPDX-License-Identifier: GPL-3.0-or-later
/* The chooser's preview link and row drag. A media player corded from the chooser's fifth
   outlet is told "__controller__" and links itself back through "link"; the chooser then
   attaches to it, starts and stops items on it, and polls its play state: a queue element asks
   on the main thread, a clock on the box's scheduler sets it again, quickly while a "vyx.movie"
   plays. Each row can show a play button with a ring for the position. Rows leave the chooser
   as "chooserdrag" objects that name the item's file. Main thread. */
#include "browser/chooser/chooser_internal.h"

#include <cmath>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_filekind.h"
#include "zol_post.h"

namespace {
namespace chooser_preview {

constexpr double fast_poll = 33.333333333333336;  // ms
constexpr double slow_poll = 200;

typedef struct chooserdrag {
    t_object ob;
    int32_t index;      /* 0-based */
    t_chooser *chooser;
    t_symbol *dragrole;
} t_chooserdrag;

t_class *drag_class = nullptr;

bool is_player_class(t_symbol *name)
{
    static t_symbol *const names[] = {gensym("sfplay~"), gensym("movie"), gensym("imovie"),
                                      gensym("vyx.movie"), gensym("vyx.movie~")};
    for (t_symbol *n : names)
        if (n == name) return true;
    return false;
}

bool is_vyx(t_symbol *name)
{
    return name == gensym("vyx.movie") || name == gensym("vyx.movie~");
}

void send(t_chooser *x, t_symbol *selector, int32_t ac = 0, t_atom *av = nullptr)
{
    if (!x->player) return;
    object_method_typed(x->player, selector, ac, av, nullptr);
}

void update_state(t_chooser *x, t_atom_long p, double position)
{
    bool changed = false;
    const char playing = p != 0;
    if (playing != x->playing) {
        x->playing = playing;
        changed = true;
        if (!playing) {
            if (x->playerkind == 1) clock_unset(x->pollclock);
            qelem_unset(x->pollqelem);
        } else if (x->playerkind == 1) {
            clock_fdelay(x->pollclock, fast_poll);
        }
    }
    if (position != x->position || std::isnan(position) || std::isnan(x->position)) {
        x->position = position;
        changed = true;
    }
    if (changed) chooser_redraw(x);
}

void *poll_task(t_chooser *x) noexcept
{
    if (!x->player) return nullptr;
    chooser_askplaystate(x);
    if (x->playing && x->player && object_attr_getlong(x->player, gensym("automatic")) == 0)
        send(x, gensym("bang"));
    return nullptr;
}

void *poll_tick(t_chooser *x) noexcept
{
    qelem_set(x->pollqelem);
    clock_fdelay(x->pollclock, x->playing ? fast_poll : slow_poll);
    return nullptr;
}

// Starts (start 1) or stops (0) the item at index.
void play_item(t_chooser *x, int32_t index, char start)
{
    if (!x->player) return;
    x->playingindex = index;
    x->playing = start;
    std::string item;
    if (!chooser_item(x, index, item)) {
        x->playingindex = -1;
        x->playing = 0;
        return;
    }
    if (start) {
        x->position = 0;
        t_atom a;
        atom_setsym(&a, gensym(item.c_str()));
        send(x, x->startmessage, 1, &a);
        atom_setlong(&a, 0);
        send(x, gensym("loop"), 1, &a);
    }
    send(x, gensym("toggleplay"));
    chooser_redraw(x);
}

t_atom_long chooser_patchlineupdate(t_chooser *x, t_object *, t_atom_long type, t_object *source,
                                    t_atom_long outlet, t_object *destination,
                                    t_atom_long) noexcept
{
    if (source != &x->box.b_ob || outlet != 4 || !destination) return 0;
    t_symbol *name = object_classname(destination);
    if (!is_player_class(name)) return 0;
    if (type == 1) {
        gensym("__controller__")->s_thing = &x->box.b_ob;
        object_method_typed(destination, gensym("__controller__"), 0, nullptr, nullptr);
        if (is_vyx(name)) qelem_set(x->pollqelem);
    } else if (type == 0 && destination == x->player) {
        clock_unset(x->pollclock);
        qelem_unset(x->pollqelem);
        chooser_unlink(x);
    }
    return 0;
}

void *chooser_link(t_chooser *x, t_object *player) noexcept
{
    if (!player || player == x->player) return nullptr;
    if (x->player) chooser_unlink(x);
    t_symbol *name = object_classname(player);
    if (is_vyx(name)) {
        x->playerkind = 1;
        x->startmessage = gensym("read");
    } else if (name == gensym("movie") || name == gensym("imovie")) {
        x->playerkind = 2;
        x->startmessage = gensym("read");
    } else {
        x->playerkind = 3;
        x->startmessage = gensym("open");
    }
    t_symbol *space = nullptr, *registered = nullptr;
    if (object_findregisteredbyptr(&space, &registered, player) != ZOL_ERR_NONE)
        object_register(gensym("box"), symbol_unique(), player);
    x->player = player;
    object_attach_byptr(x, player);
    return nullptr;
}

void *chooser_play(t_chooser *x, t_atom_long index) noexcept
{
    if (index >= INT32_MIN && index <= INT32_MAX) play_item(x, int32_t(index), 1);
    return nullptr;
}

void *chooser_stop(t_chooser *x) noexcept
{
    if (x->playing && x->playingindex != -1) play_item(x, x->playingindex, 0);
    return nullptr;
}

void *chooser_progress(t_chooser *x, double position) noexcept
{
    x->position = position;
    chooser_redraw(x);
    return nullptr;
}

/* chooserdrag */

void *drag_getname(t_chooserdrag *x) noexcept
{
    std::string item;
    if (!x->chooser || !chooser_item(x->chooser, x->index, item)) return gensym("");
    if (x->chooser->folder) return gensym(chooser_fullpath(x->chooser, item).c_str());
    return gensym(item.c_str());
}

void *drag_dropaction(t_chooserdrag *) noexcept
{
    return nullptr;
}

void *drag_new(t_atom_long row, t_chooser *chooser) noexcept
{
    auto *x = static_cast<t_chooserdrag *>(object_alloc(drag_class));
    if (!x) return nullptr;
    x->index = int32_t(row) - 1;
    x->chooser = chooser;
    x->dragrole = gensym("file");
    return x;
}

void drag_initclass()
{
    if (drag_class) return;
    t_class *c = class_new("chooserdrag", as_method(drag_new), nullptr, sizeof(t_chooserdrag),
                           nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(drag_getname), "getname");
    class_addcodemethod(c, as_method(drag_dropaction), "dropaction");
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_chooserdrag, dragrole))));
    class_register(gensym("nobox"), c);
    drag_class = c;
}

}  // namespace chooser_preview
}  // namespace

void chooser_askplaystate(t_chooser *x) noexcept
{
    using namespace chooser_preview;
    if (!x->player) return;
    t_atom_long state = 0;
    double position = 0;
    t_atom_long unused = 0;
    object_method(x->player, gensym("getplaystate"), &state, &position, &unused);
    update_state(x, state, position);
}

void chooser_preview_init(t_chooser *x) noexcept
{
    using namespace chooser_preview;
    // On the box's own scheduler, as its other timing is.
    t_scheduler *scheduler = scheduler_fromobject(&x->box.b_ob);
    x->pollclock = scheduler ? clock_new_withscheduler(x, as_method(poll_tick), scheduler)
                             : clock_new(x, as_method(poll_tick));
    x->pollqelem = qelem_new(x, as_method(poll_task));
    x->startmessage = gensym("open");
}

void chooser_preview_free(t_chooser *x) noexcept
{
    if (x->pollclock) object_free(x->pollclock);
    if (x->pollqelem) qelem_free(x->pollqelem);
    x->pollclock = nullptr;
    x->pollqelem = nullptr;
    chooser_unlink(x);
    if (x->list)
        for (t_object *drag : x->list->drags) object_free(drag);
}

void chooser_unlink(t_chooser *x) noexcept
{
    if (!x->player) return;
    object_detach_byptr(x, x->player);
    x->player = nullptr;
    x->position = 0;
    x->playing = 0;
}

void chooser_preview_click(t_chooser *x, int32_t row, double px, double py) noexcept
{
    using namespace chooser_preview;
    const double h = x->rowheight > 0 ? x->rowheight : 16;
    const double m = x->effectivemargin;
    const double f = 0.2 * h;
    if (!(px >= m + f && px < m + h - f && py >= f && py < h - f)) return;
    const int32_t index = row - 1;
    const int32_t g = x->playingindex;
    if (g != -1 && index == g) {
        if (x->position != 0) {
            send(x, gensym("toggleplay"));
            chooser_redraw(x);
            return;
        }
    } else if (g != -1 && x->playing) {
        play_item(x, g, 0);
    }
    play_item(x, index, x->playing ? 0 : 1);
}

void chooser_paint_icon(t_chooser *x, t_jgraphics *g, int32_t index, double h, t_jrgba c) noexcept
{
    const double m = x->effectivemargin;
    t_jrgba icon = c;
    if (!x->player) icon.alpha = 0.5;
    const double e = 0.35 * h;
    const double ix = m + e, iy = e, size = h - 2 * e;
    const bool current = index == x->playingindex;
    jgraphics_set_source_jrgba(g, &icon);
    if (current && x->playing) {
        jgraphics_rectangle(g, ix, iy, 0.4 * size, size);
        jgraphics_rectangle(g, ix + 0.6 * size, iy, 0.4 * size, size);
    } else {
        jgraphics_move_to(g, ix + 0.1 * size, iy);
        jgraphics_line_to(g, ix + size, iy + 0.5 * size);
        jgraphics_line_to(g, ix + 0.1 * size, iy + size);
        jgraphics_close_path(g);
    }
    jgraphics_fill(g);
    jgraphics_set_line_width(g, 0.12 * h);
    const double o = 0.1 * h, r = (h - 2 * o) / 2;
    const double cx = m + o + r, cy = o + r;
    if (current && x->player) {
        t_jrgba half = c;
        half.alpha = 0.5;
        jgraphics_set_source_jrgba(g, &half);
        jgraphics_arc(g, cx, cy, r, 0, 2 * M_PI);
        jgraphics_stroke(g);
        t_jrgba full = c;
        full.alpha = 1;
        const double p = std::isnan(x->position) ? 0 : std::fmin(1.0, std::fmax(0.0, x->position));
        jgraphics_set_source_jrgba(g, &full);
        jgraphics_arc(g, cx, cy, r, 0, p * 2 * M_PI);
        jgraphics_stroke(g);
    } else {
        jgraphics_set_source_jrgba(g, &icon);
        jgraphics_arc(g, cx, cy, r, 0, 2 * M_PI);
        jgraphics_stroke(g);
    }
}

void *chooser_getrowobject(t_chooser *x, t_rowref row) noexcept
{
    using namespace chooser_preview;
    if (!x->enabledrag) return nullptr;
    const int32_t index = int32_t(reinterpret_cast<t_ptr_int>(row)) - 1;
    std::string item;
    if (!chooser_item(x, index, item)) return nullptr;
    t_symbol *kind = gensym("file");
    t_symbol *found = nullptr;
    if (filekind_forsuffix(item.c_str(), 0, &found) == 0 && found && found->s_name[0])
        kind = found;
    auto *drag = static_cast<t_chooserdrag *>(drag_new(index + 1, x));
    if (!drag) return nullptr;
    drag->dragrole = kind;
    try {
        x->list->drags.push_back(&drag->ob);
    } catch (...) {
        object_free(drag);
        return nullptr;
    }
    return drag;
}

void chooser_addpreviewmethods(t_class *c) noexcept
{
    using namespace chooser_preview;
    drag_initclass();
    class_addcodemethod(c, as_method(chooser_patchlineupdate), "patchlineupdate");
    class_addcodemethod(c, as_method(chooser_link), "link");
    class_addmethod(c, as_method(chooser_play), "play", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(chooser_stop), "stop", 0);
    class_addmethod(c, as_method(chooser_progress), "progress", ZOL_ARG_FLOAT, 0);
}
