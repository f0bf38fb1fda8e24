// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter record: its class with the attribute table in declaration order, creation,
   destruction and the notification handler, and the order in which the parameter system's
   classes are initialised. The rules behind the custom setters are in
   param_object_rules.cpp. */
#include "params/param_object_internal.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "params/param_global_internal.h"
#include "params/param_hub_internal.h"
#include "params/param_object_flow.h"
#include "params/param_object_rules.h"
#include "params/param_symbols_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/uitext/uitext.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Ties one record to one owner object and lets the record outlive that owner when it was entered
// in a hub's tables. construct attaches the record to the owner and to the patcher around it, and
// from then on notify takes in what they report: edited attributes, new values and their freeing.
// When the owner is freed, notify either frees the record too or cuts it loose, through
// param_object_bogusify when there is a holder, which saves value and box path before the links
// go. destroy undoes the links that are left, so link fields are nulled as they are cut.
// param_object_initclass has to run before construct can succeed.
t_class *record_class = nullptr;

const t_param_symbols &S()
{
    return *param_symbols();
}

// Runs later from gesture_qelem, queued by begin_gesture when it is not on the main thread. The
// device may have been cleared between queueing and running, hence the second look at it.
void gesture_task(t_param_object *x) noexcept
{
    if (x->device) object_method(x->device, gensym("begingesture"));
}

