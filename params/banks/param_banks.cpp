// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter banks: a device hub's ordered list of banks of eight parameters, numbered 0, 1, 2,
   ... without a gap (a gap gets a placeholder bank), made from the automapping indices or the
   saved dictionary on first use, edited by message and told to the device ("bankschanged")
   once per queue pass. */
#include "params/banks/param_banks_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_record.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Symbols from gensym are unique per text, so the code tests a slot for emptiness by comparing its
// pointer with this one; no string comparison is needed.
t_symbol *bank_dash()
{
    static t_symbol *const s = gensym("-");
    return s;
}

t_symbol *bank_empty()
{
    static t_symbol *const s = gensym("");
    return s;
}

// Message handlers return a pointer-sized word, so counts and the 0 or -1 status travel as an
// integer cast to a pointer; the caller must read them back as integers, never follow them.
void *bank_word(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

// Decides whether a hub has banks at all: the device must be live and of one of these two classes.
// Any other hub keeps a null list, which the message handlers have to cope with.
bool bank_device_hub(t_param_hub *x)
{
    if (!param_hub_live(x->plug_device)) return false;
    t_symbol *c = object_classname(x->plug_device);
    return c == gensym("stageowner") || c == gensym("qdr_device");
}

// Relies on a bank's index being its place in the list. The record at that position counts only if
// it carries the same index, so after a gap that could not be filled the lookup gives null instead
// of a neighbouring bank.
t_param_bank *bank_at(t_linklist *list, t_atom_long index)
{
    if (!list || index < 0) return nullptr;
    auto *b = static_cast<t_param_bank *>(linklist_getindex(list, index));
    return b && b->index == index ? b : nullptr;
}

// The highest index plus one, taken from the last record, so the list must be sorted. It equals
// the list size only while the numbering has no gap: banks 0, 1 and 4 give 5 here but a size of 3,
// which is how param_banks_insert notices missing banks.
t_atom_long bank_count(t_linklist *list)
{
    if (!list) return 0;
    void *last = nullptr;
    linklist_last(list, &last);
    return last ? static_cast<t_param_bank *>(last)->index + 1 : 0;
}

t_param_bank *bank_alloc()
{
    auto *b = reinterpret_cast<t_param_bank *>(sysmem_newptrclear(sizeof(t_param_bank)));
    return b;
}

// Shifts the index of the records from a list position to the end. It runs before an insertion
// with +1 and after a removal with -1; in both cases the position is that of the first record
// whose number has to move.
void bank_renumber_from(t_linklist *list, t_atom_long position, int32_t delta)
{
    const t_atom_long n = linklist_getsize(list);
    for (t_atom_long i = position; i < n; ++i)
        if (auto *b = static_cast<t_param_bank *>(linklist_getindex(list, i))) b->index += delta;
}

// The parameter of the current automation array with that long name, found through the list's
// name index rather than a walk of the array; null when none.
t_param_object *bank_automatable(t_param_hub *x, t_symbol *name)
{
    // Held for the whole lookup, since both the name index and the automation array are read from
    // the shared collection. Callers must not rely on holding it themselves: this function takes
    // it on its own.
    ParamHubLock lock(x);
    ParamCollection *c = x->state->current;
    if (!c) return nullptr;
    auto at = c->list.find(name);
    t_param_object *p = at != c->list.items.end() ? *at : nullptr;
    // The record found by name counts only if the automation array holds that very record at its
    // own index. A parameter that is listed but not automated has no such place and goes on to the
    // search below.
    const auto index = p && param_hub_live(p) ? p->parameter_index : -1;
    if (index >= 0 && static_cast<size_t>(index) < c->automation.size() &&
        c->automation[static_cast<size_t>(index)] == p)
        return p;
    // A name listed twice keeps its first record in the index: fall back to the array.
    for (t_param_object *q : c->automation)
        if (param_hub_live(q) && q->parameter_longname == name) return q;
    return nullptr;
}

// A placeholder has an empty name and eight dashes, so it reads as an empty bank. The mark lets
// param_banks_add overwrite it later instead of pushing it up by one.
t_param_bank *param_bank_newplaceholder(int32_t index)
{
    t_param_bank *b = bank_alloc();
    if (!b) return nullptr;
    b->index = index;
    b->name = bank_empty();
    for (t_symbol *&s : b->parameters) s = bank_dash();
    b->placeholder = 1;
    return b;
}

// The atom's text as a slot name: integers plainly, floats with six decimals less their
// trailing zeros, symbols as they are; null when it gives no text.
t_symbol *bank_atom_text(const t_atom *a)
{
    char text[64];
    switch (atom_gettype(a)) {
    case atomtype_long:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(atom_getlong(a)));
        return gensym(text);
    case atomtype_float: {
        std::snprintf(text, sizeof text, "%.6f", atom_getfloat(a));
        // The decimal point stays: 0.5 is printed as "0.500000" and becomes "0.5", while 2.0
        // becomes "2." because the loop stops at the first character that is not a zero.
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
        return gensym(text);
    }
    case atomtype_sym:
        return atom_getsym(a);
    default:
        return nullptr;
    }
}

