// SPDX-License-Identifier: GPL-3.0-or-later
/* The "spray" box: a list whose first number names an outlet sends the items after it out of
   that outlet and the ones to its right, one item each, rightmost first; in list mode the
   whole rest of the list goes out of the named outlet. Built with the older class-building
   interface, so the class takes its module's name. */
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_app.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t most_list_items = 256;

struct t_spray {
    t_object ob;
    t_atom_long count;   /* outlets */
    t_atom_long offset;  /* the number of the leftmost outlet */
    t_atom_long listmode;
    t_outlet **outlets;  /* leftmost first; owned block */
};

t_messlist *spray_messlist = nullptr;

void send_item(t_outlet *out, const t_atom *a) noexcept
{
    switch (atom_gettype(a)) {
    case atomtype_long: outlet_int(out, atom_getlong(a)); break;
    case atomtype_float: outlet_float(out, atom_getfloat(a)); break;
    case atomtype_sym: outlet_anything(out, atom_getsym(a), 0, nullptr); break;
    default: break;
    }
}

void *spray_list(t_spray *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_long) return nullptr;
    t_atom_long index = atom_getlong(av) - x->offset;
    if (index < 0 || index >= x->count) return nullptr;
    t_atom *items = av + 1;
    int32_t n = ac - 1;
    t_outlet *named = x->outlets[index];
    if (x->listmode && n > 1) {
        if (n > most_list_items) n = most_list_items;
        if (atom_gettype(items) == atomtype_sym)
            outlet_anything(named, atom_getsym(items), static_cast<int16_t>(n - 1), items + 1);
        else
            outlet_list(named, nullptr, static_cast<int16_t>(n), items);
        return nullptr;
    }
    t_atom_long room = x->count - index;
    t_atom_long last = n < room ? n : room;
    for (t_atom_long j = last - 1; j >= 0; --j) send_item(x->outlets[index + j], &items[j]);
    return nullptr;
}

void *spray_int(t_spray *x, t_atom_long) noexcept
{
    object_error(&x->ob, "requires list");
    return nullptr;
}

void *spray_offset(t_spray *x, t_atom_long offset) noexcept
{
    x->offset = offset;
    return nullptr;
}

void *spray_assist(t_spray *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "list: Outlet Number Followed by Data");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Outlet Number %lld ",
                      static_cast<long long>(x->offset + index));
    return nullptr;
}

void *spray_new(t_atom_long count, t_atom_long offset, t_atom_long listmode) noexcept
{
    auto *x = static_cast<t_spray *>(
        object_alloc(reinterpret_cast<t_class *>(spray_messlist[0].m_sym)));
    if (!x) return nullptr;
    if (count <= 0) count = 2;
    x->outlets = reinterpret_cast<t_outlet **>(sysmem_newptrclear(sizeof(t_outlet *) * count));
    if (!x->outlets) return x;  // a box without outlets sends nothing
    // Each outlet made goes to the left of the earlier ones, so the last made is entry 0.
    for (t_atom_long k = count - 1; k >= 0; --k) x->outlets[k] = outlet_new(x, nullptr);
    x->count = count;
    x->offset = offset;
    x->listmode = listmode;
    return x;
}

void *spray_free(t_spray *x) noexcept
{
    sysmem_freeptr(x->outlets);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    setup(&spray_messlist, module_method(spray_new), module_method(spray_free), sizeof(t_spray),
          nullptr, ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0);
    addmess(module_method(spray_list), "list", ZOL_ARG_GIMME, 0);
    addmess(module_method(spray_offset), "offset", ZOL_ARG_LONG, 0);
    addmess(module_method(spray_assist), "assist", ZOL_ARG_CANT, 0);
    addint(module_method(spray_int));
    finder_addclass("Data", "spray");
}