void *construct(t_object *owner) noexcept
{
    // record_class stays null until register_record_class has finished, so no record can be built
    // from a half-made class.
    if (!owner || !record_class) return nullptr;
    auto *x = static_cast<t_param_object *>(object_alloc(record_class));
    if (!x) return nullptr;
    // The owner's scheduler entry is carried over to the record, because the rate clock is later
    // made on the scheduler found from the record itself, not from the owner.
    t_object *scheduler = nullptr;
    if (object_obex_lookup(owner, gensym("#S"), &scheduler) == ZOL_ERR_NONE && scheduler)
        object_obex_storeflags(x, gensym("#S"), scheduler, ZOL_OBJ_FLAG_REF);
    param_object_setdefaults(x, owner);
    critical_new(&x->stored_lock);
    critical_new(&x->value_lock);
    x->gesture_qelem = qelem_new(x, as_method(gesture_task));
    // A unique name keeps records apart within the shared "nobox" name space. The two attachments
    // run opposite ways: the first lets the record hear the owner, the second lets the owner hear
    // the record.
    object_register(gensym("nobox"), symbol_unique(), x);
    object_attach_byptr_register(x, owner, gensym("nobox"));
    object_attach_byptr(owner, x);
    // An owner outside any patcher leaves hub_holder null; notify then takes the shorter
    // owner_gone path when that owner is freed.
    t_object *patcher = nullptr;
    if (object_obex_lookup(owner, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher) {
        object_attach_byptr_register(x, patcher, gensym("nobox"));
        x->hub_holder = patcher;
    }
    return x;
}

// Both arguments are references, so the caller's pointer and count are reset together and a second
// call on the same fields does nothing.
void free_atoms(t_atom *&atoms, int32_t &count)
{
    if (atoms) sysmem_freeptr(atoms);
    atoms = nullptr;
    count = 0;
}

// The kept value owns the dictionaries param_stored_atom cloned into it.
void free_saved(t_param_object *x)
{
    // The dictionaries have to go before the atoms that point to them. A null saved_value ends the
    // loop before the first step.
    for (int32_t i = 0; x->saved_value && i < x->saved_value_count; ++i)
        if (atom_gettype(x->saved_value + i) == atomtype_obj && atom_getobj(x->saved_value + i))
            object_free(atom_getobj(x->saved_value + i));
    free_atoms(x->saved_value, x->saved_value_count);
}

// Null when the owner is gone or has no box entry. The box can also be the owner itself, which
// callers that detach must check for.
t_object *owner_box(t_param_object *x)
{
    t_object *box = nullptr;
    if (!x->owner || object_obex_lookup(x->owner, gensym("#B"), &box) != ZOL_ERR_NONE)
        return nullptr;
    return box;
}

void destroy(t_param_object *x) noexcept
{
    // Clock and queue element go first: the callbacks of both would apply a value to this record
    // while it is being taken apart.
    if (x->rate_clock) object_free(x->rate_clock);
    if (x->defer_qelem) object_free(x->defer_qelem);
    x->rate_clock = nullptr;
    x->defer_qelem = nullptr;
    if (x->owner) {
        t_object *box = owner_box(x);
        // Where the owner is its own box, the detach on the next line already covers it.
        if (box && box != x->owner) object_detach_byptr(x, box);
        object_detach_byptr(x, x->owner);
        object_detach_byptr(x->owner, x);
        object_obex_chuck(x->owner, S().ui_parameter);
    }
    param_object_unkey(x);  // while the holder still names the reverse table
    if (x->hub_holder) object_detach_byptr(x, x->hub_holder);
    x->hub_holder = nullptr;
    object_unregister(x);
    free_atoms(x->parameter_enum, x->enum_count);
    free_atoms(x->parameter_enum_icons, x->enum_icon_count);
    if (x->parameter_initial) object_free(x->parameter_initial);
    x->parameter_initial = nullptr;
    free_saved(x);
    if (x->hub) param_hub_keeprecord(x->hub, &x->ob, 0);
    if (x->stored_value) object_free(x->stored_value);
    x->stored_value = nullptr;
    critical_free(x->stored_lock);
    critical_free(x->value_lock);
    if (x->gesture_qelem) qelem_free(x->gesture_qelem);
    x->gesture_qelem = nullptr;
    if (x->overrides) object_free(x->overrides);
    x->overrides = nullptr;
    if (x->units_format) object_free(x->units_format);
    x->units_format = nullptr;
}

// Whether the owner goes inside an edit that puts another object in its place (replacing,
// making a prototype of it, encapsulating or de-encapsulating it): its successor keeps its own
// settings then.
bool transaction_is(t_object *patcher, std::initializer_list<const char *> keys)
{
    // Without an open edit there is no name, and the answer is no for every key.
    const char *open = patcher ? jpatcher_transactionname(patcher) : nullptr;
    if (!open || !*open) return false;
    for (const char *key : keys) {
        const char *text = nullptr;
        // The open edit carries its display text, so each key is first translated through the
        // "transactions" table. The text may sit anywhere in the open name and its case counts:
        // untranslated, an open "De-encapsulate" does not contain "Encapsulate".
        uitext_lookup(gensym("transactions"), gensym(key), &text);
        if (!text || !*text) text = key;  // no translation: the name itself
        if (std::strstr(open, text)) return true;
    }
    return false;
}

bool param_stale_by_edit(t_object *patcher)
{
    if (!patcher || !jpatcher_is(patcher)) return false;
    // The first three edits are looked for on the owner's own patcher, de-encapsulating on the
    // patcher one level up.
    return transaction_is(patcher, {"replace", "Prototype", "Encapsulate"}) ||
           transaction_is(jpatcher_get_parentpatcher(patcher), {"De-encapsulate"});
}

void owner_gone(t_param_object *x)
{
    object_detach_byptr(x, x->owner);
    x->owner = nullptr;
    // The cached attribute was looked up on the owner, so it must not be used after it.
    // value_attribute looks again once value_attr_cached is 0.
    x->value_attr = nullptr;
    x->value_attr_cached = 0;
    // A mark that is already set stays. param_object_bogusify overwrites it afterwards with the
    // kind it worked out.
    if (x->parameter_bogus == 0) x->parameter_bogus = 2;
}

// The owner's value as the record reads it, kept as stored values are.
void keep_value(t_param_object *x)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The earlier value is dropped before the read, so a failed or empty read leaves no kept value
    // rather than a stale one.
    free_saved(x);
    if (object_attr_getvalueof(&x->ob, S().parameter_zolval, &ac, &av) != ZOL_ERR_NONE ||
        ac <= 0 || !av) {
        if (av) sysmem_freeptr(av);
        return;
    }
    for (int32_t i = 0; i < ac; ++i) param_stored_atom(av + i);
    // The atom array is taken over, not copied. From here free_saved releases it, along with the
    // dictionary clones made in the loop above.
    x->saved_value = av;
    x->saved_value_count = ac;
}

void linked_varname(t_param_object *x, t_symbol *varname)
{
    // A scripting name set while renaming_box is on is not taken as a new long name, and neither
    // is an empty one.
    if (x->parameter_linknames && !x->renaming_box && varname && varname != gensym(""))
        param_object_setlongname_linked(x, varname);
}