// Order for linklist_sort: nonzero when a may stand before b, which includes equal indices.
int32_t bank_before(void *a, void *b)
{
    return static_cast<t_param_bank *>(a)->index <= static_cast<t_param_bank *>(b)->index;
}

// Does nothing without a live window, so callers need not test for one. The window gets the index
// and the record pointer itself, not a copy; the record is null for a deletion.
void bank_window_send(t_param_hub *x, const char *message, t_atom_long index, t_param_bank *b)
{
    if (param_hub_live(x->banks_window))
        object_method(x->banks_window, gensym(message), bank_word(index), b);
}

// ---- records ----

t_param_bank *param_bank_make(t_linklist *list, t_atom_long index, t_symbol *name,
                              t_atom_long count, const t_atom *atoms) noexcept
{
    t_param_bank *b = bank_alloc();
    if (!b) return nullptr;
    // A negative index means "append": with banks 0 to 2 in the list the new one gets 3, and with
    // no list it gets 0. Larger values are clamped before the cast so that they cannot wrap into a
    // valid index.
    b->index = static_cast<int32_t>(index < 0 ? (list ? linklist_getsize(list) : 0)
                                              : std::min<t_atom_long>(index, INT32_MAX));
    b->name = name ? name : bank_empty();
    const t_atom_long n = atoms ? std::min<t_atom_long>(count, PARAM_BANK_SLOTS) : 0;
    for (t_atom_long i = 0; i < PARAM_BANK_SLOTS; ++i) {
        t_symbol *text = i < n ? bank_atom_text(&atoms[i]) : nullptr;
        b->parameters[i] = text ? text : bank_dash();
    }
    return b;
}

// Whether the record may be stored; a slot naming no automatable parameter of the hub is emptied.
bool param_bank_validate(t_param_hub *x, t_object *poster, t_param_bank *b) noexcept
{
    if (b->index < 0 || b->index > PARAM_BANK_MAXINDEX) {
        object_error(poster, "bad index for parameter bank");
        return false;
    }
    if (!b->name) b->name = bank_empty();
    for (t_symbol *&slot : b->parameters) {
        if (slot == bank_dash()) continue;
        if (!slot || !*slot->s_name) {
            slot = bank_dash();
            continue;
        }
        t_param_object *p = bank_automatable(x, slot);
        // Only types below PARAM_TYPE_BLOB may sit in a bank. A parameter at or above it gets its
        // own message, distinct from that for a name that was not found.
        if (p && p->parameter_type < PARAM_TYPE_BLOB) continue;
        if (p) object_post(poster, "parameter '%s' cannot be automated (nor in a bank)", slot->s_name);
        else object_post(poster, "parameter '%s' not found", slot->s_name);
        slot = bank_dash();
    }
    // Whatever passes through here was given by a user, a document or the mapping, so it is a real
    // bank from now on, even when all its slots are empty.
    b->placeholder = 0;
    return true;
}

/* Appends and sorts; then fills every gap in the numbering with a placeholder bank. A failed
   placeholder leaves the gap (the list stays sorted). */
