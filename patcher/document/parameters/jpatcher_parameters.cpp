// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's side of its parameter hub and snapshot list: which patcher holds the hub for a
   patcher (the outermost one, or the outermost one of a device), the hub's saved keys taken
   back when a patcher that holds its own hub is restored (box arguments put in place of "#1"
   and the like first) and written out again, and the same for the snapshot list's keys. Both
   objects belong to the parameter layer, which hands its getters down at start-up; without
   them those keys are read by nobody. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "kernel/object/objects/liveobject.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_sysmem.h"

namespace {

// Every member is null until jpatcher_setparamhooks copies a table in, so each function below
// tests the pointer it needs before calling through it.
t_jpatcher_paramhooks hooks = {};  // set once at start-up; main thread

// The device is used as an identity only: jpatcher_get_hubholder compares these pointers to tell
// whether two patchers lie in the same device. Null means the patcher carries none.
t_object *plugdevice_of(t_object *patcher)
{
    t_object *device = nullptr;
    if (object_obex_lookup(patcher, gensym("##plugdevice##"), &device) != ZOL_ERR_NONE)
        return nullptr;
    return device;
}

// Puts the patcher's own "arguments" in place of the placeholders of every key of d.
void replace_poundargs(t_object *patcher, t_dictionary *d)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (!object_attr_get(patcher, gensym("arguments")) ||
        object_attr_getvalueof(patcher, gensym("arguments"), &ac, &av) != ZOL_ERR_NONE || !av)
        return;
    // "#1" is the first argument: slot 0 holds the patcher's own number, as for boxes.
    t_atom padded[10];
    int32_t padcount = 0;
    argpad(ac, av, &padcount, padded);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) == ZOL_ERR_NONE) {
        // Both output pointers are null because the call is made for the replacement it does
        // inside d, not for the atoms. So d has to be a dictionary the caller may change.
        for (int32_t i = 0; i < count; ++i)
            dictionary_getatoms_poundargs(d, keys[i], padcount, padded, nullptr, nullptr);
        dictionary_freekeys(d, count, keys);
    }
    sysmem_freeptr(av);
}

}  // namespace

// Climbs in two stages: first to the nearest patcher with a device, then on while the parent has
// the same device. Take a top patcher T without a device, holding P1, which holds P2, both in
// device D. From P2 the first loop is skipped, the second moves to P1 and stops because T has no
// D, so P1 is the holder. With no device anywhere the first loop ends at T.
t_object *jpatcher_get_hubholder(t_object *patcher) noexcept
{
    if (!jpatcher_is(patcher)) return nullptr;
    t_object *holder = patcher;
    t_object *device = plugdevice_of(holder);
    int32_t guard = 0;
    while (!device) {
        t_object *up = jpatcher_get_parentpatcher(holder);
        // The guard counts the steps of both loops together, so a ring of parents ends the climb
        // after 10000 steps instead of hanging; a patcher that is its own parent ends it at once.
        if (!up || up == holder || ++guard > 10000) return holder;
        holder = up;
        device = plugdevice_of(holder);
    }
    while (t_object *up = jpatcher_get_parentpatcher(holder)) {
        if (up == holder || ++guard > 10000 || plugdevice_of(up) != device) break;
        holder = up;
    }
    return holder;
}

// The table is copied, so the caller's struct need not outlive the call. Null clears every hook.
void jpatcher_setparamhooks(const t_jpatcher_paramhooks *given) noexcept
{
    hooks = given ? *given : t_jpatcher_paramhooks{};
}

// Never null: with no hooks set, the members are null, not the pointer.
const t_jpatcher_paramhooks *jpatcher_getparamhooks(void) noexcept
{
    return &hooks;
}

t_zol_err parameter_map_setlearn(t_object *patcher, t_symbol *type, int32_t flag) noexcept
{
    if (!hooks.map_setlearn) return ZOL_ERR_GENERIC;
    return hooks.map_setlearn(patcher, type, flag);
}

int32_t jpatcher_mapping_hasbox(t_object *patcher, t_symbol *type, t_object *box) noexcept
{
    return hooks.map_hasbox ? hooks.map_hasbox(patcher, type, box) : 0;
}

t_zol_err jpatcher_mapping_removebox(t_object *patcher, t_symbol *type, t_object *box) noexcept
{
    return hooks.map_removebox ? hooks.map_removebox(patcher, type, box) : t_zol_err(ZOL_ERR_GENERIC);
}

// The names are tested before gensym sees them; without the hook or either name nothing is
// registered and the caller isn't told.
void jpatcher_parameter_register_default(t_class *c, const char *attribute,
                                         const char *colorname) noexcept
{
    if (hooks.register_default && attribute && colorname)
        hooks.register_default(c, gensym(attribute), gensym(colorname), 0);
}

t_zol_err jpatcher_proto_read(t_symbol *classname, t_symbol *name, t_dictionary **out) noexcept
{
    // Cleared before the hook is tested, so a caller finds null here even when the parameter layer
    // is absent.
    if (out) *out = nullptr;
    if (!hooks.proto_read) return ZOL_ERR_GENERIC;
    return hooks.proto_read(classname, name, out);
}

