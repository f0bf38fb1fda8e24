// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub's restore cycle and the values it exchanges: "beginrestore" records, per parameter,
   the value it falls back to when the source says nothing of it; the source (host values,
   stored blobs, file references, a value dictionary) overwrites entries; "endrestore" applies
   the result once, in hub order. The mode (plain, host device, tilde device) comes from the
   hub's plug device at each step. Blobs and JSON texts from outside are bounded in size. Main
   thread (the host calls these on its own thread, one at a time). */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_host.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_record.h"
#include "params/param_object_flow.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The mode decides two things: which fallbacks "beginrestore" records, and what "endrestore" does
// with a record the table has no entry for. A device whose class restore_mode doesn't know counts
// as plain, just like no device.
enum class RestoreMode { plain, host, tilde };

// The kind and variants of the event contexts begun round applied values. The notify flag is bit
// 28, far above the variant numbers, so both share one integer: 0x905 with the flag is 0x10000905.
// Whoever compares variants has to mask the flag out first.
constexpr int32_t restore_context = 9;
constexpr int32_t restore_variant = 0x900;
constexpr int32_t restore_preset_variant = 0x905;
constexpr int32_t restore_file_variant = 0x906;
constexpr int32_t restore_notify = 1 << 28;

// The device the hub already holds wins while it is live; otherwise it is looked up from the hub.
// The looked-up device isn't stored in the hub, and it passes the same live test, so callers get a
// live object or null.
t_object *restore_plugdevice(t_param_hub *x)
{
    if (param_hub_live(x->plug_device)) return x->plug_device;
    t_object *device = param_getplugdevice(&x->ob, nullptr);
    return param_hub_live(device) ? device : nullptr;
}

RestoreMode restore_mode(t_param_hub *x)
{
    t_object *device = restore_plugdevice(x);
    if (!device) return RestoreMode::plain;
    t_symbol *kind = object_classname(device);
    if (kind == gensym("qdr_device") || kind == gensym("stageowner")) return RestoreMode::host;
    if (kind == gensym("zoltilde_plugdevice")) return RestoreMode::tilde;
    return RestoreMode::plain;
}

// Rests on the order of the type constants: a type that holds numbers has to come before
// PARAM_TYPE_BLOB, or its values are restored as if they were opaque data.
bool restore_numeric(const t_param_object *p)
{
    return p->parameter_type < PARAM_TYPE_BLOB;
}

// Hidden is the value 2 alone, not any non-zero value: restore_automated asks for 0, and
// restore_wants_default treats 1 as a case of its own.
bool restore_hidden(const t_param_object *p)
{
    return p->parameter_invisible == 2;
}

// Numeric, indexed and "Automated and Stored": its value goes through its automation value.
bool restore_automated(const t_param_object *p)
{
    // The index test matters: a numeric record that has no automation index yet is restored
    // through its owner's "valueof", not through restore_automation.
    return restore_numeric(p) && p->parameter_index >= 0 && p->parameter_invisible == 0;
}

// Placeholders and records without an owner are left out, since callers go on to read from or
// write to p->owner without testing it again.
bool restore_stored(const t_param_object *p)
{
    return p->owner && p->parameter_bogus == 0 && param_hub_storedkind(p);
}

// A copy of the current list: applying values may reorder it.
std::vector<t_param_object *> restore_records(t_param_hub *x)
{
    // The lock is held just for the copying, so callers can run the owners' code without it. A
    // record may therefore die while a caller walks the copy, which is why hub_endrestore tests
    // each one again. Without a current collection the answer is empty.
    std::vector<t_param_object *> records;
    ParamHubLock lock(x);
    if (ParamCollection *c = x->state->current)
        for (t_param_object *p : c->list.items)
            if (param_hub_live(p)) records.push_back(p);
    return records;
}

// The atoms persisted into a new array that owns the dictionaries among them.
t_atomarray *restore_array(t_atom_long n, const t_atom *av, int32_t free_strings)
{
    // The persisting works on this copy, so the caller's atoms stay as they were and remain the
    // caller's to free.
    std::vector<t_atom> copy(av, av + n);
    bool owns = false;
    for (t_atom &a : copy) {
        param_atom_persist(&a, &a, free_strings);
        owns = owns || atom_gettype(&a) == atomtype_obj;
    }
    // With the flag set, freeing the array also frees the objects in it. An array of plain numbers
    // or symbols is made without it.
    t_atomarray *made = atomarray_new(n, copy.data());
    if (made && owns) atomarray_flags(made, ZOL_ATOMARRAY_OWNS_OBJECTS);
    return made;
}

// Takes the value over in every case: the table owns it once stored, and it is freed here when
// storing fails. A null value is ignored, so a failed copy leaves an earlier entry of that name in
// place.
void restore_store(t_hashtab *table, t_symbol *name, t_atomarray *value)
{
    if (!value) return;
    if (hashtab_store(table, name, reinterpret_cast<t_object *>(value)) != ZOL_ERR_NONE)
        object_free(value);
}

t_hashtab *restore_newtable()
{
    t_hashtab *t = hashtab_new(0);
    if (t) hashtab_flags(t, 0);  // the table owns its arrays
    return t;
}

// Pointer and size are reset together, so a second call does nothing and hub_getblob can't pair an
// old size with a new text.
void restore_freeblob(t_param_hub *x)
{
    if (x->saved_blob) sysmem_freeptr(x->saved_blob);
    x->saved_blob = nullptr;
    x->saved_blob_size = 0;
}

// ---- beginrestore ----