void param_banks_insert(t_linklist *list, t_param_bank *b) noexcept
{
    if (b->index == bank_count(list) && linklist_getsize(list) == b->index) {
        linklist_append(list, b);  // the next number: nothing to sort or fill
        return;
    }
    linklist_append(list, b);
    linklist_sort(list, bank_before);
    if (linklist_getsize(list) == bank_count(list)) return;
    // n is the index expected at position i. Adding bank 4 to banks 0 and 1 gives 0, 1, 4: at
    // position 2 the record has 4 but 2 is expected, so a placeholder goes in before it; position
    // 3 gets another, and at position 4 the record fits. The size is read again on each turn
    // because the list grows.
    int32_t n = 0;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *at = static_cast<t_param_bank *>(linklist_getindex(list, i));
        if (!at) break;
        if (at->index > n) {
            t_param_bank *gap = param_bank_newplaceholder(n);
            if (!gap) return;
            linklist_insertindex(list, gap, i);
        }
        n = static_cast<int32_t>(static_cast<t_param_bank *>(linklist_getindex(list, i))->index + 1);
    }
}

// Makes, checks and places a bank, with three outcomes: a free index is inserted, with any gap
// filled; a placeholder is overwritten; a real bank keeps its contents but moves up by one
// together with those after it. Returns -1, with the list untouched, when the list or name is
// null, memory is short or the index is refused.
int32_t param_banks_add(t_param_hub *x, t_object *poster, t_linklist *list, t_atom_long index,
                        t_symbol *name, t_atom_long count, const t_atom *atoms) noexcept
{
    if (!list || !name) return -1;
    t_param_bank *b = param_bank_make(list, index, name, count, atoms);
    if (!b) return -1;
    if (index > PARAM_BANK_MAXINDEX) b->index = -1;  // refused below, whatever the truncation
    if (!param_bank_validate(x, poster, b)) {
        sysmem_freeptr(b);
        return -1;
    }
    t_param_bank *found = bank_at(list, b->index);
    if (!found) {
        param_banks_insert(list, b);
    } else if (found->placeholder) {
        *found = *b;  // in place: the window's row stays the same record
        sysmem_freeptr(b);
    } else {
        // With banks 0 to 3, adding at 1 first turns 1, 2, 3 into 2, 3, 4 and then puts the new
        // record at position 1. The numbering has no gap or duplicate afterwards.
        bank_renumber_from(list, b->index, 1);
        linklist_insertindex(list, b, b->index);
    }
    return 0;
}

int32_t param_banks_delete(t_param_hub *x, t_object *poster, t_linklist *list,
                           t_atom_long index) noexcept
{
    if (!bank_at(list, index)) {
        // An index of 0 or below has its own wording, as bank 0 is called the Best of Bank.
        if (index > 0) object_post(poster, "cannot delete missing bank %d", static_cast<int>(index));
        else object_post(poster, "cannot delete Best of Bank");
        return -1;
    }
    // The window's row goes before its record is freed.
    bank_window_send(x, "deletebank", index, nullptr);
    // The list was made with the memory flag, so this frees the record too. The following banks
    // have now moved down one position, which is why the renumbering starts at the same index:
    // after deleting 2 from 0 to 4, positions 2 and 3 hold 3 and 4 and become 2 and 3.
    linklist_deleteindex(list, index);
    bank_renumber_from(list, index, -1);
    return 0;
}

