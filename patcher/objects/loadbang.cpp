// SPDX-License-Identifier: GPL-3.0-or-later
/* "loadbang", "savebang" and "freebang": a bang when the patcher finishes loading, is saved or
   is freed (the patcher sends each object the message of its class), and again on "bang" or a
   double-click. "bbbang" has no outlet: a bang tells the objects attached to it. Holding Control and Shift while a patcher loads holds its loadbangs back,
   unless the application's no-loadbang-disable option is on. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "zol_app.h"
#include "zol_inout.h"
#include "zol_keys.h"

namespace {

typedef struct bang_on_event {
    t_object ob;
    t_outlet *out;
} t_bang_on_event;

t_class *loadbang_class = nullptr;
t_class *savebang_class = nullptr;
t_class *freebang_class = nullptr;
t_class *bbbang_class = nullptr;

void *bang_new(t_class *c)
{
    auto *x = static_cast<t_bang_on_event *>(object_alloc(c));
    if (x) x->out = outlet_new(x, "bang");
    return x;
}

void *loadbang_new(void) noexcept { return bang_new(loadbang_class); }
void *savebang_new(void) noexcept { return bang_new(savebang_class); }
void *freebang_new(void) noexcept { return bang_new(freebang_class); }

void *event_bang(t_bang_on_event *x) noexcept
{
    outlet_bang(x->out);
    return nullptr;
}

void *loadbang_loadbang(t_bang_on_event *x) noexcept
{
    if (CmdKeyDown() && ShiftKeyDown() && !noloadbangdisable_get()) return nullptr;
    return event_bang(x);
}

void *loadbang_assist(t_object *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (text) std::snprintf(text, ZOL_ASSIST_SIZE, " Outputs bang When Patcher Window is Loaded");
    return nullptr;
}

void *savebang_assist(t_object *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (text) std::snprintf(text, ZOL_ASSIST_SIZE, " Sends bang When Patcher Is Saved");
    return nullptr;
}

void *freebang_assist(t_object *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (text) std::snprintf(text, ZOL_ASSIST_SIZE, " Sends bang When Patcher Is Freed");
    return nullptr;
}

void *bbbang_new(void) noexcept { return object_alloc(bbbang_class); }

void *bbbang_bang(t_object *x) noexcept
{
    object_notify(x, gensym("bbbang"), nullptr);
    return nullptr;
}

/* A "loadbang" may also come as a typed message; the save and free messages come from the
   patcher only. */
t_class *loadbang_make_class(const char *name, method maker, method on_event, method assist,
                    int16_t event_type = ZOL_ARG_CANT)
{
    t_class *c = class_new(name, maker, nullptr, sizeof(t_bang_on_event), nullptr, 0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(event_bang), "bang", 0);
    if (event_type == ZOL_ARG_CANT) class_addmethod(c, on_event, name, ZOL_ARG_CANT, 0);
    else class_addmethod(c, on_event, name, 0);
    class_addmethod(c, as_method(event_bang), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, assist, "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    builtin_label_method(c, "dblclick", "Retrigger");
    return c;
}

}  // namespace

void loadbang_setup(void) noexcept
{
    if (loadbang_class) return;
    loadbang_class = loadbang_make_class("loadbang", as_method(loadbang_new),
                                as_method(loadbang_loadbang), as_method(loadbang_assist),
                                ZOL_ARG_NOTHING);
    bbbang_setup();  // no file browser of its own here registers it
}

void bbbang_setup(void) noexcept
{
    if (bbbang_class) return;
    t_class *c = class_new("bbbang", as_method(bbbang_new), nullptr, sizeof(t_object), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(bbbang_bang), "bang", 0);
    class_register(gensym("box"), c);
    bbbang_class = c;
}

void savebang_setup(void) noexcept
{
    if (savebang_class) return;
    savebang_class = loadbang_make_class("savebang", as_method(savebang_new), as_method(event_bang),
                                as_method(savebang_assist));
}

void freebang_setup(void) noexcept
{
    if (freebang_class) return;
    freebang_class = loadbang_make_class("freebang", as_method(freebang_new), as_method(event_bang),
                                as_method(freebang_assist));
}
