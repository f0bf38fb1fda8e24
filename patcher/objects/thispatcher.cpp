// SPDX-License-Identifier: GPL-3.0-or-later
/* "thispatcher": sends its messages to its own patcher, on the main thread, and saves and
   restores the patcher's window settings in the older text format. While it is made it is
   bound to "#Q", so the "#Q" messages of an older patcher being read reach it. While it
   forwards a message it is the patcher's forwarder on this thread, so the patcher's answers
   leave its outlets. */
#include <cstdio>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_patcher.h"
#include "zol_sched.h"

namespace {

// Hands the messages it has no method for to its patcher in two steps: thispatcher_anything queues
// them, and forward_now later sends them with this box set as forwarder. The outlet getters at the
// end read that forwarder, so they return an outlet just while such a send is running. The "#Q"
// symbol is the other shared state: creation takes it, "end" or freeing gives it up, and the route
// of "window" depends on it. The patcher pointer may outlive its patcher, so it goes through
// liveobject_check before use.
typedef struct thispatcher {
    t_object ob;
    t_object *patcher;   /* the patcher it was made in */
    t_outlet *info_out;  /* left: answers of window-information messages */
    t_outlet *path_out;  /* right: the path of the patcher's file */
    // Zero or one once the "savewindow" message has come; nonzero makes thispatcher_save write the
    // window settings.
    char savewindow;
} t_thispatcher;

t_class *thispatcher_class = nullptr;

t_symbol *sym_q()
{
    // Looked up on the first call and then kept, so comparing against "#Q" costs no further symbol
    // lookup.
    static t_symbol *const q = gensym("#Q");
    return q;
}

void forward_now(t_thispatcher *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    // This runs after a deferral, so the patcher may have gone since the message was queued.
    if (!x->patcher || !liveobject_check(x->patcher)) return;
    // The earlier forwarder is kept and put back below; if this message makes another thispatcher
    // forward in turn, the outer one still gets its answers afterwards.
    t_object *saved = jpatcher_setforwarder(&x->ob);
    // Just the selector changes here; the colour arguments pass through as they came.
    if (s == gensym("bgcolor")) s = gensym("locked_bgcolor");
    typedmess(x->patcher, s, ac, av);
    jpatcher_setforwarder(saved);
}

void *thispatcher_anything(t_thispatcher *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Clamped before narrowing: 40000 atoms become 32767 and the rest are dropped, where a bare
    // cast would give a negative count.
    auto n = static_cast<int16_t>(ac > 32767 ? 32767 : ac);
    // "replace", "patcher" and "wclose" always take the low route. "window" takes it once this box
    // no longer holds "#Q", which happens after "end" or when a newer thispatcher has taken the
    // symbol.
    bool low = s == gensym("replace") || s == gensym("patcher") || s == gensym("wclose") ||
               (s == gensym("window") && sym_q()->s_thing != &x->ob);
    // Window settings read from a file apply at once; the rest wait for the main loop.
    if (low) defer_low(x, as_method(forward_now), s, n, av);
    else defer_medium(x, as_method(forward_now), s, n, av);
    return nullptr;
}

void *thispatcher_end(t_thispatcher *x) noexcept
{
    // Compares first because a thispatcher made later may have taken "#Q"; clearing it blindly
    // would cut that one off from its messages.
    if (sym_q()->s_thing == &x->ob) sym_q()->s_thing = nullptr;
    return nullptr;
}

void *thispatcher_savewindow(t_thispatcher *x, t_atom_long n) noexcept
{
    // Compared with zero rather than cast, as a cast to char would turn 256 into 0.
    x->savewindow = n != 0;
    return nullptr;
}

// The order of the lines matters: the creation line comes first so that the "#Q" lines after it
// have a receiver on reading, and "end" comes last because it releases "#Q".
void *thispatcher_save(t_thispatcher *x, t_binbuf *b) noexcept
{
    if (!b) return nullptr;
    binbuf_vinsert(b, "ss", gensym("#N"), gensym("thispatcher"));
    if (x->savewindow) {
        // The patcher adds its own settings when it is still alive; the flag line below is written
        // either way, so the box keeps its setting after a reload.
        if (x->patcher && liveobject_check(x->patcher))
            object_method(x->patcher, gensym("savewindow"), b, sym_q());
        binbuf_vinsert(b, "ssl", sym_q(), gensym("savewindow"), 1);
    }
    binbuf_vinsert(b, "ss", sym_q(), gensym("end"));
    return nullptr;
}

// Finds the patcher that holds the tabs, asks it for the tab by number or by name, then shows that
// tab's view. An argument of another type leaves tab null and nothing happens.
void *thispatcher_setactivetab(t_thispatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !x->patcher || !liveobject_check(x->patcher)) return nullptr;
    t_object *host = x->patcher;
    // With "showontab" at 2 the tabs belong to the top patcher; otherwise to the parent, or to the
    // patcher itself when it has no parent.
    if (object_attr_getlong(x->patcher, gensym("showontab")) == 2)
        host = jpatcher_get_toppatcher(x->patcher);
    else if (t_object *parent = jpatcher_get_parentpatcher(x->patcher))
        host = parent;
    if (!host) return nullptr;
    t_object *tab = nullptr;
    if (atom_gettype(av) == atomtype_long) {
        // The method is looked up before the call, so a host without tab support simply yields no
        // tab.
        if (zgetfn(host, gensym("gettabpatcherbyindex")))
            tab = static_cast<t_object *>(object_method(
                host, gensym("gettabpatcherbyindex"), reinterpret_cast<void *>(atom_getlong(av))));
    } else if (atom_gettype(av) == atomtype_sym) {
        if (zgetfn(host, gensym("gettabpatcherbyname")))
            tab = static_cast<t_object *>(
                object_method(host, gensym("gettabpatcherbyname"), atom_getsym(av)));
    }
    if (!tab || !liveobject_check(tab)) return nullptr;
    // The null argument stands for index 0.
    auto *view = static_cast<t_object *>(object_method(tab, gensym("getnthview"), nullptr));
    if (view && liveobject_check(view) && zgetfn(view, gensym("showtab")))
        object_method(view, gensym("showtab"));
    return nullptr;
}