// Applies an edit's arguments; returns 0, or -1 after posting the first bad argument.
int32_t param_bank_applyedit(t_param_bank *b, t_atom_long index, t_symbol *name, t_atom_long count,
                             const t_atom *atoms) noexcept
{
    b->index = static_cast<int32_t>(index);
    // A dash as the name means "leave the name as it is", so slots can be edited alone; an empty
    // symbol does clear the name.
    if (name != bank_dash()) b->name = name;
    if (count <= 0 || !atoms) return 0;
    if (atom_gettype(&atoms[0]) == atomtype_sym) {
        for (t_atom_long i = 0; i < count && i < PARAM_BANK_SLOTS; ++i) {
            const t_atom *a = &atoms[i];
            // An atom that is neither a symbol nor a string object leaves the empty symbol, which
            // param_bank_validate later turns into a dash.
            t_symbol *s = bank_empty();
            if (atom_gettype(a) == atomtype_sym) {
                s = atom_getsym(a);
            } else if (atom_gettype(a) == atomtype_obj && atom_getobj(a) &&
                       object_classname(atom_getobj(a)) == gensym("string")) {
                const char *text = string_getptr(static_cast<t_string *>(atom_getobj(a)));
                s = gensym(text ? text : "");
            }
            b->parameters[i] = s;
        }
        if (count > PARAM_BANK_SLOTS) {
            object_error(nullptr, "edit bank: too many parameter names, a bank holds %d",
                         PARAM_BANK_SLOTS);
            return -1;
        }
        return 0;
    }
    // The pair form: "2 cutoff 5 resonance" sets slots 2 and 5 and nothing else, so an odd count
    // cannot be valid.
    if (count % 2) {
        object_error(nullptr, "edit bank: incorrect number of arguments, expected a multiple of "
                              "2 (index/name pairs)");
        return -1;
    }
    // Names an atom's type for the error texts. The flag only matters for symbols, and is set when
    // a symbol is what was expected.
    const auto kind = [](const t_atom *a, bool forname) {
        switch (atom_gettype(a)) {
        case atomtype_long: return "int";
        case atomtype_float: return "float";
        case atomtype_sym: return forname ? "" : "symbol";
        default: return "unknown";
        }
    };
    // Each pair is checked right before it is written, so the pairs ahead of a bad one are already
    // in b when the error is posted.
    for (t_atom_long i = 0; i + 1 < count; i += 2) {
        const t_atom *slot = &atoms[i];
        const t_atom *named = &atoms[i + 1];
        if (atom_gettype(slot) != atomtype_long) {
            object_error(nullptr, "edit bank: bad argument, expected int, got %s", kind(slot, false));
            return -1;
        }
        const t_atom_long k = atom_getlong(slot);
        if (k < 0 || k >= PARAM_BANK_SLOTS) {
            object_error(nullptr, "edit bank: bad argument, index must be between 0 and %d",
                         PARAM_BANK_SLOTS - 1);
            return -1;
        }
        if (atom_gettype(named) != atomtype_sym) {
            object_error(nullptr, "edit bank: bad argument, expected symbol, got %s",
                         kind(named, true));
            return -1;
        }
        b->parameters[k] = atom_getsym(named);
    }
    return 0;
}

// Puts a whole record at its own index, replacing the bank there instead of moving it up as
// param_banks_add does. The given record is copied first and never changed, so it may even be one
// that is in the list.
int32_t param_banks_store(t_param_hub *x, t_object *poster, t_linklist *list,
                          const t_param_bank *given) noexcept
{
    if (!list || !given) return -1;
    t_param_bank copy = *given;
    if (!param_bank_validate(x, poster, &copy)) return -1;
    // Overwriting in place keeps the record's address, which the open window may be showing as a
    // row.
    if (t_param_bank *found = bank_at(list, copy.index)) {
        *found = copy;
        return 0;
    }
    t_param_bank *b = bank_alloc();
    if (!b) return -1;
    *b = copy;
    param_banks_insert(list, b);
    return 0;
}

// Edits a copy of the bank and stores it through param_banks_store, so the new slot names pass the
// same validation as those of a new bank. The bank must exist: no placeholder or new bank is made
// here.
int32_t param_banks_edit(t_param_hub *x, t_object *poster, t_linklist *list, t_atom_long index,
                         t_symbol *name, t_atom_long count, const t_atom *atoms) noexcept
{
    t_param_bank *found = bank_at(list, index);
    if (!found) {
        object_post(poster, "cannot edit missing bank %d", static_cast<int>(index));
        return -1;
    }
    t_param_bank copy = *found;
    param_bank_applyedit(&copy, index, name ? name : bank_empty(), count, atoms);
    return param_banks_store(x, poster, list, &copy);
}

void param_banks_clear(t_param_hub *x) noexcept
{
    if (!x->banks) return;
    // The window drops its rows first, since they show the records that linklist_clear is about to
    // free.
    if (param_hub_live(x->banks_window)) object_method(x->banks_window, gensym("clear"));
    linklist_clear(x->banks);
}

// ---- the deferred notification ----

void param_banks_notify(t_param_hub *x, t_symbol *, int16_t, t_atom *) noexcept
{
    // Cleared before anything is told, so that a change made by the device or window in response
    // queues a report of its own instead of being lost.
    x->banks_pending = 0;
    if (param_hub_live(x->plug_device)) object_method(x->plug_device, gensym("bankschanged"));
    if (x->banks && param_hub_live(x->banks_window))
        object_method(x->banks_window, gensym("addsomerows"), x->banks);
}

