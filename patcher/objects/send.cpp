// SPDX-License-Identifier: GPL-3.0-or-later
/* "send" ("s"): every message it gets goes to the hub of its name, which hands it to every
   "receive" of the name, on each receiver's own scheduler, and to the device of a patcher
   inside a host's device. Its "preset" answer gathers the receivers' preset lines and files
   them under itself, so recalling the preset sends them back through it. */
#include <cstdio>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/through_internal.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/named_internal.h"
#include "patcher/objects/preset_buffer_internal.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

t_class *send_class = nullptr;
t_symbol *sym_bang, *sym_int, *sym_float;  // set once by the set-up, before any object

t_object *patcher_device(t_object *x)
{
    t_object *patcher = nullptr;
    t_object *device = nullptr;
    if (object_obex_lookup(x, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher)
        object_obex_lookup(patcher, gensym("##plugdevice##"), &device);
    return device;
}

void *send_new(t_symbol *name) noexcept
{
    auto *x = static_cast<t_send *>(object_alloc(send_class));
    if (!x) return nullptr;
    x->name = name;
    x->hub = through_new(name);
    if (!x->hub) {
        object_free(x);
        return nullptr;
    }
    x->scheduler = scheduler_fromobject(&x->ob);
    x->device = patcher_device(&x->ob);
    return x;
}

void *send_free(t_send *x) noexcept
{
    if (x->hub) through_release(x->hub);
    x->hub = nullptr;
    return nullptr;
}

void *send_bang(t_send *x) noexcept
{
    through_send(x->hub, x->scheduler, x->device, 0, sym_bang, 0, nullptr, nullptr, nullptr);
    return nullptr;
}

void *send_int(t_send *x, t_atom_long n) noexcept
{
    // The hub's lone receiver straight from the copy kept here, while it holds.
    if (!through_intcache_holds(&x->to_int)) [[unlikely]]
        return through_sendint_last(x->hub, x->scheduler, x->device, n, &x->to_int);
    return reinterpret_cast<void *(*)(t_object *, t_atom_long) noexcept>(x->to_int.fun)(
        x->to_int.target, n);
}

void *send_float(t_send *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    through_send(x->hub, x->scheduler, x->device, 0, sym_float, 1, &a, nullptr, nullptr);
    return nullptr;
}

void *send_anything(t_send *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    through_send(x->hub, x->scheduler, x->device, 0, s, ac, av, nullptr, nullptr);
    return nullptr;
}

// Each line of collected is filed in into as sent by x: the answering object and its class
// name give way to x and "send", the rest stays.
void refile(t_send *x, t_binbuf *collected, t_binbuf *into)
{
    std::vector<t_atom> line;
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    auto flush = [&] {
        if (line.size() >= 2) {
            atom_setobj(&line[0], x);
            atom_setsym(&line[1], gensym("send"));
            binbuf_insert(into, nullptr, static_cast<int32_t>(line.size()), line.data());
        }
        line.clear();
    };
    while (binbuf_getatom(collected, &typepos, &valuepos, &a) == 0) {
        if (atom_gettype(&a) == atomtype_semi) flush();
        else line.push_back(a);
    }
    flush();
}

void *send_preset(t_send *x) noexcept
{
    if (!preset_getbuffer()) return nullptr;
    t_binbuf *collected = binbuf_new();
    if (!collected) return nullptr;
    t_binbuf *outer = preset_setbuffer(collected);
    through_send(x->hub, x->scheduler, nullptr, 0, gensym("preset"), 0, nullptr, nullptr,
                 nullptr);
    try {
        refile(x, collected, outer);
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
    preset_setbuffer(outer);
    object_free(collected);
    return nullptr;
}

void *send_assist(t_send *x, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message to Send to receive %s", x->name->s_name);
    else text[0] = '\0';
    return nullptr;
}

}  // namespace

void send_setup(void) noexcept
{
    if (send_class) return;
    sym_bang = gensym("bang");
    sym_int = gensym("int");
    sym_float = gensym("float");
    t_class *c = class_new("send", as_method(send_new), as_method(send_free), sizeof(t_send),
                           nullptr, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(send_bang), "bang", 0);
    class_addmethod(c, as_method(send_int), "int", ZOL_ARG_LONG, 0);
    through_setnamedint(as_method(send_int));
    class_addmethod(c, as_method(send_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(send_anything), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(send_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(send_preset), "preset", 0);
    class_addmethod(c, as_method(method_false), "checkin", ZOL_ARG_CANT, 0);
    // Placeholders: the context-menu versions replace them once every class is registered.
    class_addmethod(c, as_method(method_false), "dblclick", ZOL_ARG_CANT, 0);
    builtin_label_method(c, "dblclick", "\"Show Others\"");
    class_addmethod(c, as_method(method_false), "objectspecific_enumerate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(method_false), "objectspecific_itemchosen", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(send_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    class_alias(c, gensym("s"));
    send_class = c;
}

t_through *named_hub(t_object *x) noexcept
{
    if (!x) return nullptr;
    t_symbol *name = object_classname(x);
    if (name == gensym("send")) return reinterpret_cast<t_send *>(x)->hub;
    if (name == gensym("receive")) return reinterpret_cast<t_receive *>(x)->hub;
    if (name == gensym("value")) return reinterpret_cast<t_value *>(x)->hub;
    return nullptr;
}

t_symbol *named_name(t_object *x) noexcept
{
    if (!x) return nullptr;
    t_symbol *name = object_classname(x);
    if (name == gensym("send")) return reinterpret_cast<t_send *>(x)->name;
    if (name == gensym("receive")) return reinterpret_cast<t_receive *>(x)->name;
    if (name == gensym("value")) return reinterpret_cast<t_value *>(x)->name;
    return nullptr;
}
