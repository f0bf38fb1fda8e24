// SPDX-License-Identifier: GPL-3.0-or-later
/* The class-information provider: the class and its one instance, with the cache of class
   descriptions the reference pages fill. The cache changes on the main thread only: an "update"
   heard on another thread is handed over through a queue element. */
#include "browser/database/classinfo_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

// Keeps one provider object whose hash table maps a class name to the finished description of that
// class. classinfo_provider_init registers the class and makes the object,
// classinfo_provider_attach subscribes it to another object, and provider_notify turns that
// object's notices into a cleared cache or a dropped subscription. Readers take the table itself
// from classinfo_provider_getcache, while classinfo_provider_store_seealsos adds a late part to a
// description already in it. They share the static provider pointer, which is null before init and
// after shutdown.
struct ClassInfoProvider {
    t_object ob;
    t_hashtab *cache;   /* class descriptions by class name; made in the constructor */
    t_object *attached; /* what the provider listens to, or null */
    t_qelem *clearer;   /* clears the cache on the main thread */
};

t_class *provider_class = nullptr;
ClassInfoProvider *provider = nullptr;

void clear(ClassInfoProvider *x)
{
    if (x->cache) hashtab_clear(x->cache);
}

void clear_later(ClassInfoProvider *x) noexcept
{
    clear(x);
}

void *provider_new() noexcept
{
    auto *x = static_cast<ClassInfoProvider *>(object_alloc(provider_class));
    if (!x) return nullptr;
    // Set before anything can fail, because object_free below ends in provider_free, which looks
    // at attached as well as at the cache and the queue element.
    x->attached = nullptr;
    x->cache = hashtab_new(0);
    x->clearer = qelem_new(x, as_method(clear_later));
    if (!x->cache || !x->clearer) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void provider_free(ClassInfoProvider *x) noexcept
{
    // The order matters: with the subscription gone no further notice can queue a clear, and with
    // the queue element gone no pending clear can meet a cache that is being freed.
    if (x->attached) object_detach_byptr(x, x->attached);
    x->attached = nullptr;
    if (x->clearer) qelem_free(x->clearer);
    x->clearer = nullptr;
    if (!x->cache) return;
    hashtab_clear(x->cache);
    hashtab_chuck(x->cache);
    x->cache = nullptr;
}

void *provider_notify(ClassInfoProvider *x, t_symbol *, t_symbol *message, void *sender,
                      void *data) noexcept
{
    // The sender is compared so that the end of some other object does not drop the current
    // subscription.
    if (message == gensym("free") && sender == x->attached) {
        object_detach_byptr(x, x->attached);
        x->attached = nullptr;
    } else if (message == gensym("update") && !data) {
        if (systhread_ismainthread()) clear(x);
        else qelem_set(x->clearer);
    }
    return nullptr;
}

}  // namespace

void classinfo_provider_init(void) noexcept
{
    if (provider) return;
    // The class outlives the provider: an init after a shutdown makes a new object of the class
    // registered the first time.
    if (!provider_class) {
        t_class *c = class_new("classinfo_provider", as_method(provider_new),
                               as_method(provider_free), sizeof(ClassInfoProvider), nullptr,
                               ZOL_ARG_NOTHING);
        if (!c) return;
        class_addmethod(c, as_method(provider_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        provider_class = c;
    }
    provider = static_cast<ClassInfoProvider *>(
        object_new(gensym("nobox"), gensym("classinfo_provider")));
}

void classinfo_provider_shutdown(void) noexcept
{
    if (provider) object_free(provider);
    provider = nullptr;
    t_object *application = gensym("zol")->s_thing;
    if (application && !object_isnogood(application))
        object_method(application, gensym("killjargon"));
    else
        object_warn(nullptr, "method %s called on invalid object", "killjargon");
}

t_object *classinfo_provider_get(void) noexcept
{
    return provider ? &provider->ob : nullptr;
}

int32_t classinfo_provider_attach(t_object *registered) noexcept
{
    // A null registered is refused before the old subscription is touched, whereas a failed attach
    // further down leaves the provider listening to nothing.
    if (!provider || !registered) return -1;
    if (provider->attached) object_detach_byptr(provider, provider->attached);
    provider->attached = nullptr;
    if (object_attach_byptr(provider, registered) != ZOL_ERR_NONE) return -1;
    provider->attached = registered;
    return 0;
}

void classinfo_provider_clear(t_object *x) noexcept
{
    if (x && provider && x == &provider->ob) clear(provider);
}

void classinfo_provider_store_seealsos(t_object *x, t_symbol *classname, int16_t ac,
                                       t_atom *av) noexcept
{
    // An object in the first atom is taken over in both outcomes: it ends up inside the cached
    // description or is freed here.
    auto *held = ac > 0 && av && atom_gettype(av) == atomtype_obj
                     ? static_cast<t_object *>(atom_getobj(av))
                     : nullptr;
    if (!held) return;
    t_object *cached = nullptr;
    auto *p = reinterpret_cast<ClassInfoProvider *>(x);
    // p is compared with the live provider before p->cache is read, so a pointer kept from before
    // a shutdown is not followed.
    const bool dictionaries = object_classname(held) == gensym("dictionary") && p && p == provider &&
                              classname &&
                              hashtab_lookup(p->cache, classname, &cached) == ZOL_ERR_NONE &&
                              cached && object_classname(cached) == gensym("dictionary");
    // The cache was cleared in between: what was read goes with it.
    if (!dictionaries) {
        object_free(held);
        return;
    }
    dictionary_appenddictionary(reinterpret_cast<t_dictionary *>(cached), gensym("seealsos"),
                                held);
}

t_hashtab *classinfo_provider_getcache(void) noexcept
{
    return provider ? provider->cache : nullptr;
}