void param_banks_changed(t_param_hub *x) noexcept
{
    if (x->banks_pending) return;  // one report for every change of this pass
    // The flag is set only once the call is really queued; if queuing fails it stays 0 and the
    // next change tries again.
    if (defer_low(x, as_method(param_banks_notify), nullptr, 0, nullptr)) x->banks_pending = 1;
}

// ---- making the list ----

void param_banks_frommapping(t_param_hub *x) noexcept
{
    for (t_atom_long first = 1;; first += PARAM_BANK_SLOTS) {
        t_atom slots[PARAM_BANK_SLOTS];
        for (t_atom &a : slots) atom_setsym(&a, bank_empty());
        t_atom_long largest = -1;
        {
            // The lock covers only the scan. It is released before param_banks_add, whose
            // validation takes it again for each name.
            ParamHubLock lock(x);
            if (ParamCollection *c = x->state->current)
                for (t_param_object *p : c->list.items) {
                    if (!param_hub_live(p)) continue;
                    const t_atom_long m = p->parameter_mapping_index;
                    largest = std::max(largest, m);
                    if (m >= first && m < first + PARAM_BANK_SLOTS)
                        atom_setsym(&slots[m - first], p->parameter_longname);
                }
        }
        if (param_banks_add(x, nullptr, x->banks, first / PARAM_BANK_SLOTS, bank_empty(),
                            PARAM_BANK_SLOTS, slots) == 0)
            param_banks_changed(x);
        // Stops once the highest mapping index fits into the banks made so far. With a highest
        // index of 9 the first pass goes on, as 9 is not below 9, and the second ends, as 9 is
        // below 17. The second test caps the bank number however large a mapping index is.
        if (largest < first + PARAM_BANK_SLOTS || first / PARAM_BANK_SLOTS >= PARAM_BANK_MAXINDEX)
            return;
    }
}

}  // namespace

// Replaces the whole list, so a null or empty dictionary leaves it empty, and in that case no
// report is queued. It does not make the list: a hub whose list does not exist yet is left alone.
void param_banks_fromdictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!x->banks) return;
    param_banks_clear(x);
    int32_t n = 0;
    t_symbol **keys = nullptr;
    if (!d || dictionary_getkeys_ordered(d, &n, &keys) != ZOL_ERR_NONE || n == 0) {
        if (keys) dictionary_freekeys(d, n, keys);
        return;
    }
    // Entries may come in any order of index: bank 3 first makes placeholders 0 to 2, which the
    // later entries then overwrite. The key itself is not used for the place, only the "index"
    // value inside.
    for (int32_t i = 0; i < n; ++i) {
        t_object *value = nullptr;
        if (!dictionary_entryisdictionary(d, keys[i]) ||
            dictionary_getdictionary(d, keys[i], &value) != ZOL_ERR_NONE || !value)
            continue;
        auto *one = reinterpret_cast<t_dictionary *>(value);
        t_atom index, name;
        int32_t ac = 0;
        t_atom *av = nullptr;
        // All three entries must be present with the right type, else the bank is skipped and the
        // rest still load.
        if (dictionary_getatom(one, gensym("index"), &index) != ZOL_ERR_NONE ||
            atom_gettype(&index) != atomtype_long ||
            dictionary_getatom(one, gensym("name"), &name) != ZOL_ERR_NONE ||
            atom_gettype(&name) != atomtype_sym ||
            !dictionary_entryisatomarray(one, gensym("parameters")) ||
            dictionary_getatoms(one, gensym("parameters"), &ac, &av) != ZOL_ERR_NONE)
            continue;
        // A saved bank names its place: a negative index would append it instead.
        if (atom_getlong(&index) < 0) {
            object_error(&x->ob, "bad index for parameter bank");
            continue;
        }
        param_banks_add(x, &x->ob, x->banks, atom_getlong(&index), atom_getsym(&name), ac, av);
    }
    dictionary_freekeys(d, n, keys);
    param_banks_changed(x);
}

namespace {

// The list is stored in the hub before it is filled, because both ways of filling it work on
// x->banks. A saved dictionary takes precedence over the mapping, even if it holds no banks.
void param_banks_create(t_param_hub *x) noexcept
{
    x->banks = linklist_new();
    if (!x->banks) return;
    // The records are plain kernel memory blocks, not objects; this flag makes the list release
    // them as such when it deletes, clears or is freed.
    linklist_flags(x->banks, ZOL_OBJ_FLAG_MEMORY);
    if (x->saved) param_banks_fromdictionary(x, x->saved);
    else param_banks_frommapping(x);
}

}  // namespace