bool restore_wants_default(t_param_hub *x, RestoreMode mode, const t_param_object *p)
{
    // Whether "beginrestore" records a fallback for p. A record refused here isn't lost: unless
    // the source names it, restore_missing decides what becomes of it.
    const bool initial = param_object_hasinitial(p) != 0;
    switch (mode) {
    case RestoreMode::plain: return initial;
    case RestoreMode::tilde: return initial || !restore_hidden(p);
    case RestoreMode::host:
        // Host mode records fallbacks only until the first "endrestore" has set x->restored. In
        // later cycles the table holds just what the source gave.
        if (x->restored) return false;
        // An automated number is missing from this list on purpose of the test: numeric with
        // parameter_invisible 0 gives false here even when it has an initial value, while plain
        // mode would record that same value.
        return (restore_numeric(p) && p->parameter_invisible == 1) ||
               (restore_hidden(p) && initial) ||
               (!restore_hidden(p) && p->parameter_type == PARAM_TYPE_BLOB) ||
               (!restore_hidden(p) && p->parameter_type == PARAM_TYPE_FILE &&
                !param_hub_instage(p));
    }
    return false;
}

// The fallback is the initial value when that is enabled, otherwise what the owner holds now. An
// enabled but empty initial value gives null, so no entry is recorded; it does not fall through to
// the current value. p->owner must not be null, which hub_beginrestore checks.
t_atomarray *restore_default(t_param_object *p)
{
    if (p->parameter_initial_enable) {
        t_atom_long n = 0;
        t_atom *av = nullptr;
        if (!p->parameter_initial) return nullptr;
        atomarray_getatoms(p->parameter_initial, &n, &av);
        return n > 0 && av ? restore_array(n, av, 0) : nullptr;
    }
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(p->owner, gensym("valueof"), &ac, &av) != ZOL_ERR_NONE ||
        ac <= 0 || !av) {
        // The getter allocates the atoms and the caller frees them, also when it fails or gives
        // none after allocating.
        if (av) sysmem_freeptr(av);
        return nullptr;
    }
    // The owner answers in the parameter's own units, but restore_found hands an automated
    // record's entry to restore_automation, which takes the linear automation value. Without this
    // step the current value would come back changed. A symbol has no linear value and is left
    // alone.
    if (restore_automated(p) && atom_gettype(av) != atomtype_sym)
        atom_setfloat(av, param_object_valuetolinear(p, atom_getfloat(av)));
    t_atomarray *made = restore_array(ac, av, 0);
    sysmem_freeptr(av);
    return made;
}

// Opens a cycle: puts a new table in the hub first, then fills it with fallbacks, so that what the
// source stores afterwards under the same long name takes their place. Must be followed by
// "endrestore", or by "endrestorepreset_invalid" to drop the table.
void *hub_beginrestore(t_param_hub *x) noexcept
{
    const RestoreMode mode = restore_mode(x);
    t_hashtab *made = restore_newtable();
    t_hashtab *old = nullptr;
    {
        ParamHubLock lock(x);
        if (x->restore_table) {
            cpost("param hub restore -- recursive restore: THIS IS BAD\n");
            // A cycle still open is abandoned and its entries are lost. The pointer is only taken
            // here; the table is freed below, once the lock is released.
            old = x->restore_table;
        } else if (x->inrestore_table) {
            // Still walked by the endrestore below this call, which frees it.
            cpost("param hub restore -- recursive restore (inrestore): THIS IS BAD\n");
        }
        // Stored even when the allocation failed: the hub then has no open restore, and the next
        // "endrestore" reports a missing begin and applies nothing.
        x->restore_table = made;
        x->inrestore_table = nullptr;
    }
    if (old) object_free(old);
    if (!made) return nullptr;
    for (t_param_object *p : restore_records(x)) {
        if (!p->owner) continue;
        p->hub_pass = 0;  // its changes wait until the cycle gives it its value
        if (!restore_wants_default(x, mode, p)) continue;
        t_atomarray *value = restore_default(p);
        ParamHubLock lock(x);
        // restore_default ran the owner's code without the lock, and that code may have begun or
        // ended a restore. The table is used only if it is still the hub's open one; the
        // comparison doesn't read it, so it may already be freed. Otherwise the value still
        // belongs to this call and is freed.
        if (x->restore_table == made) restore_store(made, p->parameter_longname, value);
        else if (value) object_free(value);
    }
    return nullptr;
}

// ---- endrestore ----

bool restore_indecode(t_param_object *p)
{
    // Any non-null entry under this name on the record counts as set. While it is, restore_found
    // and restore_missing leave the file value alone.
    t_object *flag = nullptr;
    return object_obex_lookup(p, gensym("fileref_indecode"), &flag) == ZOL_ERR_NONE && flag;
}

// The value at the record's automation value, the ramp stopped, as the hub applies values.
void restore_automation(t_param_object *p, double v)
{
    // v is the linear automation value. Rate and remaining steps are cleared before the value is
    // applied, so a running ramp can't move it on afterwards.
    p->parameter_automation_value = v;
    p->automation_rate = 0;
    p->automation_remaining = 0;
    // The count has to come back down and the context has to be ended, so there must be no early
    // return between here and the last line.
    __atomic_add_fetch(&p->setting_counter, 1, __ATOMIC_ACQ_REL);
    param_object_begincontext(p, 0, 1);
    param_object_applyvalue(p, v);
    eventcontext_end();
    __atomic_sub_fetch(&p->setting_counter, 1, __ATOMIC_ACQ_REL);
}

