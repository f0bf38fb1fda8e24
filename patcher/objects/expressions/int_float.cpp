// SPDX-License-Identifier: GPL-3.0-or-later
/* "int" ("i") and "float" ("f"): one stored number, sent out on "bang" or when a new one
   arrives at the left; the right inlet and "set" store without output; "send" hands the value
   to the object bound to a name. int is a box class registered at start-up; float is built
   through the older class interface the first time the object maker asks for one. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/objects/expressions/number_classes_internal.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_post.h"

namespace {

// The t_object stands first, so a pointer to the box also serves as a pointer to its object.
typedef struct int_box {
    t_object ob;
    t_outlet *out;
    t_atom_long value;
} t_int_box;

typedef struct float_box {
    t_object ob;
    t_outlet *out;
    double value;
} t_float_box;

t_class *int_class = nullptr;
// Null until float_class finishes a build, so a failed build is tried again at the next request.
t_messlist *float_holder = nullptr;  // the older-interface class, kept for the process

/* The object bound to the name in the first atom, or null; posts when there is no name. */
t_object *send_target(t_object *x, int32_t ac, const t_atom *av)
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) {
        object_error(x, "missing or incorrect arguments to send");
        return nullptr;
    }
    // Null when nothing is bound to the name. Both send methods then return without posting and
    // leave the stored value as it was.
    return atom_getsym(av)->s_thing;
}

void *int_bang(t_int_box *x) noexcept
{
    return outlet_int_last(x->out, x->value);
}

void *int_int(t_int_box *x, t_atom_long n) noexcept
{
    // Stored before the output, so a message that comes back to this box during the send already
    // meets the new value.
    x->value = n;
    return int_bang(x);
}

void *int_float(t_int_box *x, double f) noexcept
{
    // Truncates toward zero: 2.9 stores and sends 2, -2.9 gives -2.
    return int_int(x, truncate_to_long(f));
}

void *int_set(t_int_box *x, t_atom_long n) noexcept
{
    x->value = n;
    return nullptr;
}

void *int_send(t_int_box *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *target = send_target(&x->ob, ac, av);
    if (!target) return nullptr;
    // Only an integer atom replaces the value. With 7 stored, "send foo 5" stores and sends 5,
    // while "send foo 5.5" sends 7 and keeps it.
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_long) x->value = atom_getlong(&av[1]);
    // The integer travels in a pointer-sized argument, which the cast to void * provides.
    object_method(target, gensym("int"), reinterpret_cast<void *>(x->value));
    return nullptr;
}

// Serves both classes, as it reads nothing from the box.
void *number_assist(t_object *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_OUTLET) std::snprintf(text, ZOL_ASSIST_SIZE, " Value");
    else if (index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, " bang Outputs Value, int Sets and Outputs Value");
    else std::snprintf(text, ZOL_ASSIST_SIZE, " Set Value Without Output");
    return nullptr;
}

void *int_new(t_atom_long value) noexcept
{
    auto *x = static_cast<t_int_box *>(object_alloc(int_class));
    if (!x) return nullptr;
    x->value = value;
    // Integers at this inlet arrive as "in1", which int_setup binds to int_set, so they are stored
    // without output.
    intin(x, 1);
    x->out = outlet_new(x, "int");
    return x;
}

void *float_bang(t_float_box *x) noexcept
{
    outlet_float(x->out, x->value);
    return nullptr;
}

void *float_float(t_float_box *x, double f) noexcept
{
    x->value = f;
    return float_bang(x);
}

void *float_int(t_float_box *x, t_atom_long n) noexcept
{
    return float_float(x, static_cast<double>(n));
}

void *float_set(t_float_box *x, double f) noexcept
{
    x->value = f;
    return nullptr;
}

void *float_send(t_float_box *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *target = send_target(&x->ob, ac, av);
    if (!target) return nullptr;
    // A float atom is stored as read. An integer atom is first rounded to single precision, so
    // 16777217 is stored as 16777216. Any other second atom leaves the value alone, and the old
    // one is sent.
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_float) x->value = atom_getfloat(&av[1]);
    else if (ac > 1 && atom_gettype(&av[1]) == atomtype_long)
        x->value = static_cast<float>(atom_getlong(&av[1]));
    t_atom a;
    atom_setfloat(&a, x->value);
    // Sent as an atom, because a double cannot be passed through a cast to void * as int_send
    // passes its integer.
    typedmess(target, gensym("float"), 1, &a);
    return nullptr;
}

t_messlist *float_class()
{
    if (float_holder) return float_holder;
    t_symbol *name = gensym("float");
    // The calls that follow name no class: they act on the one opened here, so they must stay
    // between this push and the finish.
    if (classbuilder_push(nullptr, name, 0, nullptr) != ZOL_ERR_NONE) return nullptr;
    classbuilder_setup(name, nullptr, sizeof(t_float_box), 0);
    classbuilder_addmess(as_method(float_bang), gensym("bang"), 0);
    classbuilder_addmess(as_method(float_int), gensym("int"), ZOL_ARG_LONG, 0);
    classbuilder_addmess(as_method(float_float), gensym("float"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(float_set), gensym("in1"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(float_set), gensym("set"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(float_send), gensym("send"), ZOL_ARG_GIMME, 0);
    classbuilder_addmess(as_method(number_assist), gensym("assist"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(stdinletinfo), gensym("inletinfo"), ZOL_ARG_CANT, 0);
    classbuilder_addflags(ZOL_CLASS_FLAG_BOX);  // finishing enters it in "box"
    // Finishing fills float_holder through the pointer, which ends the build and lets later calls
    // return at the top.
    classbuilder_finish(&float_holder);
    return float_holder;
}

}  // namespace

void int_setup(void) noexcept
{
    if (int_class) return;
    t_class *c = class_new("int", as_method(int_new), nullptr, sizeof(t_int_box), nullptr,
                           ZOL_ARG_DEFLONG, 0);
    if (!c) return;
    class_addmethod(c, as_method(int_bang), "bang", 0);
    class_addmethod(c, as_method(int_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(int_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(int_set), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(int_set), "set", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(int_send), "send", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(number_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    class_alias(c, gensym("i"));
    // Set last, so an early return above leaves it null and a later call can try again.
    int_class = c;
}

void *float_make(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_messlist *c = float_class();
    // A class that could not be built and an object that could not be made both end in a null
    // return.
    auto *x = c ? static_cast<t_float_box *>(newobject(c)) : nullptr;
    if (!x) return nullptr;
    // The atom's type is not checked here; the caller passes a number. Without arguments the box
    // starts at 0.0.
    x->value = ac > 0 ? atom_getfloat(av) : 0.0;
    // A float at the right inlet is renamed "in1" and so reaches float_set rather than
    // float_float, which would send it out.
    inlet_new_imp(x, x, gensym("float"), gensym("in1"));
    x->out = outlet_new(x, "float");
    return x;
}