void *thispatcher_assist(t_thispatcher *, void *, t_atom_long io, t_atom_long index,
                         char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Messages (write,dispose,etc.) to Send to Patcher");
    else if (index == 0) std::snprintf(text, ZOL_ASSIST_SIZE, " Output From window info Messages");
    else std::snprintf(text, ZOL_ASSIST_SIZE, " Pathname If patcher Is a File");
    return nullptr;
}

void *thispatcher_new(void) noexcept
{
    auto *x = static_cast<t_thispatcher *>(object_alloc(thispatcher_class));
    if (!x) return nullptr;
    // Read at creation, while "#P" is bound to the patcher being built. It can be null, which the
    // other methods test for.
    x->patcher = gensym("#P")->s_thing;
    // Outlets are made from right to left, so the path outlet has to be created first.
    x->path_out = outlet_new(x, nullptr);
    x->info_out = outlet_new(x, nullptr);
    // The newest box takes "#Q" from any earlier holder.
    sym_q()->s_thing = &x->ob;
    return x;
}

// "#Q" never points at a freed object.
void *thispatcher_free(t_thispatcher *x) noexcept
{
    thispatcher_end(x);
    return nullptr;
}

}  // namespace

void thispatcher_setup(void) noexcept
{
    if (thispatcher_class) return;
    t_class *c = class_new("thispatcher", as_method(thispatcher_new), as_method(thispatcher_free),
                           sizeof(t_thispatcher), nullptr, 0);
    // The class pointer is still null here, so a later call tries again.
    if (!c) return;
    class_addmethod(c, as_method(thispatcher_end), "end", 0);
    class_addmethod(c, as_method(thispatcher_savewindow), "savewindow", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(thispatcher_save), "save", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(thispatcher_setactivetab), "setactivetab", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(thispatcher_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(thispatcher_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    thispatcher_class = c;
}

namespace {

// Any object may be the forwarder, so its class is checked before the cast. The cast itself relies
// on ob being the first member of t_thispatcher.
t_thispatcher *current()
{
    t_object *x = jpatcher_getforwarder();
    return x && thispatcher_class && object_classname(x) == gensym("thispatcher")
               ? reinterpret_cast<t_thispatcher *>(x)
               : nullptr;
}

}  // namespace

t_outlet *thispatcher_getinfooutlet(void) noexcept
{
    t_thispatcher *x = current();
    return x ? x->info_out : nullptr;
}

t_outlet *thispatcher_getpathoutlet(void) noexcept
{
    t_thispatcher *x = current();
    return x ? x->path_out : nullptr;
}