// A variant of 0 sets the value without an event context; any other wraps it in one that carries
// the notify flag, so 0x900 becomes 0x10000900. p->owner is used untested: the callers check it,
// or hub_endrestore did before calling restore_found.
void restore_setvalue(t_param_object *p, t_atom_long n, t_atom *av, int32_t variant)
{
    const bool context = variant != 0;
    if (context) eventcontext_begin(restore_context, variant | restore_notify, 0, &p->ob);
    object_attr_setvalueof(p->owner, gensym("valueof"), static_cast<int32_t>(n), av);
    if (context) eventcontext_end();
}

// Applies one table entry by one of three routes: the automation value, a file path, or the
// owner's "valueof". An empty entry changes nothing on any of them.
void restore_found(t_param_object *p, t_atomarray *entry)
{
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(entry, &n, &av);
    // Only the first atom counts here. The return also covers the empty entry, so an automated
    // record never falls through to the owner's "valueof".
    if (restore_automated(p)) {
        if (n > 0 && av) restore_automation(p, atom_getfloat(av));
        return;
    }
    // Files that are hidden or belong to the host application are set by path alone, in a context
    // of their own. Other files go on below and get the whole entry, as blobs do.
    if (p->parameter_type == PARAM_TYPE_FILE && (restore_hidden(p) || param_hub_instage(p))) {
        if (restore_indecode(p) || n <= 0 || !av) return;
        t_atom path;
        atom_setsym(&path, atom_getsym(av));
        restore_setvalue(p, 1, &path, restore_file_variant);
        return;
    }
    if (!p->owner || n <= 0 || !av) return;
    // A hidden record's value goes through its "parameter_maxval", which is its owner's value.
    restore_setvalue(p, n, av, restore_hidden(p) ? restore_variant : 0);
}

// What happens to a record without an entry. In plain mode it keeps its value. In host mode only
// files go on, so the numeric branch below is reached in tilde mode alone. A blob is left as it is
// in all three.
void restore_missing(RestoreMode mode, t_param_object *p)
{
    if (mode == RestoreMode::plain) return;
    if (mode == RestoreMode::host && p->parameter_type != PARAM_TYPE_FILE) return;
    if (restore_numeric(p) && !restore_hidden(p)) {
        // Applies the live value again through the automation path, which also stops a ramp that
        // was under way.
        restore_automation(p, p->parameter_liveval);
        return;
    }
    if (p->parameter_type == PARAM_TYPE_FILE && p->owner && !restore_indecode(p)) {
        t_atom path;
        atom_setsym(&path, p->parameter_fileref_path ? p->parameter_fileref_path : gensym(""));
        restore_setvalue(p, 1, &path, 0);
    }
}

// Closes the cycle. The table moves from restore_table to inrestore_table under the lock and is
// then applied without it, as setting values runs the owners' code. That code may call back into
// the hub, so records and hub pointers are checked again along the way.
void *hub_endrestore(t_param_hub *x) noexcept
{
    const RestoreMode mode = restore_mode(x);
    t_hashtab *applying = nullptr;
    {
        ParamHubLock lock(x);
        if (!x->restore_table) {
            cpost("param hub restore -- end restore called without begin: THIS IS BAD\n");
            return nullptr;
        }
        applying = x->restore_table;
        x->restore_table = nullptr;
        x->inrestore_table = applying;
        // Set even when the table turns out empty. From here on, host mode records no fallbacks in
        // "beginrestore".
        x->restored = 1;
    }
    // An empty table skips the whole walk, so restore_missing isn't run either: a cycle with no
    // fallback and no source value applies nothing.
    if (hashtab_getsize(applying) > 0) {
        for (t_param_object *p : restore_records(x)) {
            // Tested again although restore_records took only live records: applying an earlier
            // record's value can have freed this one.
            if (!param_hub_live(p) || !p->owner) continue;
            // Undoes the hold "beginrestore" placed on the record, and does so before the value is
            // applied so that this change is no longer held back.
            p->hub_pass = 1;
            t_object *entry = nullptr;
            if (hashtab_lookup(applying, p->parameter_longname, &entry) == ZOL_ERR_NONE && entry)
                restore_found(p, reinterpret_cast<t_atomarray *>(entry));
            else
                restore_missing(mode, p);
        }
    }
    {
        ParamHubLock lock(x);
        // A "beginrestore" called from the owners' code may have cleared this pointer already. The
        // local pointer is what keeps the table reachable, so it is freed once, here, after the
        // hub has let go of it.
        if (x->inrestore_table == applying) x->inrestore_table = nullptr;
    }
    object_free(applying);
    restore_freeblob(x);
    return nullptr;
}

// The context spans the whole application, so code run by any record's change can ask
// "is_in_endrestorepreset" and get 1. The device is stored as the context's data because that
// query compares it.
void *hub_endrestorepreset(t_param_hub *x) noexcept
{
    eventcontext_begin(restore_context, restore_preset_variant | restore_notify, 0,
                       restore_plugdevice(x));
    hub_endrestore(x);
    eventcontext_end();
    return nullptr;
}

// Drops an open cycle without applying anything. Unlike "endrestore" it leaves x->restored alone,
// so in host mode the next "beginrestore" may still record fallbacks. With no cycle open it does
// nothing, and a kept text stays too.
void *hub_endrestorepreset_invalid(t_param_hub *x) noexcept
{
    t_hashtab *dropped = nullptr;
    {
        ParamHubLock lock(x);
        if (!x->restore_table) return nullptr;
        dropped = x->restore_table;
        x->restore_table = nullptr;
        x->inrestore_table = nullptr;
    }
    object_free(dropped);
    restore_freeblob(x);
    return nullptr;
}

