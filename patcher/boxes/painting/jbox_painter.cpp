// SPDX-License-Identifier: GPL-3.0-or-later
/* The painter script of a box ("scriptobjpainterfile"): a painter object of the scripting
   module, kept in the box's obex, draws the box with the script it names. Setting the
   attribute replaces the painter; the empty name only removes it. The scripting module sets
   itself up the first time a scripting object is made, so a box that wants a painter first has
   one made and freed when the module has not done so, out of any box being made. Main
   thread. */
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_hashtab.h"

namespace {

t_symbol *painter_key()
{
    static t_symbol *const key = gensym("scriptobjpainter");
    return key;
}

t_object *painter_of(t_jbox *b)
{
    t_object *painter = nullptr;
    if (object_obex_lookup(b, painter_key(), &painter) != ZOL_ERR_NONE) return nullptr;
    return painter;
}

t_zol_err painterfile_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *painter = painter_of(static_cast<t_jbox *>(x));
    t_symbol *file = painter ? object_attr_getsym(painter, gensym("filename")) : nullptr;
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setsym(*av, file ? file : gensym(""));
    return ZOL_ERR_NONE;
}

// Made and freed at once with no patcher or box bound, so it is no box's object.
void wake_scripting()
{
    if (gensym("__SCRIPTOBJ_INIT_GLOBAL_VARS__")->s_thing) return;
    t_symbol *patcher = gensym("#P"), *box = gensym("#B");
    t_object *outer_patcher = patcher->s_thing, *outer_box = box->s_thing;
    patcher->s_thing = nullptr;
    box->s_thing = nullptr;
    if (auto *made = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("scriptobj"), 0, nullptr)))
        object_free(made);
    patcher->s_thing = outer_patcher;
    box->s_thing = outer_box;
}

t_zol_err painterfile_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    auto *b = static_cast<t_jbox *>(x);
    if (t_object *painter = painter_of(b)) {
        object_method(painter, gensym("resetbox"));
        hashtab_delete(b->b_obex, painter_key());  // frees it
    }
    t_symbol *file = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (!file || !*file->s_name) return ZOL_ERR_NONE;
    wake_scripting();
    t_atom args[2];
    atom_setobj(&args[0], b);
    atom_setsym(&args[1], file);
    if (auto *painter = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("scriptobjpainter"), 2, args)))
        object_obex_store(b, painter_key(), painter);
    return ZOL_ERR_NONE;
}

}  // namespace

void jbox_painter_addattribute(t_class *c) noexcept
{
    class_addattr(c, attribute_new("scriptobjpainterfile", gensym("symbol"), 0,
                                   as_method(painterfile_get), as_method(painterfile_set)));
    t_symbol *sym = gensym("symbol");
    class_attr_addattr_parse(c, "scriptobjpainterfile", "label", sym, 0,
                             "\"Scriptobj Painter File\"");
    class_attr_addattr_parse(c, "scriptobjpainterfile", "category", sym, 0, "Appearance");
    class_attr_addattr_parse(c, "scriptobjpainterfile", "style", sym, 0, "filename");
    class_attr_addattr_parse(c, "scriptobjpainterfile", "paint", gensym("long"), 0, "1");
}
