// SPDX-License-Identifier: GPL-3.0-or-later
/* The class-information provider in its least form: the class and its one instance with an
   empty cache of class descriptions, which the reference pages will fill. Main thread. */
#include "browser/database/classinfo_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_hashtab.h"

namespace {

struct ClassInfoProvider {
    t_object ob;
    t_hashtab *cache; /* class descriptions by class name; made in the constructor */
};

t_class *provider_class = nullptr;
ClassInfoProvider *provider = nullptr;

void *provider_new() noexcept
{
    auto *x = static_cast<ClassInfoProvider *>(object_alloc(provider_class));
    if (!x) return nullptr;
    x->cache = hashtab_new(0);
    if (!x->cache) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void provider_free(ClassInfoProvider *x) noexcept
{
    if (!x->cache) return;
    hashtab_clear(x->cache);
    hashtab_chuck(x->cache);
}

}  // namespace

void classinfo_provider_init(void) noexcept
{
    if (provider) return;
    if (!provider_class) {
        t_class *c = class_new("classinfo_provider", as_method(provider_new),
                               as_method(provider_free), sizeof(ClassInfoProvider), nullptr,
                               ZOL_ARG_NOTHING);
        if (!c) return;
        class_register(gensym("nobox"), c);
        provider_class = c;
    }
    provider = static_cast<ClassInfoProvider *>(
        object_new(gensym("nobox"), gensym("classinfo_provider")));
}

void classinfo_provider_shutdown(void) noexcept
{
    if (!provider) return;
    object_free(provider);
    provider = nullptr;
}

t_object *classinfo_provider_get(void) noexcept
{
    return provider ? &provider->ob : nullptr;
}

void classinfo_provider_clear(void) noexcept
{
    if (provider) hashtab_clear(provider->cache);
}

t_hashtab *classinfo_provider_getcache(void) noexcept
{
    return provider ? provider->cache : nullptr;
}
