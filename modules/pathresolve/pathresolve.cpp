// SPDX-License-Identifier: GPL-3.0-or-later
/* pathresolve: looks the name a message is made of up along the search path, optionally
   limited to file types, and sends the file's absolute path, or "notfound". Built the older
   way, so the class takes the module's name. */
#include <cstdio>

#include "common/module_common.h"
#include "common/typecodes.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// The list has room for 128 codes; further type symbols are ignored.
constexpr int16_t type_room = 128;

struct t_pathresolve {
    t_object ob;
    int16_t count;
    t_fourcc types[type_room];
    t_outlet *out;
};

t_messlist *pathresolve_messlist = nullptr;
t_symbol *sym_notfound = nullptr;

template <typename F> method as_method(F f)
{
    return reinterpret_cast<method>(f);
}

void set_types(t_pathresolve *x, int32_t ac, const t_atom *av)
{
    x->count = typecodes_fromatoms(x->types, 0, type_room, ac, av, ac);
}

void *pathresolve_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<t_pathresolve *>(newobject(pathresolve_messlist));
    if (!x) return nullptr;
    x->out = outlet_new(x, nullptr);
    set_types(x, ac, av);
    return x;
}

void pathresolve_types(t_pathresolve *x, t_symbol *, int32_t ac, t_atom *av)
{
    set_types(x, ac, av);
}

// The selector is the name; the atoms are ignored.
void pathresolve_anything(t_pathresolve *x, t_symbol *s, int32_t, t_atom *)
{
    t_symbol *resolved = nullptr;
    int16_t result = path_pathresolve(&resolved, s, x->types, x->count);
    if (result == 0 && resolved) {
        outlet_anything(x->out, resolved, 0, nullptr);
        return;
    }
    if (result < 0) object_error(&x->ob, "could not convert to pathname");
    outlet_anything(x->out, sym_notfound, 0, nullptr);
}

void pathresolve_assist(t_pathresolve *, void *, t_atom_long io, t_atom_long, char *text)
{
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                  io == ZOL_ASSIST_INLET ? "(symbol) file path" : "(symbol) resolved path");
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_notfound = gensym("notfound");
    setup(&pathresolve_messlist, as_method(pathresolve_new), nullptr, sizeof(t_pathresolve),
          nullptr, ZOL_ARG_GIMME, 0);
    addmess(as_method(pathresolve_assist), "assist", ZOL_ARG_CANT, 0);
    addmess(as_method(pathresolve_anything), "anything", ZOL_ARG_GIMME, 0);
    addmess(as_method(pathresolve_types), "types", ZOL_ARG_GIMME, 0);
}