// Creation happens once: a list that has been emptied is still a list and is not rebuilt from the
// saved state or the mapping.
t_linklist *param_banks_get(t_param_hub *x) noexcept
{
    if (!x->banks && bank_device_hub(x)) param_banks_create(x);
    return x->banks;
}

// The placeholder mark is not written, so a gap filler comes back as an ordinary empty bank when
// the dictionary is read. If memory runs out for one bank, the dictionary holds those before it.
t_dictionary *param_banks_todictionary(t_linklist *list) noexcept
{
    t_dictionary *all = dictionary_new();
    if (!all || !list) return all;
    const t_atom_long n = linklist_getsize(list);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *b = static_cast<t_param_bank *>(linklist_getindex(list, i));
        if (!b) continue;
        t_dictionary *one = dictionary_new();
        if (!one) break;
        dictionary_appendlong(one, gensym("index"), b->index);
        dictionary_appendsym(one, gensym("name"), b->name ? b->name : bank_empty());
        t_atom slots[PARAM_BANK_SLOTS];
        for (int k = 0; k < PARAM_BANK_SLOTS; ++k)
            atom_setsym(&slots[k], b->parameters[k] ? b->parameters[k] : bank_dash());
        dictionary_appendatoms(one, gensym("parameters"), PARAM_BANK_SLOTS, slots);
        char key[32];
        // The key is the decimal index, so bank 12 is stored under "12"; the index is repeated
        // inside the entry, where param_banks_fromdictionary looks for it.
        std::snprintf(key, sizeof key, "%ld", static_cast<long>(b->index));
        dictionary_appenddictionary(all, gensym(key), reinterpret_cast<t_object *>(one));
    }
    return all;
}

// ---- the hub's messages ----