// The notify bit is not part of the variant asked for: the context "endrestorepreset" begins
// carries it.
void *hub_is_in_endrestorepreset(t_param_hub *x) noexcept
{
    // The whole chain of parents is searched, since applying a value begins further contexts
    // inside the preset's own. The device has to match as well, so a preset of another device
    // doesn't count.
    t_object *device = restore_plugdevice(x);
    for (t_eventcontext *e = eventcontext_get(); e; e = e->parent)
        if (e->kind == restore_context && (e->variant & ~restore_notify) == restore_preset_variant &&
            e->data == device)
            return param_hub_word(1);
    return param_hub_word(0);
}

// ---- stored values ----

// The bytes or text a host may hand over at once.
constexpr t_ptr_size restore_most_bytes = 64u << 20;

// Int and Enum values come back whole: the float as single precision, halves away from zero.
void restore_round(t_atom &a)
{
    // Integers pass unchanged. 2.5 becomes 3 and -2.5 becomes -3; 2.4999999999 also becomes 3,
    // because in single precision it is already 2.5. The cast needs a finite number, which
    // restore_isnumber has checked before.
    if (atom_gettype(&a) != atomtype_float) return;
    const float single = static_cast<float>(atom_getfloat(&a));
    atom_setlong(&a, static_cast<t_atom_long>(std::round(single)));
}

// Symbols and objects fail by their type, NaN and the infinities by the finite test.
bool restore_isnumber(const t_atom &a)
{
    const long type = atom_gettype(&a);
    return (type == atomtype_long || type == atomtype_float) && std::isfinite(atom_getfloat(&a));
}

void restore_blobs_into(t_param_hub *x, t_dictionary *blobs, t_hashtab *table)
{
    // The walk goes by the hub's records, so names in the dictionary that no record has are
    // ignored. A stored record the dictionary doesn't name keeps the entry the table already had,
    // such as its fallback.
    for (t_param_object *p : restore_records(x)) {
        if (!param_hub_storedkind(p) || p->parameter_bogus != 0) continue;
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(blobs, p->parameter_longname, &n, &av) != ZOL_ERR_NONE || n <= 0 ||
            !av)
            continue;
        // Copied because rounding changes the atoms, and av points at the dictionary's own.
        std::vector<t_atom> copy(av, av + n);
        // One unfit atom rejects the whole entry: a list of 1, 2 and a symbol stores nothing,
        // rather than the two numbers.
        if (restore_numeric(p) && !std::all_of(copy.begin(), copy.end(), restore_isnumber))
            continue;  // a number's state holds numbers only
        if (p->parameter_type == PARAM_TYPE_INT || p->parameter_type == PARAM_TYPE_ENUM)
            for (t_atom &a : copy) restore_round(a);
        // The dictionary keeps its own string objects: they are read, never freed here.
        restore_store(table, p->parameter_longname, restore_array(n, copy.data(), 0));
    }
}

// With a restore open, the values only go into its table and wait for "endrestore". Otherwise they
// are set at once, by way of a table that lives for this call.
t_zol_err restore_blobs(t_param_hub *x, t_dictionary *blobs)
{
    if (!blobs) return ZOL_ERR_INVALID_PTR;
    {
        // Held while the table is filled, so no other thread can take the table away meanwhile.
        // restore_records enters the lock again, which works because it is recursive.
        ParamHubLock lock(x);
        if (x->restore_table) {
            restore_blobs_into(x, blobs, x->restore_table);
            return ZOL_ERR_NONE;
        }
    }
    t_hashtab *now = restore_newtable();
    if (!now) return ZOL_ERR_OUT_OF_MEMORY;
    restore_blobs_into(x, blobs, now);
    // A second walk, after the whole dictionary has been read and checked. The test is stricter
    // than the one for filling: the record also needs an owner, since its "valueof" is set here.
    for (t_param_object *p : restore_records(x)) {
        t_object *entry = nullptr;
        if (!restore_stored(p) ||
            hashtab_lookup(now, p->parameter_longname, &entry) != ZOL_ERR_NONE || !entry)
            continue;
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entry), &n, &av);
        restore_setvalue(p, n, av, 0);
    }
    object_free(now);
    return ZOL_ERR_NONE;
}

// Each stored parameter's cached value (read from its object when it has none yet) under its
// long name; null when none contributed.
t_dictionary *restore_collectblobs(t_param_hub *x)
{
    t_dictionary *result = nullptr;
    for (t_param_object *p : restore_records(x)) {
        if (!restore_stored(p)) continue;
        // The lock covers only the look at the cache. It is released before the owner is asked for
        // its value, so that the owner's code doesn't run under it.
        critical_enter(p->stored_lock);
        // A record marked parameter_noblobcache is read from its owner each time, even when a
        // cached value exists.
        const bool read = !p->stored_value || p->parameter_noblobcache;
        critical_exit(p->stored_lock);
        if (read) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            // If the read fails, the cache stays as it was, and an older cached value is still
            // used below.
            if (object_getvalueof_ext(p->owner, &ac, &av, &p->ob) == ZOL_ERR_NONE)
                param_object_cacheblob(p, ac, av);
            if (av) sysmem_freeptr(av);
        }
        std::vector<t_atom> atoms;
        // The atoms are copied out under the lock, since the cached array may be replaced once it
        // is released; the persisting then works on the copy.
        critical_enter(p->stored_lock);
        if (p->stored_value) {
            t_atom_long n = 0;
            t_atom *av = nullptr;
            atomarray_getatoms(p->stored_value, &n, &av);
            if (av) atoms.assign(av, av + n);
        }
        critical_exit(p->stored_lock);
        if (atoms.empty()) continue;
        for (t_atom &a : atoms) param_atom_persist(&a, &a, 0);
        if (!result) result = dictionary_new();
        if (!result) {
            // Can only happen at the first record that contributes, as the dictionary is made
            // then. So just this record's clones need freeing.
            for (t_atom &a : atoms)
                if (atom_gettype(&a) == atomtype_obj) object_free(atom_getobj(&a));
            return nullptr;
        }
        // The dictionary takes the clones over.
        dictionary_appendatoms(result, p->parameter_longname, static_cast<int32_t>(atoms.size()),
                               atoms.data());
    }
    return result;
}