void box_attr_modified(t_param_object *x, t_object *box, t_object *attribute)
{
    auto *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    if (name == gensym("varname")) linked_varname(x, object_attr_getsym(box, name));
}

void owner_attr_modified(t_param_object *x, t_object *attribute)
{
    auto *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    if (!name) return;
    if (name == gensym("varname")) {
        linked_varname(x, object_attr_getsym(x->owner, gensym("varname")));
    } else if (name == gensym("annotation")) {
        x->parameter_info = object_attr_getsym(x->owner, name);
        // A missing symbol is turned into the empty one before the touch, so listeners that read
        // the attribute in answer do not meet a null.
        if (!x->parameter_info) x->parameter_info = gensym("");
        object_attr_touch(x, S().parameter_info);
    } else if (name == gensym("annotation_name")) {
        x->parameter_annotation_name = object_attr_getsym(x->owner, name);
        if (!x->parameter_annotation_name) x->parameter_annotation_name = gensym("");
        object_attr_touch(x, S().parameter_annotation_name);
    } else if (param_mappable_watches(x->owner, name)) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The range is set through the attribute, not written to the fields, so the attribute's
        // setter runs. Fewer than two atoms leave the range as it was.
        if (object_attr_getvalueof(x->owner, S().hh_parameter_minmax, &ac, &av) == ZOL_ERR_NONE &&
            ac >= 2 && av)
            object_attr_setvalueof(x, S().parameter_range, 2, av);
        if (av) sysmem_freeptr(av);
    } else if (x->registered && x->in_abstraction &&
               std::strncmp(name->s_name, "_parameter_", 11) == 0) {
        // Reached only for attributes whose names begin with the 11 characters "_parameter_", and
        // only on a registered record inside an abstraction.
        param_object_keepoverride(x, name);
    }
}

// Heard at every value the owner takes: the names are looked up once.
void *notify(t_param_object *x, t_symbol *, t_symbol *message, t_object *sender,
             void *data) noexcept
{
    static t_symbol *const free_message = gensym("free");
    static t_symbol *const attr_modified = gensym("attr_modified");
    static t_symbol *const modified = gensym("modified");
    static t_symbol *const setvalueof = gensym("setvalueof");
    if (message == free_message) {
        // The owner goes: a record of a hub keeps its value, box path and the kind of edit
        // that removed it, for the record that comes in its place.
        if (sender == x->owner && x->owner) {
            // Never entered in a hub's tables, nothing could take the record over: it goes
            // with its owner.
            if (!x->registered && (!x->registry_key || x->registry_key == gensym(""))) {
                // The record is gone after this call, so the handler must return without touching
                // x again.
                object_free(x);
                return nullptr;
            }
            // param_object_bogusify needs the owner still set to read its value and box;
            // owner_gone only drops the link.
            if (x->hub_holder) param_object_bogusify(x);
            else owner_gone(x);
        }
        else if (sender == x->hub_holder && x->hub_holder) {
            object_detach_byptr(x, x->hub_holder);
            x->hub_holder = nullptr;
        } else if (sender == x->hub && x->hub) {
            object_detach_byptr(x, x->hub);
            x->hub = nullptr;
            x->hub_cached = 0;
        } else {
            object_detach_byptr(x, sender);
        }
        return nullptr;
    }
    if (message == S().loadbang_parameter) {
        param_object_loadfn(x);
        return nullptr;
    }
    if (!sender) return nullptr;
    if (sender != x->owner) {
        // The object box of the owner: its scripting name.
        if (message == attr_modified && data && x->owner && sender == owner_box(x))
            box_attr_modified(x, sender, static_cast<t_object *>(data));
        return nullptr;
    }
    // An attribute edit is sorted by its name, while a plain value change goes into the value
    // flow, which works out for itself whether the change is an echo of the record's own push.
    if (message == attr_modified && data) owner_attr_modified(x, static_cast<t_object *>(data));
    else if (message == modified || message == setvalueof) param_object_ownerchanged(x);
    return nullptr;
}

void forward_to_clients(t_param_object *x, t_symbol *message, void *data)
{
    // The message goes to the objects attached to the record. The count lets a record without
    // clients skip the notification.
    if (x->autoclient_count > 0) object_notify(x, message, data);
}