namespace {

// A negative index appends. For a hub without banks the list is null and param_banks_add answers
// -1, so no separate test is needed.
void *hub_newbank_msg(t_param_hub *x, t_object *poster, t_ptr_int index, t_symbol *name,
                      t_ptr_int count, t_atom *atoms) noexcept
{
    t_linklist *list = param_banks_get(x);
    if (param_banks_add(x, poster, list, index, name, count, atoms)) return bank_word(-1);
    param_banks_changed(x);
    return bank_word(0);
}

void *hub_editbank_msg(t_param_hub *x, t_object *poster, t_ptr_int index, t_symbol *name,
                       t_ptr_int count, t_atom *atoms) noexcept
{
    if (index < 0) return bank_word(-1);
    t_linklist *list = param_banks_get(x);
    if (!list) {
        object_post(poster, "cannot edit missing bank %d", static_cast<int>(index));
        return bank_word(-1);
    }
    if (param_banks_edit(x, poster, list, index, name, count, atoms)) return bank_word(-1);
    param_banks_changed(x);
    return bank_word(0);
}

// Answers 0 even when the bank does not exist; the miss is only posted, and no report is queued
// for it.
void *hub_deletebank_msg(t_param_hub *x, t_object *poster, t_ptr_int index) noexcept
{
    if (index < 0) return bank_word(-1);
    t_linklist *list = param_banks_get(x);
    if (!list) return bank_word(0);
    if (param_banks_delete(x, poster, list, index) == 0) param_banks_changed(x);
    return bank_word(0);
}

// The undoable edits: the open window is told row by row instead of a later full refresh.
void *hub_tx_newbank(t_param_hub *x, t_object *poster, t_ptr_int index, t_symbol *name,
                     t_ptr_int count, t_atom *atoms) noexcept
{
    t_linklist *list = param_banks_get(x);
    // The size before the change tells afterwards what happened: one more is a plain new bank, the
    // same size a placeholder filled, and a larger growth means gap fillers. Adding bank 4 to two
    // banks grows the list by 3, so the window is given the whole list.
    const t_atom_long before = list ? linklist_getsize(list) : 0;
    if (param_banks_add(x, poster, list, index, name, count, atoms)) return bank_word(-1);
    if (!param_hub_live(x->banks_window)) return bank_word(0);
    const t_atom_long grown = linklist_getsize(list) - before;
    // An appended bank is the last one, as its real index was chosen inside param_banks_add.
    const t_atom_long at = index < 0 ? linklist_getsize(list) - 1 : index;
    auto *made = static_cast<t_param_bank *>(linklist_getindex(list, at));
    if (grown == 1) bank_window_send(x, "newbank", at, made);
    else if (grown == 0) bank_window_send(x, "editbank", at, made);  // a placeholder filled
    else object_method(x->banks_window, gensym("addsomerows"), list);  // placeholders made too
    return bank_word(0);
}

void *hub_tx_editbank(t_param_hub *x, t_object *poster, t_ptr_int index, t_symbol *name,
                      t_ptr_int count, t_atom *atoms) noexcept
{
    t_linklist *list = param_banks_get(x);
    // A missing bank is refused here without a post, before param_banks_edit would write one.
    if (index < 0 || !bank_at(list, index)) return bank_word(-1);
    if (param_banks_edit(x, poster, list, index, name, count, atoms)) return bank_word(-1);
    bank_window_send(x, "editbank", index, bank_at(list, index));
    return bank_word(0);
}

void *hub_tx_deletebank(t_param_hub *x, t_object *poster, t_ptr_int index) noexcept
{
    if (index < 0) return bank_word(-1);
    t_linklist *list = param_banks_get(x);
    if (!list) return bank_word(0);
    param_banks_delete(x, poster, list, index);  // the row goes with its record
    return bank_word(0);
}

void *hub_showbankswindow(t_param_hub *x) noexcept
{
    t_linklist *list = param_banks_get(x);
    if (!list) return nullptr;
    // One window per hub: a second request brings the open one into view instead of making
    // another.
    if (param_hub_live(x->banks_window)) {
        if (auto *view = static_cast<t_object *>(object_method(x->banks_window, gensym("getpatcherview"))))
            object_method(view, gensym("vis"));
        return nullptr;
    }
    x->banks_window = nullptr;
    t_atom hub;
    atom_setobj(&hub, x);
    x->banks_window = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("param_banks_window"), 1, &hub));
    if (!x->banks_window) return nullptr;
    // Attaching lets the hub receive the window's notifications, which param_banks_notify_hub
    // handles; without it the hub would not learn that the window was closed and would keep its
    // pointer.
    object_attach_byptr_register(x, x->banks_window, gensym("nobox"));
    object_method(x->banks_window, gensym("addsomerows"), list);
    return nullptr;
}

void *hub_getbankcount(t_param_hub *x) noexcept
{
    return bank_word(static_cast<t_ptr_int>(bank_count(param_banks_get(x))));
}

// A negative index reads bank 0, as in the two getters below. A missing bank gives the empty
// symbol, so the answer is never null.
void *hub_getbankname(t_param_hub *x, t_ptr_int index) noexcept
{
    t_param_bank *b = bank_at(param_banks_get(x), std::max<t_atom_long>(0, index));
    return b && b->name ? b->name : bank_empty();
}

void *hub_getbankparamnames(t_param_hub *x, t_ptr_int index, t_ptr_int count, t_atom *out) noexcept
{
    if (!out || count <= 0) return nullptr;
    // The caller's array must hold count atoms, and all of them are set first, so a missing bank
    // or a count above eight still leaves dashes instead of unset atoms.
    for (t_ptr_int i = 0; i < count; ++i) atom_setsym(&out[i], bank_dash());
    t_param_bank *b = bank_at(param_banks_get(x), std::max<t_atom_long>(0, index));
    if (!b) return nullptr;
    for (t_ptr_int i = 0; i < std::min<t_ptr_int>(count, PARAM_BANK_SLOTS); ++i) {
        t_symbol *s = b->parameters[i];
        atom_setsym(&out[i], s && *s->s_name ? s : bank_dash());
    }
    return nullptr;
}

