// SPDX-License-Identifier: GPL-3.0-or-later
/* What the scriptable drawing object's messages share about atoms: the text of an atom, the
   image an atom list names, and answers of several values. Main thread. */
#include "graphics/mgraphics/mgraphics_internal.h"
#include "zol_atomarray.h"
#include "zol_string.h"

const char *mgraphics_atom_text(const t_atom *a) noexcept
{
    if (!a) return "";
    if (a->a_type == atomtype_sym) return a->a_w.w_sym ? a->a_w.w_sym->s_name : "";
    if (a->a_type == atomtype_obj && a->a_w.w_obj &&
        object_classname(a->a_w.w_obj) == gensym("string")) {
        const char *text = string_getptr(static_cast<t_string *>(atom_getobj(a)));
        return text ? text : "";
    }
    return "";
}

/* After an optional "vyx_matrix": a name registered in "vyxel" (whose surface answer carries
   a reference for the caller), else an image file made into a temporary "sketch_image"; or an
   object atom. The surface is what the object answers to "get_image_surface". */
t_mgraphics_image mgraphics_image_from_args(int32_t ac, t_atom *av) noexcept
{
    t_mgraphics_image image;
    int32_t at = 0;
    if (ac > 0 && atom_gettype(&av[0]) == atomtype_sym &&
        atom_getsym(&av[0]) == gensym("vyx_matrix"))
        at = 1;
    if (at >= ac) return image;
    image.after = at + 1;
    t_object *source = nullptr;
    if (atom_gettype(&av[at]) == atomtype_sym) {
        t_symbol *name = atom_getsym(&av[at]);
        source = static_cast<t_object *>(object_findregistered(gensym("vyxel"), name));
        if (source) {
            image.owned_surface = true;
        } else {
            image.temporary = static_cast<t_object *>(
                object_new_typed(gensym("nobox"), gensym("sketch_image"), 1, &av[at]));
            source = image.temporary;
        }
    } else if (atom_gettype(&av[at]) == atomtype_obj) {
        source = static_cast<t_object *>(atom_getobj(&av[at]));
    }
    if (source && object_mess(source, gensym("get_image_surface")))
        image.surface =
            static_cast<t_jsurface *>(object_method(source, gensym("get_image_surface")));
    if (!image.surface) image.owned_surface = false;
    return image;
}

void mgraphics_image_release(t_mgraphics_image &image) noexcept
{
    if (image.owned_surface) jgraphics_surface_destroy(image.surface);
    if (image.temporary) object_free(image.temporary);
    image = t_mgraphics_image();
}

void mgraphics_answer_atoms(t_atom *rv, const t_atom *atoms, int32_t count) noexcept
{
    t_atomarray *array = atomarray_new(count, atoms);
    if (array && rv) atom_setobj(rv, array);
}

void mgraphics_answer_floats(t_atom *rv, const double *values, int32_t count) noexcept
{
    t_atom atoms[6];
    if (count > 6) count = 6;
    for (int32_t i = 0; i < count; ++i) atom_setfloat(&atoms[i], values[i]);
    mgraphics_answer_atoms(rv, atoms, count);
}