// Without the hook the answer is 0 and file and folder keep whatever the caller had in them.
int32_t jpatcher_proto_file(t_symbol *classname, t_symbol *name, t_symbol **file,
                            int16_t *folder) noexcept
{
    return hooks.proto_file ? hooks.proto_file(classname, name, file, folder) : 0;
}

t_object *jpatcher_paramhub(t_object *patcher, int32_t create) noexcept
{
    return hooks.hub && jpatcher_is(patcher) ? hooks.hub(patcher, create) : nullptr;
}

t_object *jpatcher_makesnapshotlist(t_object *patcher) noexcept
{
    // jpatcher_snapshots_todictionary looks the list up under this same spelling, so the two must
    // change together.
    static t_symbol *const key = gensym("jpatcher_snaphotlist");
    t_object *list = nullptr;
    if (!jpatcher_is(patcher)) return nullptr;
    // An existing list is returned before the hook is looked at, so repeated calls give the same
    // object.
    if (object_obex_lookup(patcher, key, &list) == ZOL_ERR_NONE && list) return list;
    if (!hooks.snapshotlist_setup) return nullptr;
    t_symbol *kinds[2] = {gensym("patcher"), gensym("list")};
    list = hooks.snapshotlist_setup(patcher, gensym("snapshotlist"), object_classname(patcher), 2,
                                    kinds, patcher, 0);
    if (!list) return nullptr;
    if (object_obex_store(patcher, key, list) != ZOL_ERR_NONE) {  // the table owns it
        // The store failed, so the list has no owner yet and must be freed here.
        object_free(list);
        return nullptr;
    }
    return list;
}

t_object *jpatcher_snapshotlist(t_object *patcher, int32_t create) noexcept
{
    return hooks.snapshotlist && jpatcher_is(patcher) ? hooks.snapshotlist(patcher, create)
                                                     : nullptr;
}

namespace {
// Only a patcher that is its own hub holder takes the keys back; "parameters" saved in a patcher
// further down is passed over.
void restore_hub(t_object *patcher, t_dictionary *p)
{
    t_object *saved = nullptr;
    if (!p || dictionary_getdictionary(p, gensym("parameters"), &saved) != ZOL_ERR_NONE ||
        !saved || jpatcher_get_hubholder(patcher) != patcher)
        return;
    // The placeholders are replaced in a copy, because saved still belongs to p and must keep its
    // "#1" text.
    t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(saved));
    if (!copy) return;
    replace_poundargs(patcher, copy);
    t_object *hub = jpatcher_paramhub(patcher, 1);
    if (hub && liveobject_check(hub) && zgetfn(hub, gensym("restorefromdictionary")))
        object_method(hub, gensym("restorefromdictionary"), copy);
    // Freed whether or not a hub took it, so the hub must have what it needs by the time its
    // method returns.
    object_free(copy);
}
}  // namespace

// The mappings follow the parameters their hub restored.
void jpatcher_parameters_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    restore_hub(patcher, p);
    // The outermost patcher of a device can hold a hub without being the top patcher: its
    // parameters are restored, but map_load is not called for it.
    if (p && hooks.map_load && jpatcher_get_toppatcher(patcher) == patcher)
        hooks.map_load(patcher, p);
}

void jpatcher_parameters_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    t_object *hub = nullptr;
    // Looks for a hub already stored instead of asking jpatcher_paramhub, so saving never creates
    // one. Without a hub the mappings are not written either, as map_save comes after this return.
    if (!p || object_obex_lookup(patcher, gensym("_parameter_hub"), &hub) != ZOL_ERR_NONE ||
        !hub || !liveobject_check(hub) || !zgetfn(hub, gensym("appendtodictionary")))
        return;
    object_method(hub, gensym("appendtodictionary"), p);
    if (hooks.map_save && jpatcher_get_toppatcher(patcher) == patcher) hooks.map_save(patcher, p);
}

void jpatcher_snapshots_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!p || !jpatcher_is(patcher) || !hooks.snapshotlist) return;
    // The list is created only when one of the three keys is there, so loading a patcher without
    // snapshots leaves it without a list.
    if (!dictionary_hasentry(p, gensym("snapshot")) && !dictionary_hasentry(p, gensym("autosave")) &&
        !dictionary_hasentry(p, gensym("embedsnapshot")))
        return;
    t_object *list = hooks.snapshotlist(patcher, 1);
    if (list && liveobject_check(list) && zgetfn(list, gensym("restorefromdictionary")))
        object_method(list, gensym("restorefromdictionary"), p);
}

void jpatcher_snapshots_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    t_object *list = nullptr;
    if (!p ||
        object_obex_lookup(patcher, gensym("jpatcher_snaphotlist"), &list) != ZOL_ERR_NONE ||
        !list || !liveobject_check(list) || !zgetfn(list, gensym("appendtodictionary")))
        return;
    object_method(list, gensym("appendtodictionary"), p);
}

// Passes on the hub's own answer as a pointer; null also stands for a patcher with no hub, and
// asking does not create one.
void *jpatcher_cansnapshot(t_object *patcher) noexcept
{
    t_object *hub = nullptr;
    if (!jpatcher_is(patcher) ||
        object_obex_lookup(patcher, gensym("_parameter_hub"), &hub) != ZOL_ERR_NONE || !hub ||
        !liveobject_check(hub) || !zgetfn(hub, gensym("hasparameters")))
        return nullptr;
    return object_method(hub, gensym("hasparameters"));
}