// Resolves the slot names to parameter indices at every call, so a parameter that has since gone
// or been renamed reads as -1, like an empty slot.
void *hub_getbankparameters(t_param_hub *x, t_ptr_int index, t_ptr_int count,
                            t_atom_long *out) noexcept
{
    if (!out || count <= 0) return nullptr;
    for (t_ptr_int i = 0; i < count; ++i) out[i] = -1;
    t_param_bank *b = bank_at(param_banks_get(x), std::max<t_atom_long>(0, index));
    if (!b) return nullptr;
    // Taken only after param_banks_get, which may build the list and then takes the same lock
    // itself.
    ParamHubLock lock(x);
    ParamCollection *c = x->state->current;
    if (!c) return nullptr;
    for (t_ptr_int i = 0; i < std::min<t_ptr_int>(count, PARAM_BANK_SLOTS); ++i) {
        t_symbol *s = b->parameters[i];
        if (!s || s == bank_dash()) continue;
        auto at = c->list.find(s);
        if (at == c->list.items.end()) continue;
        const t_param_object *p = *at;
        if (param_hub_live(p) && p->parameter_type < PARAM_TYPE_BLOB && p->parameter_index >= 0)
            out[i] = p->parameter_index;
    }
    return nullptr;
}

// Reading the state can be what first builds the list. A hub without banks gives an empty
// dictionary.
t_zol_err banks_state_get(t_param_hub *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    // Made anew for every read: the reader owns it.
    t_dictionary *d = param_banks_todictionary(param_banks_get(x));
    if (!d) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(*av, d);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err banks_state_set(t_param_hub *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj || !atom_getobj(av) ||
        object_classname(atom_getobj(av)) != gensym("dictionary"))
        return ZOL_ERR_GENERIC;
    // Makes sure that the list exists, since param_banks_fromdictionary does nothing without one;
    // what it was first filled with is then replaced.
    if (!param_banks_get(x)) return ZOL_ERR_GENERIC;
    param_banks_fromdictionary(x, static_cast<t_dictionary *>(atom_getobj(av)));
    // Needed for an empty dictionary, after which param_banks_fromdictionary returns without
    // queuing a report. When it did queue one, the pending flag makes this call do nothing.
    param_banks_changed(x);
    return ZOL_ERR_NONE;
}

}  // namespace

int32_t param_banks_notify_hub(t_param_hub *x, t_symbol *message, t_object *sender,
                               void *data) noexcept
{
    // Only the hub's own banks window is heard; 0 leaves other senders and messages to the hub.
    if (!sender || sender != x->banks_window) return 0;
    if (message == gensym("free")) {
        x->banks_window = nullptr;
        return 1;
    }
    if (message == gensym("bankschanged") && data) {
        // The window sends a whole edited record, which param_banks_store copies and validates;
        // the window is also the poster, so messages about bad slots are tied to it.
        auto *bank = static_cast<t_param_bank *>(data);
        if (param_banks_store(x, sender, param_banks_get(x), bank) == 0) param_banks_changed(x);
        return 1;
    }
    return 0;
}

void param_banks_free(t_param_hub *x) noexcept
{
    if (t_object *w = x->banks_window) {
        // The pointer is cleared before the window is freed, so a "free" notification arriving
        // meanwhile no longer matches and is ignored. The window goes before the list because its
        // rows show the list's records.
        x->banks_window = nullptr;
        if (param_hub_live(w)) {
            object_detach_byptr(x, w);
            object_free(w);
        }
    }
    if (x->banks) object_free(x->banks);
    x->banks = nullptr;
}

void param_banks_addmethods(t_class *c) noexcept
{
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(hub_newbank_msg), "newbank"},
        {as_method(hub_editbank_msg), "editbank"},
        {as_method(hub_deletebank_msg), "deletebank"},
        {as_method(hub_showbankswindow), "showbankswindow"},
        {as_method(hub_getbankcount), "getbankcount"},
        {as_method(hub_getbankname), "getbankname"},
        {as_method(hub_getbankparamnames), "getbankparamnames"},
        {as_method(hub_getbankparameters), "getbankparameters"},
        {as_method(hub_tx_newbank), "parameterbanks_newbank"},
        {as_method(hub_tx_editbank), "parameterbanks_editbank"},
        {as_method(hub_tx_deletebank), "parameterbanks_deletebank"},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.fn, m.name);
    // The whole bank list is exposed as one object-valued attribute, read and replaced as a
    // dictionary through the two accessors, and kept out of the inspector by the "invisible" mark.
    class_addattr(c, attribute_new("parameterbanks_state", gensym("object"), 0,
                                   as_method(banks_state_get), as_method(banks_state_set)));
    class_attr_addattr_parse(c, "parameterbanks_state", "invisible", gensym("long"), 0, "1");
}
