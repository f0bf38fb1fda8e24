/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A module's user-interface box written in C: zol_uibox.zxt64. Its record is the box record
   followed by fields of its own, so it shows that the exported box layout serves a module
   built against it: the box keeps its own "level" and "clicks" while the box code fills the
   record before them. Class "zol_uibox" of "box": the patcher makes it with itself and the
   box dictionary as arguments. */
#include <stddef.h>

#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

#define AS_METHOD(f) ((method)(void (*)(void))(f))

typedef struct uibox {
    t_jbox box;
    double level;          /* its own attribute */
    t_atom_long clicks;    /* set by the constructor, never by the box code */
    t_outlet *out;
} t_uibox;

static t_class *uibox_class;

static void *uibox_new(t_symbol *s, int32_t ac, t_atom *av)
{
    t_uibox *x = (t_uibox *)object_alloc(uibox_class);
    t_dictionary *d = ac > 1 ? (t_dictionary *)atom_getobj(&av[1]) : NULL;
    (void)s;
    if (!x) return NULL;
    if (jbox_new(&x->box, ZOL_JBOX_DRAWFIRSTIN, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return NULL;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->clicks = 42;
    x->out = outlet_new(x, NULL);
    if (d) attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

static void uibox_free(t_uibox *x)
{
    jbox_free(&x->box);
}

ZOL_API void ext_main(void *module);

void ext_main(void *module)
{
    t_class *c;
    (void)module;
    c = class_new("zol_uibox", AS_METHOD(uibox_new), AS_METHOD(uibox_free), sizeof(t_uibox),
                  NULL, ZOL_ARG_GIMME, 0);
    jbox_initclass(c, ZOL_JBOX_COLOR);
    class_addattr(c, attr_offset_new("level", gensym("float64"), 0, NULL, NULL,
                                     offsetof(t_uibox, level)));
    class_register(gensym("box"), c);
    uibox_class = c;
}
