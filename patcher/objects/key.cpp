// SPDX-License-Identifier: GPL-3.0-or-later
/* "key" and "keyup": every key pressed or released anywhere in the application. Each group
   has four process-wide relay outlets, made by its first object and kept for the process;
   every object's outlet k is connected to relay k, so one send per relay reaches them all.
   The relays are sent right to left: keycode, modifiers, platform code, ASCII code. */
#include <cstdio>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace {

enum { KEY_OUTLETS = 4 };

typedef struct key_box {
    t_object ob;
    t_outlet *out[KEY_OUTLETS];  /* leftmost first */
    int32_t released;            /* 0 key, 1 keyup */
} t_key;

struct KeyGroup {
    t_class *c = nullptr;
    t_outlet *relay[KEY_OUTLETS] = {};  /* owner-less, never freed */
    int32_t live = 0;                     /* objects of the group not yet freed */
};

KeyGroup groups[2];  // main thread

void *key_make(int32_t released)
{
    KeyGroup &g = groups[released];
    auto *x = static_cast<t_key *>(object_alloc(g.c));
    if (!x) return nullptr;
    x->released = released;
    for (int i = KEY_OUTLETS - 1; i >= 0; --i) x->out[i] = outlet_new(x, "int");
    for (int i = 0; i < KEY_OUTLETS; ++i) {
        if (!g.relay[i]) g.relay[i] = outlet_new(nullptr, "int");
        if (g.relay[i] && x->out[i]) outlet_add(g.relay[i], x->out[i]);
    }
    ++g.live;
    return x;
}

void *key_new(void) noexcept { return key_make(0); }
void *keyup_new(void) noexcept { return key_make(1); }

void *key_free(t_key *x) noexcept
{
    KeyGroup &g = groups[x->released];
    for (int i = 0; i < KEY_OUTLETS; ++i)
        if (g.relay[i] && x->out[i]) outlet_rm(g.relay[i], x->out[i]);
    --g.live;
    return nullptr;
}

void *key_keyboard(t_key *) noexcept
{
    return reinterpret_cast<void *>(1);
}

void *key_assist(t_key *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text || io != ZOL_ASSIST_OUTLET) return nullptr;
    static const char *const what[KEY_OUTLETS] = {
        "ASCII Code of Key %s", "Platform-Specific Keyboard Code of Key %s",
        "Modifier Keys of Key %s", "Platform-Independent Keyboard Code of Key %s"};
    if (index < 0 || index >= KEY_OUTLETS) return nullptr;
    std::snprintf(text, ZOL_ASSIST_SIZE, what[index], x->released ? "Released" : "Pressed");
    return nullptr;
}

t_class *make_class(const char *name, method maker)
{
    t_class *c = class_new(name, maker, as_method(key_free), sizeof(t_key), nullptr, 0);
    if (!c) return nullptr;
    c->c_noinlet = 1;
    class_addmethod(c, as_method(key_keyboard), "(keyboard)", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(key_assist), "assist", ZOL_ARG_CANT, 0);
    if (t_object *entry = class_getmethod_object(c, gensym("(keyboard)"))) {
        t_atom one;
        atom_setlong(&one, 1);
        t_object *mark = attribute_new_atoms("documentable", gensym("long"), 0, 1, &one);
        if (mark && object_addattr(entry, mark) != ZOL_ERR_NONE) object_free(mark);
    }
    class_register(gensym("box"), c);
    return c;
}

}  // namespace

void key_setup(void) noexcept
{
    if (!groups[0].c) groups[0].c = make_class("key", as_method(key_new));
}

void keyup_setup(void) noexcept
{
    if (!groups[1].c) groups[1].c = make_class("keyup", as_method(keyup_new));
}

void keyobjects_dispatch(int32_t released, t_atom_long ascii, t_atom_long code,
                         t_atom_long modifiers, t_atom_long keycode) noexcept
{
    KeyGroup &g = groups[released ? 1 : 0];
    if (g.relay[3]) outlet_int(g.relay[3], keycode);
    if (g.relay[2]) outlet_int(g.relay[2], modifiers);
    if (g.relay[1] && code != -1) outlet_int(g.relay[1], code);
    if (g.relay[0] && ascii != 0) outlet_int(g.relay[0], ascii);
}

int32_t keyobjects_count(int32_t released) noexcept
{
    return groups[released ? 1 : 0].live;
}
