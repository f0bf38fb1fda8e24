// SPDX-License-Identifier: GPL-3.0-or-later
/* Messages of the application receiver that reach other objects for the sender: a typed
   message to whatever is bound to a name, a send through a named hub, the status request to
   the audio engine, the loadbang suspension brackets and the object browser's category data.
   Names are outside input and their values may be stale, so a bound pointer is used only when
   the live-object registry knows it. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"


#include "app/shell/loading/finder_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_loader.h"
#include "zol_post.h"
#include "zol_through.h"

namespace {

t_hashtab *category_badges = nullptr;  // category -> badge symbol; lives for the process

t_object *live_value(t_symbol *name)
{
    if (!name) return nullptr;
    t_object *x = name->s_thing;
    return x && liveobject_check(x) ? x : nullptr;
}

void receiver_sendtonamed(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    t_object *target = live_value(atom_getsym(&av[0]));
    t_symbol *selector = atom_getsym(&av[1]);
    if (!target || !selector || selector == gensym("")) return;
    t_atom result;
    object_method_typed(target, selector, ac - 2, av + 2, &result);
}

// The hub hands the message on to its peers of other schedulers itself.
void receiver_handleremotesend(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    t_object *hub = live_value(atom_getsym(&av[0]));
    if (!hub || !object_classname_compare(hub, gensym("through"))) return;
    t_symbol *selector = atom_getsym(&av[1]);
    if (!selector || selector == gensym("")) return;
    through_sendmessage_noflags(reinterpret_cast<t_through *>(hub), nullptr, nullptr, selector,
                                ac - 2, av + 2);
}

void receiver_dspstatus(t_object *x, t_symbol *, int16_t, t_atom *) noexcept
{
    t_symbol *dsp = gensym("dsp");
    t_object *engine = dsp->s_thing;
    if (!engine) return;
    t_symbol *status = gensym("status");
    if (!liveobject_check(engine)) {
        object_warn(x, "method %s called on invalid object", status->s_name);
        return;
    }
    t_atom result;
    object_method_typed(engine, status, 0, nullptr, &result);
}

t_zol_err receiver_loadbangsuspend(t_object *, t_symbol *, int16_t, t_atom *,
                                   t_atom *rv) noexcept
{
    loadbang_suspend();
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

t_zol_err receiver_loadbangresume(t_object *, t_symbol *, int16_t, t_atom *,
                                  t_atom *rv) noexcept
{
    loadbang_resume();
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

void receiver_addobjecttocategory(t_object *, t_symbol *classname, t_symbol *category) noexcept
{
    if (!classname || !category) return;
    finder_addtocategory(category, classname);
}

void receiver_setbadgeforcategory(t_object *, t_symbol *category, t_symbol *badge) noexcept
{
    if (!category || !badge) return;
    if (!category_badges) {
        category_badges = hashtab_new(0);
        if (!category_badges) return;
        hashtab_flags(category_badges, ZOL_OBJ_FLAG_DATA);
    }
    hashtab_storesym(category_badges, category, badge);
}

const receiver_handler sends_handlers[] = {
    {"sendtonamed", as_method(receiver_sendtonamed)},
    {"handleremotesend", as_method(receiver_handleremotesend)},
    {"dspstatus", as_method(receiver_dspstatus)},
    {"loadbangsuspend", as_method(receiver_loadbangsuspend)},
    {"loadbangresume", as_method(receiver_loadbangresume)},
    {"addobjecttocategory", as_method(receiver_addobjecttocategory)},
    {"setbadgeforcategory", as_method(receiver_setbadgeforcategory)},
};

}  // namespace

method receiver_sends_handler(const char *name) noexcept
{
    return receiver_handler_find(sends_handlers, name);
}

t_symbol *receiver_badgeforcategory(t_symbol *category) noexcept
{
    t_symbol *badge = nullptr;
    if (!category_badges || !category ||
        hashtab_lookupsym(category_badges, category, &badge) != ZOL_ERR_NONE)
        return nullptr;
    return badge;
}