// Every block handed out is the caller's, freed with sysmem_freeptr: a caller still holding
// an earlier one keeps it.
void *hub_getblob(t_param_hub *x, char **bytes, t_ptr_size *length) noexcept
{
    // Answers 0 with a block and its length, or -1 with null and 0. The outputs are cleared first,
    // so every failure below leaves them that way.
    if (!bytes || !length) return param_hub_word(-1);
    *bytes = nullptr;
    *length = 0;
    const char *from = nullptr;
    t_ptr_size size = 0;
    t_handle text = nullptr;
    t_dictionary *blobs = nullptr;
    // During a restore the objects may still hold the values from before it, so the text "setblob"
    // left is given back byte for byte instead of being collected from them.
    if ((x->restore_table || x->inrestore_table) && x->saved_blob) {
        from = x->saved_blob;
        size = x->saved_blob_size;
    } else if ((blobs = restore_collectblobs(x))) {
        if (object_method(blobs, gensym("serializeblob"), &text) == nullptr && text && *text) {
            from = *text;
            // The terminating zero isn't counted, so the block handed out is not a C string.
            // hub_setblob puts a terminator back on its own copy.
            size = std::strlen(*text);
        }
    }
    // from may point into the handle freed below or into the hub's own text, hence the copy before
    // anything is released.
    if (from && size > 0) {
        auto *block = static_cast<char *>(sysmem_newptr(size));
        if (block) {
            std::memcpy(block, from, size);
            *bytes = block;
            *length = size;
        }
    }
    if (text) sysmem_freehandle(text);
    if (blobs) object_free(blobs);
    return param_hub_word(*bytes ? 0 : -1);
}

// Answers 0 in every case, also when the state is refused or can't be read, so the caller can't
// tell from the answer whether it was taken.
void *hub_setblob(t_param_hub *x, const char *bytes, t_ptr_size length) noexcept
{
    if (!bytes || !length) return param_hub_word(0);
    if (length > restore_most_bytes) {
        object_error(&x->ob, "parameter state of %llu bytes refused: more than %llu",
                     static_cast<unsigned long long>(length),
                     static_cast<unsigned long long>(restore_most_bytes));
        return param_hub_word(0);
    }
    // One byte more than given, because the parser needs a terminator: 5 bytes take a block of 6,
    // with a zero at index 5.
    auto *text = static_cast<char *>(sysmem_newptr(length + 1));
    if (!text) return param_hub_word(0);
    std::memcpy(text, bytes, length);
    text[length] = 0;
    // Inside a restore the hub keeps the text for "getblob": read below, never written.
    const bool kept = x->restore_table != nullptr;
    // Who owns the text is settled here: the hub until the cycle ends, or this call, which frees
    // it at the bottom. Any text kept earlier in the same cycle is released first.
    if (kept) {
        restore_freeblob(x);
        x->saved_blob = text;
        x->saved_blob_size = length;
    }
    if (t_dictionary *d = dictionary_new()) {
        x->blob_setting = 1;
        // A text that doesn't parse, or parses to nothing, changes no value. blob_setting is up
        // for the parsing and the applying alike and has to be lowered on both outcomes.
        if (object_method(d, gensym("deserializeblob"), nullptr, text) == nullptr &&
            dictionary_getentrycount(d) > 0)
            restore_blobs(x, d);
        x->blob_setting = 0;
        object_free(d);
    }
    if (!kept) sysmem_freeptr(text);
    return param_hub_word(0);
}

// Sends the stored values through a full round trip. The text is read after the cycle opens, so
// what "setblob" gets back goes into the table and is applied by "endrestore". If nothing is
// stored, "setblob" gets null and 0 and ignores them.
void *hub_blobtest(t_param_hub *x) noexcept
{
    hub_beginrestore(x);
    char *bytes = nullptr;
    t_ptr_size length = 0;
    hub_getblob(x, &bytes, &length);
    hub_setblob(x, bytes, length);
    if (bytes) sysmem_freeptr(bytes);
    hub_endrestore(x);
    return nullptr;
}

t_zol_err restore_filerefs(t_param_hub *x, t_dictionary *refs)
{
    if (!refs) return ZOL_ERR_INVALID_PTR;
    ParamHubLock lock(x);
    // File references only make sense as entries of an open cycle: without one this is an error,
    // whereas restore_blobs would apply its values at once.
    if (!x->restore_table) return ZOL_ERR_GENERIC;
    if (ParamCollection *c = x->state->current)
        for (t_param_object *p : c->list.items) {
            t_atom a;
            if (!param_hub_live(p) || p->parameter_type != PARAM_TYPE_FILE ||
                dictionary_getatom(refs, p->parameter_longname, &a) != ZOL_ERR_NONE)
                continue;
            if (atom_gettype(&a) != atomtype_sym) continue;  // a path is a symbol
            restore_store(x->restore_table, p->parameter_longname, atomarray_new(1, &a));
        }
    return ZOL_ERR_NONE;
}

