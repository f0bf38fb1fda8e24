// SPDX-License-Identifier: GPL-3.0-or-later
/* "tabledata": a named array of 32-bit integers, the table that expressions read and write by
   name. It binds itself as the object of its name while it lives and answers "gettabhandle"
   (a pointer to the pointer to its first entry) and "getsize" (its entry count). Entries are
   changed in place through the handle; whoever changes them tells the table's clients with
   the notification "modified". Made with a name and a size ("nobox" namespace). */
#include "outside/tabledata_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"

namespace {

typedef struct tabledata {
    t_object ob;
    t_symbol *name;    /* bound to this object while it lives */
    int32_t *entries;  /* sysmem, size entries, zeroed at start */
    int32_t size;
} t_tabledata;

t_class *tabledata_class = nullptr;

void *tabledata_new(t_symbol *name, t_atom_long size) noexcept
{
    if (!name || !*name->s_name || size < 0 || size > INT32_MAX / 4) return nullptr;
    auto *x = static_cast<t_tabledata *>(object_alloc(tabledata_class));
    if (!x) return nullptr;
    x->name = name;
    x->size = static_cast<int32_t>(size);
    x->entries = reinterpret_cast<int32_t *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(size > 0 ? size : 1) * sizeof(int32_t)));
    if (!x->entries) {
        object_free(x);
        return nullptr;
    }
    name->s_thing = &x->ob;
    return x;
}

void *tabledata_free(t_tabledata *x) noexcept
{
    if (x->name && x->name->s_thing == &x->ob) x->name->s_thing = nullptr;
    if (x->entries) sysmem_freeptr(x->entries);
    x->entries = nullptr;
    return nullptr;
}

void *tabledata_gettabhandle(t_tabledata *x, int32_t ***handle) noexcept
{
    if (handle) *handle = &x->entries;
    return nullptr;
}

void *tabledata_getsize(t_tabledata *x, int32_t *size) noexcept
{
    if (size) *size = x->size;
    return nullptr;
}

}  // namespace

void tabledata_initclass(void) noexcept
{
    if (tabledata_class) return;
    t_class *c = class_new("tabledata", as_method(tabledata_new), as_method(tabledata_free),
                           sizeof(t_tabledata), nullptr, ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    if (!c) return;
    class_addmethod(c, as_method(tabledata_gettabhandle), "gettabhandle", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tabledata_getsize), "getsize", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    tabledata_class = c;
}
