// SPDX-License-Identifier: GPL-3.0-or-later
/* Connection domains, first half: registering a domain's classes, preparing its namespace, and
   the arrays of an object's outlets (left to right) and inlet proxies (rightmost first, the
   object's own inlet 0 not among them) with their resizing at the right end. The arrays are
   sysmem blocks ending with null, owned by the caller; the outlets belong to the owner, the
   proxies to the array. Main thread. */
#include "zol_patcherdomain.h"

#include "kernel/object/classes/class_internal.h"
#include "patcher/document/boxes/jpatcher_classfactory_internal.h"
#include "zol_sysmem.h"

namespace {

template <typename T>
T **new_array(int32_t entries)
{
    return reinterpret_cast<T **>(sysmem_newptrclear(sizeof(T *) * static_cast<size_t>(entries)));
}

const char *type_name(t_symbol *type)
{
    return type && *type->s_name ? type->s_name : nullptr;
}

}  // namespace

t_zol_err patcherdomain_class_register(t_symbol *name_space, t_class *c) noexcept
{
    if (!c || !name_space) return ZOL_ERR_INVALID_PTR;
    c->c_flags &= ~ZOL_CLASS_FLAG_BOX;
    class_register(name_space, c);
    c->c_flags |= ZOL_CLASS_FLAG_BOX;
    return ZOL_ERR_NONE;
}

t_class *patcherdomain_namespace_init(t_symbol *name_space, int32_t factory) noexcept
{
    if (!name_space) return nullptr;
    static t_symbol *const factory_name = gensym("jpatcher_classfactory");
    // One factory per namespace: one its patchers made already serves the domain too.
    if (factory && !jpatcher_classfactory_find(name_space)) {
        // The flag only asks for a factory: it is no creator function, so none is given.
        if (void *made = jpatcher_classfactory_new(name_space, nullptr))
            object_register(name_space, factory_name, made);
    }
    static t_symbol *const newobj = gensym("newobj");
    static t_symbol *const comment = gensym("comment");
    if (t_class *existing = class_findbyname(name_space, newobj)) return existing;
    class_copy(gensym("box"), newobj, name_space, newobj);
    class_copy(gensym("box"), comment, name_space, comment);
    return class_findbyname(name_space, comment);
}

t_zol_err patcherdomain_makeoutlets(t_object *owner, int32_t count, t_outlet ***outlets,
                                    t_symbol *type) noexcept
{
    if (!outlets) return ZOL_ERR_INVALID_PTR;
    *outlets = nullptr;
    if (count <= 0) return ZOL_ERR_NONE;
    t_outlet **array = new_array<t_outlet>(count + 1);
    if (!array) return ZOL_ERR_NONE;
    // Each new outlet goes first: the last made is the leftmost.
    for (int32_t i = count - 1; i >= 0; --i) array[i] = outlet_new(owner, type_name(type));
    *outlets = array;
    return ZOL_ERR_NONE;
}

t_zol_err patcherdomain_makeinlets(t_object *owner, int32_t count, void ***proxies,
                                   int32_t *location) noexcept
{
    if (!proxies) return ZOL_ERR_INVALID_PTR;
    *proxies = nullptr;
    if (count < 2) return ZOL_ERR_NONE;
    void **array = new_array<void>(count);
    if (!array) return ZOL_ERR_NONE;
    for (int32_t n = count - 1, i = 0; n >= 1; --n, ++i) array[i] = proxy_new(owner, n, location);
    *proxies = array;
    return ZOL_ERR_NONE;
}

t_zol_err patcherdomain_outlets_resize(t_object *owner, int32_t newcount, t_outlet ***outlets,
                                       int32_t oldcount, t_symbol *type) noexcept
{
    if (!outlets) return ZOL_ERR_INVALID_PTR;
    t_outlet **old = *outlets;
    if (newcount < 1) {
        for (int32_t i = oldcount - 1; old && i >= 0; --i)
            if (old[i]) outlet_delete(old[i]);
        if (old) sysmem_freeptr(old);
        *outlets = nullptr;
        return ZOL_ERR_NONE;
    }
    t_outlet **array = new_array<t_outlet>(newcount + 1);
    if (!array) return ZOL_ERR_NONE;  // reported by the allocator; the old array stays
    int32_t kept = oldcount < newcount ? oldcount : newcount;
    for (int32_t i = 0; i < kept && old; ++i) array[i] = old[i];
    for (int32_t i = oldcount; i < newcount; ++i)
        array[i] = outlet_append(owner, nullptr, type);
    for (int32_t i = oldcount - 1; i >= newcount && old; --i)
        if (old[i]) outlet_delete(old[i]);
    if (old) sysmem_freeptr(old);
    *outlets = array;
    return ZOL_ERR_NONE;
}

t_zol_err patcherdomain_inlets_resize(t_object *owner, int32_t newcount, void ***proxies,
                                      int32_t oldcount) noexcept
{
    if (!proxies || !owner) return ZOL_ERR_INVALID_PTR;
    t_class *c = object_class(owner);
    int32_t own = c && c->c_noinlet ? 0 : 1;  // the object's own inlet is inlet 0
    int32_t n = newcount - own < 0 ? 0 : newcount - own;
    int32_t m = oldcount - own < 0 ? 0 : oldcount - own;
    void **old = *proxies;
    void **array = new_array<void>(n + 1);
    if (!array) return ZOL_ERR_NONE;
    int32_t kept = m < n ? m : n;
    for (int32_t i = 0; i < kept && old; ++i) array[i] = old[i];
    // A new proxy's number is its inlet's: the own inlet counts before it.
    for (int32_t i = m; i < n; ++i) array[i] = proxy_append(owner, i + own, nullptr);
    // Deleting a proxy deletes its inlet, which frees the cords to it first.
    for (int32_t i = n; i < m && old; ++i)
        if (old[i]) proxy_delete(old[i]);
    if (old) sysmem_freeptr(old);
    *proxies = array;
    return ZOL_ERR_NONE;
}

t_zol_err patcherdomain_freeoutlets(t_object *, t_outlet **outlets) noexcept
{
    if (outlets) sysmem_freeptr(outlets);
    return ZOL_ERR_NONE;
}

t_zol_err patcherdomain_freeinlets(t_object *, void **proxies) noexcept
{
    if (!proxies) return ZOL_ERR_NONE;
    for (void **p = proxies; *p; ++p) proxy_delete(*p);
    sysmem_freeptr(proxies);
    return ZOL_ERR_NONE;
}