// ---- value dictionaries ----

void restore_gatherswap(t_param_hub *x)
{
    param_hub_gather(x, 0);
    param_hub_swap(x);
}

// The current automation array's records by index, stale slots included.
std::vector<t_param_object *> restore_automatedrecords(t_param_hub *x)
{
    // The position in the answer is the automation index, which hub_restoreparamsfromdictionary
    // passes on. Dropping a dead slot would shift every later index, so callers test each record
    // instead. A count of -1 gives an empty answer.
    std::vector<t_param_object *> automated;
    ParamHubLock lock(x);
    if (ParamCollection *c = x->state->current)
        for (int32_t i = 0; i < c->automation_count && static_cast<size_t>(i) < c->automation.size();
             ++i)
            automated.push_back(c->automation[static_cast<size_t>(i)]);
    return automated;
}

// Writes the layout hub_restoreparamsfromdictionary reads: each automation value as a float under
// its long name, the stored values in "blob" and the paths in "fileref". The last two are left out
// when they would be empty.
void restore_writevalues(t_param_hub *x, t_dictionary *d)
{
    const std::vector<t_param_object *> automated = restore_automatedrecords(x);
    for (t_param_object *p : automated)
        if (param_hub_live(p) && p->parameter_longname)
            dictionary_appendfloat(d, p->parameter_longname,
                                   p->owner ? p->parameter_automation_value : 0.0);
    if (t_dictionary *blobs = restore_collectblobs(x))
        dictionary_appenddictionary(d, gensym("blob"), reinterpret_cast<t_object *>(blobs));
    t_dictionary *refs = nullptr;
    for (t_param_object *p : restore_records(x)) {
        // The exact opposite of the files param_hub_storedkind accepts, so a file goes into
        // "fileref" or is left to "blob", not both.
        if (p->parameter_type != PARAM_TYPE_FILE || !(restore_hidden(p) || param_hub_instage(p)))
            continue;
        if (!refs && !(refs = dictionary_new())) break;
        dictionary_appendsym(refs, p->parameter_longname,
                             p->parameter_fileref_path ? p->parameter_fileref_path : gensym(""));
    }
    if (refs) dictionary_appenddictionary(d, gensym("fileref"), reinterpret_cast<t_object *>(refs));
}

void *hub_saveparamstodictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return param_hub_word(-1);
    // Has to come first: the automation array read by restore_writevalues is the current
    // collection's, and records registered since the last swap may not be in it.
    restore_gatherswap(x);
    restore_writevalues(x, d);
    return param_hub_word(0);
}

// What write puts into a new dictionary, as JSON text in a new handle, for a caller whose
// handle is still null.
void *restore_tojson(t_param_hub *x, t_handle *out, void *(*write)(t_param_hub *, t_dictionary *))
{
    // A handle already filled is refused rather than overwritten, as its memory would then be lost
    // to the caller.
    if (!out || *out) return param_hub_word(-1);
    t_dictionary *d = dictionary_new();
    if (!d) return param_hub_word(-1);
    write(x, d);
    t_handle text = nullptr;
    const bool written = object_method(d, gensym("serializeblob"), &text) == nullptr && text;
    // The text is a handle of its own, so the dictionary can go before the result is checked.
    object_free(d);
    if (!written) return param_hub_word(-1);
    *out = text;
    return param_hub_word(0);
}

void *hub_saveparamstojson(t_param_hub *x, t_handle *out) noexcept
{
    return restore_tojson(x, out, hub_saveparamstodictionary);
}

// The output may be written even when the answer is false, as for an infinity, so it counts only
// after true. Integers are accepted and come out as floating point.
bool restore_number(t_dictionary *d, t_symbol *key, double *out)
{
    t_atom a;
    if (dictionary_getatom(d, key, &a) != ZOL_ERR_NONE) return false;
    if (atom_gettype(&a) != atomtype_float && atom_gettype(&a) != atomtype_long) return false;
    *out = atom_getfloat(&a);
    return std::isfinite(*out);
}

void *hub_restoreparamsfromdictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return param_hub_word(-1);
    // Taken before the cycle begins, so the indices used below belong to one fixed array even if
    // records come or go meanwhile.
    const std::vector<t_param_object *> automated = restore_automatedrecords(x);
    hub_beginrestore(x);
    for (size_t i = 0; i < automated.size(); ++i) {
        t_param_object *p = automated[i];
        double v = 0;
        if (!param_hub_live(p) || !p->parameter_longname ||
            !restore_number(d, p->parameter_longname, &v))
            continue;
        param_hub_setautomation(&x->ob, static_cast<t_atom_long>(i), v, 0, 0, nullptr, 0);
    }
    t_object *part = nullptr;
    // The cycle opened above is still open, so both parts only fill its table and "endrestore"
    // applies everything in one pass. A part that is missing or not a dictionary is skipped, and
    // the fallbacks stand.
    if (dictionary_entryisdictionary(d, gensym("blob")) &&
        dictionary_getdictionary(d, gensym("blob"), &part) == ZOL_ERR_NONE && part)
        restore_blobs(x, reinterpret_cast<t_dictionary *>(part));
    if (dictionary_entryisdictionary(d, gensym("fileref")) &&
        dictionary_getdictionary(d, gensym("fileref"), &part) == ZOL_ERR_NONE && part)
        restore_filerefs(x, reinterpret_cast<t_dictionary *>(part));
    hub_endrestore(x);
    return param_hub_word(0);
}