void *param_automate(t_param_object *x, void *data) noexcept
{
    forward_to_clients(x, S().param_automate, data);
    return nullptr;
}

void *param_modulate(t_param_object *x, void *data) noexcept
{
    forward_to_clients(x, S().param_modulate, data);
    return nullptr;
}

void *autoclient_add(t_param_object *x) noexcept
{
    ++x->autoclient_count;
    return nullptr;
}

void *autoclient_remove(t_param_object *x) noexcept
{
    --x->autoclient_count;  // unbounded: forwarding only looks for a count above 0
    return nullptr;
}

void register_record_class()
{
    t_class *c = class_new("param_object", as_method(construct), as_method(destroy),
                           sizeof(t_param_object), nullptr, ZOL_ARG_CANT, 0);
    // On failure record_class stays null: construct keeps refusing, and the next
    // param_object_initclass tries again.
    if (!c) return;
    class_addmethod(c, as_method(notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(param_automate), "param_automate");
    class_addcodemethod(c, as_method(param_modulate), "param_modulate");
    class_addcodemethod(c, as_method(autoclient_add), "parameter_autoclient_add");
    class_addcodemethod(c, as_method(autoclient_remove), "parameter_autoclient_remove");
    param_object_addattributes(c);
    class_register(gensym("nobox"), c);
    // Set last, once methods and attributes are in place, since a non-null record_class is what
    // marks the class as ready.
    record_class = c;
}

}  // namespace

void param_object_initclass(void) noexcept
{
    // register_record_class sets the pointer tested here, so a call made from within one of the
    // later steps returns at once.
    if (record_class) return;
    register_record_class();
    for (const char *name :
         {"param_global_instance", "stage_current_colors", "stageowner", "qdr_device", "zolpcre",
          "execute"})
        gensym(name);
    param_symbols();
    param_infoid_fill();
    param_global_get();
    dataqelem_initclass();
    param_hub_initclass();
}

t_param_object *param_object_new(t_object *owner) noexcept
{
    // Creating a record readies the classes on first need, so callers need no set-up call. The
    // result is null for a null owner or when construct refuses.
    param_object_initclass();
    if (!owner) return nullptr;
    return static_cast<t_param_object *>(
        object_new(gensym("nobox"), gensym("param_object"), owner));
}

void param_object_bogusify(t_param_object *x) noexcept
{
    // owner_gone clears the owner further down, so a second call on the same record ends here.
    if (!x || !x->owner) return;
    t_object *owner = x->owner;
    // The record stays in the holder's tables, found there by its key, not through the holder.
    if (x->hub_holder) object_detach_byptr(x, x->hub_holder);
    x->hub_holder = nullptr;
    t_object *box = nullptr;
    if (object_obex_lookup(owner, gensym("#B"), &box) == ZOL_ERR_NONE && box) {
        // The box path is read while the owner's box can still be found; after owner_gone nothing
        // leads to it.
        x->saved_boxpath = jbox_get_boxpath(box);
        if (box != owner) object_detach_byptr(x, box);
    }
    t_object *patcher = nullptr;
    object_obex_lookup(owner, gensym("#P"), &patcher);
    // Asked while the owner still leads to its patcher and the edit is open. The answer picks
    // between the marks 3 and 2 at the end.
    const bool replaced = param_stale_by_edit(patcher);
    object_detach_byptr(owner, x);
    // Has to come before owner_gone, because the value is read from the owner.
    keep_value(x);
    owner_gone(x);
    if (x->hub) param_hub_keeprecord(x->hub, &x->ob, 0);
    x->hub = nullptr;
    x->hub_cached = 0;
    x->device = nullptr;
    x->device_cached = 0;
    x->parameter_bogus = replaced ? 3 : 2;
    // Touched last, so whoever listens finds the links already cut and the value already kept.
    object_attr_touch(x, gensym("parameter_bogus"));
}

int32_t object_parameter_is_parameter(t_object *object) noexcept
{
    // Both are needed: parameter_enable switched on and a record stored in the object's
    // "_parameter" slot. A null object gives 0.
    if (!object || !object_attr_getchar(object, gensym("parameter_enable"))) return 0;
    t_object *record = nullptr;
    return object_obex_lookup(object, gensym("_parameter"), &record) == ZOL_ERR_NONE && record;
}