// One object of JSON text, within the size a host may hand over; null otherwise.
t_dictionary *restore_fromjson(t_param_hub *x, const char *text)
{
    if (!text) return nullptr;
    // Counting stops one byte past the limit, so a huge text isn't scanned to its end. Exactly
    // 67108864 bytes are accepted, one more is refused.
    if (strnlen(text, restore_most_bytes + 1) > restore_most_bytes) {
        object_error(&x->ob, "parameter text refused: more than %llu bytes",
                     static_cast<unsigned long long>(restore_most_bytes));
        return nullptr;
    }
    return dictionary_fromjsontext(text);
}

void *hub_restoreparamsfromjson(t_param_hub *x, const char *text) noexcept
{
    t_dictionary *d = restore_fromjson(x, text);
    if (!d) return param_hub_word(-1);
    void *result = hub_restoreparamsfromdictionary(x, d);
    // The dictionary can be freed right after the restore, since the table was filled with copies
    // of its values.
    object_free(d);
    return result;
}

void *hub_getvaluedictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return param_hub_word(-1);
    t_dictionary *values = dictionary_new();
    if (!values) return param_hub_word(-1);
    void *result = hub_saveparamstodictionary(x, values);
    // Attached whatever the answer was; from here on d owns the values dictionary.
    dictionary_appenddictionary(d, gensym("parameter_values"), reinterpret_cast<t_object *>(values));
    return result;
}

void *hub_setvaluedictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    ParamCollection *c = x->state->current;
    // Values are matched to records through the automation array, so it is built first if there is
    // none yet, and rebuilt when placeholders still occupy slots in it. This happens even if d
    // then proves to have no values.
    if (!c || c->automation_count == -1 || param_hub_hasbogus(&x->ob)) restore_gatherswap(x);
    t_object *values = nullptr;
    if (!d || !dictionary_entryisdictionary(d, gensym("parameter_values")) ||
        dictionary_getdictionary(d, gensym("parameter_values"), &values) != ZOL_ERR_NONE ||
        !values)
        return param_hub_word(-1);
    return hub_restoreparamsfromdictionary(x, reinterpret_cast<t_dictionary *>(values));
}

// ---- remotes ----

t_object *restore_remotebox(t_object *remote)
{
    // A remote that sits in a box names that box under "#B"; one without the entry is taken to be
    // its own box.
    t_object *box = nullptr;
    if (object_obex_lookup(remote, gensym("#B"), &box) == ZOL_ERR_NONE && box) return box;
    return remote;
}

std::vector<t_object *> restore_remotes(t_param_hub *x)
{
    ParamHubLock lock(x);
    std::vector<t_object *> remotes;
    if (ParamCollection *c = x->state->current)
        for (t_object *r : c->remotes)
            if (param_hub_live(r)) remotes.push_back(r);
    return remotes;
}

void *hub_saveremotestodictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return param_hub_word(-1);
    // Remotes whose box has no path are left out, as "restoreremotesfromdictionary" would have no
    // way to find them again.
    for (t_object *r : restore_remotes(x))
        if (t_symbol *path = jbox_get_boxpath(restore_remotebox(r)); path && *path->s_name)
            dictionary_appendlong(d, path, object_attr_getlong(r, gensym("lastindex")));
    return param_hub_word(0);
}

void *hub_saveremotestojson(t_param_hub *x, t_handle *out) noexcept
{
    return restore_tojson(x, out, hub_saveremotestodictionary);
}

t_atom_long restore_remoteindex(t_object *r, t_atom_long index)
{
    object_method(r, gensym("index"), param_hub_word(static_cast<t_ptr_int>(index)));
    return 0;
}

// Works in three passes: every known remote is sent index -1, then those named in d get their
// saved index, then all are renumbered without gaps. The order matters, as the last pass sorts by
// the index the remotes report after the first two.
void *hub_restoreremotesfromdictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d || !x->holder) return param_hub_word(-1);
    t_object *table = nullptr;
    if (object_obex_lookup(x->holder, gensym("_remote_hash"), &table) == ZOL_ERR_NONE &&
        param_hub_live(table)) {
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        auto *remotes = reinterpret_cast<t_hashtab *>(table);
        if (hashtab_getkeys(remotes, &count, &keys) == ZOL_ERR_NONE) {
            for (t_atom_long i = 0; i < count; ++i) {
                t_object *r = nullptr;
                // The table can still list remotes that are gone, so each is tested before it is
                // sent anything.
                if (hashtab_lookup(remotes, keys[i], &r) == ZOL_ERR_NONE && param_hub_live(r))
                    restore_remoteindex(r, -1);
            }
            if (keys) sysmem_freeptr(keys);
        }
    }
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // Box paths can only be resolved in a patcher. With another kind of holder this pass is
    // skipped, and the remotes are still reset and renumbered.
    if (jpatcher_is(x->holder) && dictionary_getkeys_ordered(d, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            t_atom a;
            if (dictionary_getatom(d, keys[i], &a) != ZOL_ERR_NONE ||
                atom_gettype(&a) != atomtype_long)
                continue;
            t_object *box = jpatcher_resolvebox_boxpath(x->holder, keys[i]);
            if (!box) continue;
            t_object *object = jbox_get_object(box);
            // The message goes to the object inside the box when there is one, otherwise to the
            // box itself.
            restore_remoteindex(object ? object : box, atom_getlong(&a));
        }
        dictionary_freekeys(d, count, keys);
    }
    std::vector<t_object *> sorted;
    {
        ParamHubLock lock(x);
        if (ParamCollection *c = x->state->current) {
            std::stable_sort(c->remotes.begin(), c->remotes.end(), [](t_object *a, t_object *b) {
                // Live remotes come before dead ones, and two dead ones compare as equal. That
                // keeps the ordering consistent for the sort and avoids reading an attribute from
                // a freed object.
                if (!param_hub_live(a) || !param_hub_live(b)) return param_hub_live(a) && !param_hub_live(b);
                return object_attr_getlong(a, gensym("lastindex")) <
                       object_attr_getlong(b, gensym("lastindex"));
            });
            sorted = c->remotes;
        }
    }
    // Sent without the lock, from the copy. Saved indices 2, 5 and 9 end up as 0, 1 and 2; equal
    // ones keep their order. Dead remotes stand at the end, so they leave no holes in the
    // numbering.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (param_hub_live(sorted[i])) restore_remoteindex(sorted[i], static_cast<t_atom_long>(i));
    return param_hub_word(0);
}

void *hub_restoreremotesfromjson(t_param_hub *x, const char *text) noexcept
{
    t_dictionary *d = restore_fromjson(x, text);
    if (!d) return param_hub_word(-1);
    void *result = hub_restoreremotesfromdictionary(x, d);
    object_free(d);
    return result;
}

// ---- initial values ----

void *hub_quicksetup(t_param_hub *x) noexcept
{
    // Sorts first because the cycle walks the list in its order. Begin and end follow each other
    // directly, so the table holds nothing but fallbacks, and the automation array is rebuilt
    // after the values are set.
    ParamCollection *c = x->state->current;
    if (!c) return nullptr;
    {
        ParamHubLock lock(x);
        c->list.sort();
    }
    hub_beginrestore(x);
    hub_endrestore(x);
    restore_gatherswap(x);
    return nullptr;
}

void *hub_backtodefault(t_param_hub *x) noexcept
{
    // Sets the values directly, with no table or cycle, so each record changes as the walk reaches
    // it. Records without an initial value keep what they have.
    for (t_param_object *p : restore_records(x)) {
        if (!p->owner || !param_object_hasinitial(p)) continue;
        t_object *valueof = object_attr_get(p->owner, gensym("valueof"));
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(p->parameter_initial, &n, &av);
        // The "parameter_maxval" of the owner's "valueof" object is used where it exists; the
        // owner's own value is the way for the rest.
        if (valueof && object_attr_get(valueof, gensym("parameter_maxval")))
            object_attr_setvalueof(valueof, gensym("parameter_maxval"), static_cast<int32_t>(n), av);
        else
            object_attr_setvalueof(p->owner, gensym("valueof"), static_cast<int32_t>(n), av);
    }
    return nullptr;
}

}  // namespace

// The class test makes the cast below valid, but it reads the object, so the hub passed in has to
// be null or still alive. Answers 0 or -1, also -1 for a null dictionary.
int32_t param_hub_restoreblobs(t_object *hub, t_dictionary *blobs) noexcept
{
    if (!hub || object_classname(hub) != gensym("param_hub")) return -1;
    return restore_blobs(reinterpret_cast<t_param_hub *>(hub), blobs) == ZOL_ERR_NONE ? 0 : -1;
}

// Also answers -1 when no restore is open, so it has to be called between "beginrestore" and
// "endrestore".
int32_t param_hub_restorefilerefs(t_object *hub, t_dictionary *refs) noexcept
{
    if (!hub || object_classname(hub) != gensym("param_hub")) return -1;
    return restore_filerefs(reinterpret_cast<t_param_hub *>(hub), refs) == ZOL_ERR_NONE ? 0 : -1;
}

// The dictionary belongs to the caller. Null means either that no parameter contributed a value or
// that the object isn't a hub.
t_dictionary *param_hub_collectblobs(t_object *hub) noexcept
{
    if (!hub || object_classname(hub) != gensym("param_hub")) return nullptr;
    return restore_collectblobs(reinterpret_cast<t_param_hub *>(hub));
}

void param_hub_addrestoremethods(t_class *c) noexcept
{
    // All functions share the one method type here, so the compiler no longer checks the arguments
    // of a message: changing a parameter list above means changing its senders too.
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(hub_beginrestore), "beginrestore"},
        {as_method(hub_endrestore), "endrestore"},
        {as_method(hub_endrestorepreset), "endrestorepreset"},
        {as_method(hub_endrestorepreset_invalid), "endrestorepreset_invalid"},
        {as_method(hub_is_in_endrestorepreset), "is_in_endrestorepreset"},
        {as_method(hub_getblob), "getblob"},
        {as_method(hub_setblob), "setblob"},
        {as_method(hub_blobtest), "blobtest"},
        {as_method(hub_saveparamstodictionary), "saveparamstodictionary"},
        {as_method(hub_saveparamstojson), "saveparamstojson"},
        {as_method(hub_restoreparamsfromdictionary), "restoreparamsfromdictionary"},
        {as_method(hub_restoreparamsfromjson), "restoreparamsfromjson"},
        {as_method(hub_saveremotestodictionary), "saveremotestodictionary"},
        {as_method(hub_saveremotestojson), "saveremotestojson"},
        {as_method(hub_restoreremotesfromdictionary), "restoreremotesfromdictionary"},
        {as_method(hub_restoreremotesfromjson), "restoreremotesfromjson"},
        {as_method(hub_getvaluedictionary), "getvaluedictionary"},
        {as_method(hub_setvaluedictionary), "setvaluedictionary"},
        {as_method(hub_quicksetup), "quicksetup"},
        {as_method(hub_backtodefault), "backtodefault"},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.fn, m.name);
}
