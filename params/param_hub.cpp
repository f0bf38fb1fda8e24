// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub: the registry of the parameter records of its holder patcher's hierarchy.
   Records register themselves in the holder's name table; the hub hears each entry come and go,
   keeps the records in hub order (order, then long name byte by byte), and at "gather" builds
   the other collection from the name table, which "swap" makes current and indexes for the
   host. Its banks are in banks/; the restore cycle is in param_hub_restore.cpp, the
   patcher file's "parameters" entry in param_hub_persist.cpp. Main
   thread, except the host side's calls (param_hub_host.cpp). */
#include "params/param_hub_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "params/banks/param_banks_internal.h"
#include "params/param_hub_record.h"
#include "params/mapping/parameter_map_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sysmem.h"

// Null answers false before the check is asked. The hub stores bare pointers to records, remotes,
// tables and devices that it does not own, so its methods ask here before they read or message one
// that may have been freed in the meantime.
bool param_hub_live(const void *x) noexcept
{
    return x && liveobject_check(x);
}

// ---- the list in hub order ----

namespace {

// Order decides first and the name only breaks ties: order 0 "zeta" comes before order 1 "alpha",
// and two records of order 0 go by strcmp of their long names. The key sort in ParamList::sort
// must follow the same rule, since this one is its fallback.
bool param_compare_order(const t_param_object *a, const t_param_object *b)
{
    if (a->parameter_order != b->parameter_order) return a->parameter_order < b->parameter_order;
    return std::strcmp(a->parameter_longname->s_name, b->parameter_longname->s_name) < 0;
}

}  // namespace

ParamList::Items::iterator ParamList::find(t_symbol *name)
{
    // A record whose long name has changed stays keyed under the old name until rename runs, so a
    // hit counts only if the record still bears the name asked for. Names are compared as symbol
    // pointers. The result for a miss is items.end(), which callers must test before
    // dereferencing.
    auto found = byname.find(name);
    if (found != byname.end() && (*found->second)->parameter_longname == name)
        return found->second;
    return items.end();
}

// Before the first record whose order is not less than its own, as a walk of the list would.
void ParamList::insert_ordered(t_param_object *record)
{
    // A record may stand in one node only, so an earlier node goes first, with its index entries.
    erase(record);
    Items::iterator at = items.end();
    if (ordered) {
        // With orders 0, 0, 2, 5 in the list, a new record of order 2 lands before the present 2,
        // one of order 3 before the 5, and one of order 9 at the end. The name plays no part here;
        // the next sort settles equal orders by name.
        auto first = firstoforder.lower_bound(record->parameter_order);
        if (first != firstoforder.end()) at = first->second;
    } else {
        // An unsorted list keeps no firstoforder entries, so the place is found by walking from
        // the front.
        at = std::find_if(items.begin(), items.end(), [record](t_param_object *p) {
            return p->parameter_order >= record->parameter_order;
        });
    }
    auto made = items.insert(at, record);
    byname[record->parameter_longname] = made;
    keyed[record] = record->parameter_longname;
    byrecord[record] = made;
    // The record was put in front of its equals, so it is now the first node of its order and
    // takes over that entry.
    if (ordered) firstoforder[record->parameter_order] = made;
}

// The node keeps its place; the record leaves any other node it had.
void ParamList::replace(Items::iterator at, t_param_object *record)
{
    // The caller found this node by the record's long name, so writing byname below overwrites the
    // old record's entry. The old record's other two entries are keyed by its pointer and must be
    // erased by hand before the node is reassigned.
    if (*at == record) return;
    auto elsewhere = byrecord.find(record);
    if (elsewhere != byrecord.end()) erase(elsewhere->second);
    byrecord.erase(*at);
    keyed.erase(*at);
    *at = record;
    byname[record->parameter_longname] = at;
    keyed[record] = record->parameter_longname;
    byrecord[record] = at;
    if (ordered) reindex();  // the order of the node may have changed
}

// Sorted as keys side by side, then written back into the nodes: the list's own sort chases
// every record and name through memory at each comparison.
void ParamList::sort()
{
    struct Key {
        int32_t order;
        const char *name;
        t_param_object *record;
    };
    // The reserve is the one allocation for the keys: once it has succeeded, the push_back calls
    // below stay within capacity. If it throws, the list's own sort takes over, which relinks
    // nodes and needs no buffer.
    std::vector<Key> keys;
    try {
        keys.reserve(items.size());
    } catch (const std::bad_alloc &) {
        items.sort(param_compare_order);
        ordered = true;
        reindex();
        return;
    }
    for (t_param_object *p : items)
        keys.push_back({p->parameter_order, p->parameter_longname->s_name, p});
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.order != b.order) return a.order < b.order;
        return std::strcmp(a.name, b.name) < 0;
    });
    auto key = keys.begin();
    // The nodes stay where they are and only the pointers in them change, so the iterators held by
    // the lookup tables now lead to the wrong records. The reindex below is what makes them valid
    // again.
    for (t_param_object *&p : items) p = (key++)->record;
    ordered = true;
    reindex();
}

// Rebuilds the lookup tables from the items alone, so a caller may edit items directly and then
// call this. It depends on "ordered" being set correctly beforehand: firstoforder is filled only
// for a sorted list and is otherwise left empty, which sends insert_ordered to its walk.
void ParamList::reindex()
{
    byname.clear();
    byrecord.clear();
    keyed.clear();
    firstoforder.clear();
    byname.reserve(items.size());
    byrecord.reserve(items.size());
    // The loop has no step of its own, because erasing a duplicate already yields the next node
    // and a second step would skip one.
    for (auto it = items.begin(); it != items.end();) {
        if (byrecord.count(*it)) {  // listed twice (a table rebuilt by hand): once is kept
            it = items.erase(it);
            continue;
        }
        byname[(*it)->parameter_longname] = it;
        keyed[*it] = (*it)->parameter_longname;
        byrecord[*it] = it;
        // emplace leaves an existing key alone, so in a sorted list the first node of each order
        // is the one kept, as insert_ordered and erase expect.
        if (ordered) firstoforder.emplace((*it)->parameter_order, it);
        ++it;
    }
}

// A rename moves one entry: the old name is the one the record was keyed by.
void ParamList::rename(t_param_object *record)
{
    auto node = byrecord.find(record);
    if (node == byrecord.end()) return;
    // keyed remembers the name under which the record was last filed; the record itself already
    // carries the new one. The old name is dropped only while it still leads to this node, since
    // another record may have taken that name in between, and its entry must survive.
    auto key = keyed.find(record);
    if (key != keyed.end()) {
        if (key->second == record->parameter_longname) return;
        auto named = byname.find(key->second);
        if (named != byname.end() && named->second == node->second) byname.erase(named);
    }
    byname[record->parameter_longname] = node->second;
    keyed[record] = record->parameter_longname;
}

// The node is looked up by the name it was filed under, not the record's present name, so a record
// renamed but not yet re-keyed leaves no stale entry. The record is read here, so its memory must
// still be valid, and the node itself goes last because the steps before it use its neighbour.
void ParamList::erase(Items::iterator at)
{
    t_param_object *p = *at;
    auto key = keyed.find(p);
    auto named = byname.find(key != keyed.end() ? key->second : p->parameter_longname);
    if (named != byname.end() && named->second == at) byname.erase(named);
    if (key != keyed.end()) keyed.erase(key);
    byrecord.erase(p);
    if (ordered) {
        // When the node leads its order, the next node inherits the entry if it has the same
        // order. With orders 1, 1, 3, erasing the first node moves the entry for 1 to the second;
        // erasing that one too removes the entry.
        auto first = firstoforder.find(p->parameter_order);
        if (first != firstoforder.end() && first->second == at) {
            auto next = std::next(at);
            if (next != items.end() && (*next)->parameter_order == p->parameter_order)
                first->second = next;
            else
                firstoforder.erase(first);
        }
    }
    items.erase(at);
}

// A record that is not listed is ignored, so callers may use this on both collections without
// asking first.
void ParamList::erase(t_param_object *record)
{
    auto found = byrecord.find(record);
    if (found != byrecord.end()) erase(found->second);
}

// An empty list counts as sorted, so the inserts that follow can use the order index at once.
void ParamList::clear()
{
    items.clear();
    byname.clear();
    byrecord.clear();
    keyed.clear();
    firstoforder.clear();
    ordered = true;
}

namespace {

// Null until hub_class_make has registered the class, and thereafter the sign that it need not be
// made again.
t_class *hub_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// ---- the holder's tables ----

t_symbol *table_name(t_object *holder)
{
    // The name is built from the holder's address, so the same holder always yields the same
    // symbol. That symbol also carries the reverse table in its s_thing, and since an address can
    // be used again by a later object, param_hub_unregistertable must clear it.
    char text[256];
    std::snprintf(text, sizeof text, "__parameter_%p", static_cast<void *>(holder));
    return gensym(text);
}

// A holder may hold thousands of parameters: chains stay short.
constexpr int32_t table_slots = 2039;

// The quotation marks are part of the symbol's text; a lookup without them would search another
// name space.
t_symbol *table_space()
{
    return gensym("\"parameter\"");
}

// Found once and kept: the table is looked up for every record of a gather.
t_hashtab *name_table(t_param_hub *x)
{
    // The kept pointer is tested on each call, so a table freed elsewhere is looked up anew rather
    // than used. Without a holder there is no name to look under and the answer is null, which
    // callers must handle.
    if (!x->holder) return nullptr;
    if (x->names && param_hub_live(x->names)) return x->names;
    auto *t = static_cast<t_hashtab *>(object_findregistered(table_space(), table_name(x->holder)));
    x->names = param_hub_live(t) ? t : nullptr;
    return x->names;
}

// The reverse table is not registered under a name; the s_thing of the name table's symbol is the
// one way this code reaches it.
t_hashtab *reverse_table_of(t_object *holder)
{
    auto *t = reinterpret_cast<t_hashtab *>(table_name(holder)->s_thing);
    return param_hub_live(t) ? t : nullptr;
}

// Each table is made only when it is absent, so a repeated call changes nothing. param_hub_get
// runs this before hub_new, because the new hub attaches to the name table while it is being made
// and would otherwise not hear entries come and go.
void make_tables(t_object *holder)
{
    t_symbol *name = table_name(holder);
    if (!object_findregistered(table_space(), name)) {
        t_hashtab *names = hashtab_new(table_slots);
        if (!names) return;
        hashtab_flags(names, ZOL_OBJ_FLAG_REF);  // records belong to their objects
        object_register(table_space(), name, names);
        object_obex_storeflags(holder, gensym("_parameter_hash"),
                               reinterpret_cast<t_object *>(names), ZOL_OBJ_FLAG_REF);
    }
    if (!reverse_table_of(holder)) {
        t_hashtab *reverse = hashtab_new(table_slots);
        if (!reverse) return;
        hashtab_flags(reverse, ZOL_OBJ_FLAG_REF);
        name->s_thing = reinterpret_cast<t_object *>(reverse);
    }
}

// Needs the holder, from which the name is derived, so it must run before x->holder is cleared.
// The kept pointer and the holder's reference are dropped first, then the hub stops listening, and
// the table goes last. A second call finds no table and returns.
void param_hub_unregistertable(t_param_hub *x)
{
    if (!x->holder) return;
    t_symbol *name = table_name(x->holder);
    t_hashtab *names = name_table(x);
    if (!names) return;
    x->names = nullptr;
    object_obex_storeflags(x->holder, gensym("_parameter_hash"), nullptr, ZOL_OBJ_FLAG_REF);
    object_detach_byptr(x, names);
    object_unregister(names);
    if (t_hashtab *reverse = reverse_table_of(x->holder)) hashtab_chuck(reverse);
    name->s_thing = nullptr;
    hashtab_chuck(names);
}

// ---- attaching to records ----

void attach_record(t_param_hub *x, t_param_object *record)
{
    // "attached" is the hub's own account of the records it listens to. It prevents a second
    // attachment to the same record, and an entry is made only when attaching succeeded, so that
    // each entry stands for one detach still owed.
    auto &attached = x->state->attached;
    if (attached.count(record)) return;
    if (object_attach_byptr(x, record) == ZOL_ERR_NONE) attached.emplace(record, 1);
}

// Only records that are still live objects are told anything.
bool detach_record(t_param_hub *x, t_param_object *record)
{
    // The entry is removed whether or not the record still lives, so no dead pointer stays in the
    // map. The result tells whether the hub had been listening, which removed() uses to decide if
    // there is anything to announce.
    auto &attached = x->state->attached;
    auto found = attached.find(record);
    if (found == attached.end()) return false;
    attached.erase(found);
    if (param_hub_live(record)) object_detach_byptr(x, record);
    return true;
}

void forget_focus(t_param_hub *x, t_param_object *record)
{
    if (x->focused == record) x->focused = nullptr;
}

// A departing record can be reported twice, once by its table entry and once by its own "free".
// The first report detaches it and the second then stops here, so listeners get one "param_remove"
// for it.
void removed(t_param_hub *x, t_param_object *record)
{
    if (!detach_record(x, record)) return;
    forget_focus(x, record);
    object_notify(x, sym("param_remove"), record);
}

// Relies on the order of the type constants: every type below PARAM_TYPE_BLOB counts as numeric.
bool numeric(const t_param_object *p)
{
    return p->parameter_type < PARAM_TYPE_BLOB;
}

// Gather counts with this test and swap hands out indices with it. Both must use the same one, or
// the counted length would not fit the records that fill the array.
bool automatable(const t_param_object *p)
{
    return p->owner && numeric(p) && p->parameter_bogus == 0 && p->parameter_invisible == 0;
}

// ---- adding and removing ----

ParamCollection &other_collection(t_param_hub *x)
{
    // The two collections take turns. Before anything is current the answer is "a", so a first
    // gather builds there; afterwards it is always the one not in use.
    return x->state->current == &x->state->a ? x->state->b : x->state->a;
}

void param_hub_add_parameter(t_param_hub *x, t_param_object *record)
{
    ParamHubLock lock(x);
    ParamHubState &s = *x->state;
    // Records can arrive before the first gather, and they need a current list to enter.
    if (!s.current) s.current = &s.a;
    ParamCollection &c = *s.current;
    c.has_list = true;
    auto found = c.list.find(record->parameter_longname);
    if (found == c.list.items.end()) {
        c.list.insert_ordered(record);
        attach_record(x, record);
        return;
    }
    // A name already taken by the same record needs only the attachment. For a different record
    // the error is merely posted and the replacement goes ahead.
    t_param_object *old = *found;
    if (old->parameter_bogus == 0 || old->parameter_bogus == 1) {
        if (old == record) {
            attach_record(x, record);
            return;
        }
        error("attempting to replace a non-bogus object in param_hub_add_parameter!");
    }
    c.list.replace(found, record);
    // The newcomer inherits the host index, so the indices of the other parameters do not move: if
    // the old record sat in slot 3, slot 3 now holds the new one. The slot is compared with the
    // old pointer first, because an index alone does not prove that the record is in this array.
    const int32_t slot = old->parameter_index;
    if (slot >= 0 && static_cast<size_t>(slot) < c.automation.size() && c.automation[slot] == old) {
        c.automation[slot] = record;
        record->parameter_index = slot;
    }
    attach_record(x, record);
}

// The live test must come first, since asking for the class name reads the object.
bool is_record(t_object *value)
{
    static t_symbol *const record_class = gensym("param_object");
    return param_hub_live(value) && object_classname(value) == record_class;
}

// Null covers a missing table, an unknown key and a value that is not a live parameter record, so
// a notice about any other entry is ignored.
t_param_object *entry_record(t_param_hub *x, t_symbol *key)
{
    t_object *value = nullptr;
    t_hashtab *names = name_table(x);
    if (!names || hashtab_lookup(names, key, &value) != ZOL_ERR_NONE) return nullptr;
    return is_record(value) ? reinterpret_cast<t_param_object *>(value) : nullptr;
}

// The entry is gone from the table: its record is found by name in the current list.
t_param_object *listed_record(t_param_hub *x, t_symbol *key)
{
    ParamCollection *c = x->state->current;
    if (!c) return nullptr;
    auto found = c->list.find(key);
    return found == c->list.items.end() ? nullptr : *found;
}

// ---- gather and swap ----

void *collect_record(t_hashtab_entry *entry, std::vector<t_param_object *> *records) noexcept
{
    if (entry && is_record(entry->value))
        records->push_back(reinterpret_cast<t_param_object *>(entry->value));
    return nullptr;
}

// The live records of the name table, visited in place (no key copies, no look-ups).
std::vector<t_param_object *> table_records(t_param_hub *x)
{
    std::vector<t_param_object *> records;
    t_hashtab *names = name_table(x);
    if (!names) return records;
    // Room for every entry is taken before the visit. The callback is noexcept, so an allocation
    // that failed inside it would end the program; here the exception can still reach the caller.
    records.reserve(static_cast<size_t>(hashtab_getsize(names)));
    hashtab_funall(names, as_method(collect_record), &records);
    return records;
}

// Takes records whose parameter_bogus is 2 or 3 out of the current collection and the name table.
// Automation slots are emptied rather than removed, which leaves the other indices as they are.
// The loop runs over a copied vector, so the table may change under it.
void param_hub_purgebogus(t_param_hub *x)
{
    t_hashtab *names = name_table(x);
    ParamCollection *c = x->state->current;
    for (t_param_object *p : table_records(x)) {
        if (p->parameter_bogus != 2 && p->parameter_bogus != 3) continue;
        if (c) {
            c->list.erase(p);
            const int32_t slot = p->parameter_index;
            if (slot >= 0 && static_cast<size_t>(slot) < c->automation.size() &&
                c->automation[slot] == p)
                c->automation[slot] = nullptr;
        }
        // Detaching comes before the key is chucked: should the table then announce the lost
        // entry, removed() finds no attachment and sends no "param_remove".
        detach_record(x, p);
        hashtab_chuckkey(names, p->parameter_longname);
    }
    if (c) c->list.reindex();
}

// True only when the owner's patcher is the holder itself; an object in a patcher further down the
// hierarchy answers false.
bool param_hub_isinowner(t_param_hub *x, t_param_object *p)
{
    t_object *patcher = nullptr;
    return p->owner && object_obex_lookup(p->owner, sym("#P"), &patcher) == ZOL_ERR_NONE &&
           patcher == x->holder;
}

// A capacity of 0 is valid and gives a buffer without slots. If the slots cannot be had, the
// header is freed as well, so the caller receives either a whole buffer or null.
t_param_changebuffer *buffer_new(size_t capacity)
{
    auto *b =
        reinterpret_cast<t_param_changebuffer *>(sysmem_newptrclear(sizeof(t_param_changebuffer)));
    if (!b) return nullptr;
    b->capacity = static_cast<int32_t>(capacity);
    b->slots = capacity ? reinterpret_cast<ParamChangeSlot *>(
                              sysmem_newptrclear(capacity * sizeof(ParamChangeSlot)))
                        : nullptr;
    if (capacity && !b->slots) {
        sysmem_freeptr(b);
        return nullptr;
    }
    return b;
}

void buffer_free(t_param_changebuffer *b)
{
    if (!b) return;
    if (b->slots) sysmem_freeptr(b->slots);
    sysmem_freeptr(b);
}

// The records' list positions are the slots they mark: host threads mark while the main
// thread gathers, so positions and buffers change in one hold of the lock.
void install_buffers(t_param_hub *x, const ParamList &list)
{
    // Both buffers are made before the lock is taken. If either fails, the old pair and the old
    // list positions stay in force together, so a position still matches the buffer it indexes.
    const size_t capacity = list.items.size();
    t_param_changebuffer *one = buffer_new(capacity), *two = buffer_new(capacity);
    if (!one || !two) {
        buffer_free(one);
        buffer_free(two);
        return;
    }
    t_param_changebuffer *old_one, *old_two;
    {
        ParamHubLock lock(x);
        int32_t position = 0;
        // The first record gets position 0, the next 1, and so on. The new capacity equals the
        // length of the list, so each position is a valid slot in both buffers.
        for (t_param_object *p : list.items) p->list_position = position++;
        old_one = x->buffer_one;
        old_two = x->buffer_two;
        x->buffer_one = one;
        x->buffer_two = two;
        x->filling = one;
    }
    // Freed after the swap, when no field of the hub points to them any longer.
    buffer_free(old_one);
    buffer_free(old_two);
}

// The remotes of the holder's "_remote_hash", ordered by their "lastindex".
void param_hub_gatherremotes(t_param_hub *x, ParamCollection &built, t_ptr_int flag)
{
    built.remotes.clear();
    std::vector<t_object *> found;
    t_object *table = nullptr;
    if (x->holder &&
        object_obex_lookup(x->holder, sym("_remote_hash"), &table) == ZOL_ERR_NONE &&
        param_hub_live(table)) {
        auto *remotes = reinterpret_cast<t_hashtab *>(table);
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        // The key array is handed over by the table and freed here, even when none of its remotes
        // is live.
        if (hashtab_getkeys(remotes, &count, &keys) == ZOL_ERR_NONE) {
            for (t_atom_long i = 0; i < count; ++i) {
                t_object *r = nullptr;
                if (hashtab_lookup(remotes, keys[i], &r) == ZOL_ERR_NONE && param_hub_live(r))
                    found.push_back(r);
            }
            if (keys) sysmem_freeptr(keys);
        }
    }
    ParamCollection *c = x->state->current;
    auto patcher_of = [](t_object *r) {
        t_object *p = nullptr;
        object_obex_lookup(r, gensym("#P"), &p);
        return p;
    };
    // With flag set, remotes in the holder's own patcher come from the current collection and only
    // those of other patchers from the table. If R1 is current, and the table holds R1 and R2 in
    // the holder and R3 further down, the result is R1 and R3; R2 waits for a gather without the
    // flag.
    if (flag && c && c->remote_count >= 0) {
        for (t_object *r : c->remotes)
            if (param_hub_live(r) && patcher_of(r) == x->holder) built.remotes.push_back(r);
        for (t_object *r : found)
            if (patcher_of(r) != x->holder) built.remotes.push_back(r);
    } else {
        built.remotes = found;
    }
    // Stable, so remotes with equal "lastindex" keep the order in which they were collected.
    std::stable_sort(built.remotes.begin(), built.remotes.end(), [](t_object *a, t_object *b) {
        return object_attr_getlong(a, gensym("lastindex")) <
               object_attr_getlong(b, gensym("lastindex"));
    });
    built.remote_count = static_cast<int32_t>(built.remotes.size());
}

// Follows the list, so it must run after the sort; a file reference's index is its place among the
// file records in hub order.
void param_hub_gatherfilerefs(ParamCollection &built)
{
    built.filerefs.clear();
    built.fileref_table.clear();
    for (t_param_object *p : built.list.items)
        if (p->parameter_type == PARAM_TYPE_FILE && p->parameter_bogus == 0) {
            built.fileref_table[p->parameter_longname] = p;
            built.filerefs.push_back(p);
        }
    built.fileref_count = static_cast<int32_t>(built.filerefs.size());
}

void param_collection_clear(ParamCollection &c)
{
    // The records belong to their objects: the list is dropped, never freed, whoever asks.
    c.list.clear();
    c.has_list = false;
    c.automation.clear();
    // A count of -1 means not gathered yet, while 0 means gathered and found empty. The count
    // getters test for the negative value and then gather by themselves.
    c.automation_count = -1;
    c.remotes.clear();
    c.remote_count = -1;
    c.filerefs.clear();
    c.fileref_table.clear();
    c.fileref_count = -1;
    c.attached = false;
}

void param_collection_detach(t_param_hub *x, ParamCollection &c)
{
    // Walks the list to know whom to leave, so it has to run before param_collection_clear empties
    // it.
    for (t_param_object *p : c.list.items) detach_record(x, p);
    for (t_object *r : c.remotes)
        if (param_hub_live(r)) object_detach_byptr(x, r);
    c.attached = false;
}

void detach_leaving(t_param_hub *x, ParamCollection &c, ParamCollection &next)
{
    // Looks records up in next.list.byrecord, so the next list must have been indexed. A record
    // present in both collections keeps its attachment, and no notice about it is lost during the
    // change.
    for (t_param_object *p : c.list.items)
        if (!next.list.byrecord.count(p)) detach_record(x, p);
    for (t_object *r : c.remotes)  // few: attached again below with their new index
        if (param_hub_live(r)) object_detach_byptr(x, r);
    c.attached = false;
}

void param_collection_attach(t_param_hub *x, ParamCollection &c)
{
    for (t_param_object *p : c.list.items) attach_record(x, p);
    // Each remote is told its place in the list. A dead one is skipped but still takes up its
    // number, so the index sent always equals the position that hub_getremoteindex reports.
    for (size_t i = 0; i < c.remotes.size(); ++i) {
        t_object *r = c.remotes[i];
        if (!param_hub_live(r)) continue;
        object_attach_byptr(x, r);
        object_method(r, gensym("index"), param_hub_word(static_cast<t_ptr_int>(i)));
    }
    c.attached = true;
}

}  // namespace

void *param_hub_gather(t_param_hub *x, t_ptr_int flag) noexcept
{
    // Bogus records and placeholders go before the table is read, otherwise they would be listed
    // again. Everything else is built in the collection not in use, so readers keep the current
    // one until param_hub_swap.
    param_hub_purgebogus(x);
    param_hub_freeplaceholders(x);
    ParamCollection &built = other_collection(x);
    {
        ParamHubLock lock(x);
        param_collection_clear(built);
    }
    built.has_list = true;
    // The items are appended raw; the sort that follows puts them in order and builds the lookup
    // tables.
    for (t_param_object *p : table_records(x)) built.list.items.push_back(p);
    built.list.sort();
    int32_t count = 0;
    for (t_param_object *p : built.list.items) {
        if (!automatable(p)) continue;
        // With flag set, a record without a host index counts only if its owner is in the holder's
        // own patcher. With ten automatable records, two of them at index -1 in subpatchers, the
        // count is 8, and swap then makes an array of 8.
        if (flag && p->parameter_index == -1 && !param_hub_isinowner(x, p)) continue;
        ++count;
    }
    built.automation_count = count;
    // Positions are taken from the list as it stands, so this must follow the sort.
    install_buffers(x, built.list);
    param_hub_gatherremotes(x, built, flag);
    param_hub_gatherfilerefs(built);
    return nullptr;
}

void *param_hub_swap(t_param_hub *x) noexcept
{
    ParamHubState &s = *x->state;
    ParamCollection &built = other_collection(x);
    // Host threads read the automation array: it changes hands under the lock.
    ParamHubLock lock(x);
    const size_t listed = built.list.items.size();
    // Time may pass between gather and swap, and a record can be freed meanwhile. Dead ones leave
    // the list before any of them is read below, and the lookup tables are rebuilt only if
    // something went.
    built.list.items.remove_if([](t_param_object *p) { return !param_hub_live(p); });
    if (built.list.items.size() != listed) built.list.reindex();
    if (built.automation_count > 0) {
        built.automation.assign(static_cast<size_t>(built.automation_count), nullptr);
        size_t next = 0;
        // Indices run without gaps over the automatable records in list order. For an automatable
        // P, a blob Q and an automatable R with a count of 2, P gets 0, Q gets -1 and R gets 1.
        // The walk ends once the array is full.
        for (t_param_object *p : built.list.items) {
            if (next == built.automation.size()) break;
            if (automatable(p)) {
                p->parameter_index = static_cast<int32_t>(next);
                built.automation[next++] = p;
            } else {
                p->parameter_index = -1;
            }
        }
        // Records freed since the gather leave no empty slots behind.
        built.automation.resize(next);
        built.automation_count = static_cast<int32_t>(next);
    } else if (built.automation_count < 0) {
        built.automation_count = 0;
    }
    // Records in both collections stay attached: only those that leave are detached.
    if (s.current) detach_leaving(x, *s.current, built);
    ParamCollection *old = s.current;
    s.current = &built;
    param_collection_attach(x, built);
    if (old) param_collection_clear(*old);
    // The refresh is put on the queue rather than run here, where the lock is still held.
    if (x->plug_device && x->refresh_qelem) qelem_set(x->refresh_qelem);
    return nullptr;
}

t_param_object *param_hub_slot(t_param_hub *x, t_atom_long index) noexcept
{
    // The index is tested against both the count and the array's real size. Null also stands for a
    // slot whose record was freed or purged since the last swap, so a valid index does not
    // guarantee a record.
    ParamCollection *c = x->state->current;
    if (!c || index < 0 || index >= c->automation_count ||
        static_cast<size_t>(index) >= c->automation.size())
        return nullptr;
    t_param_object *p = c->automation[static_cast<size_t>(index)];
    return param_hub_live(p) ? p : nullptr;
}

namespace {

// ---- messages of the registry ----

void *hub_gather(t_param_hub *x, t_ptr_int flag) noexcept
{
    return param_hub_gather(x, flag);
}

void *hub_swap(t_param_hub *x) noexcept
{
    return param_hub_swap(x);
}

void *hub_substitute(t_param_hub *x, t_param_object *old, t_param_object *made) noexcept
{
    ParamCollection *c = x->state->current;
    if (!c || !c->has_list || !made) return nullptr;
    ParamHubLock lock(x);
    // The list is refilled in table order, which is not hub order. "ordered" must be cleared
    // before the reindex, or firstoforder would be filled from unsorted nodes and later inserts
    // would land in the wrong place.
    c->list.items.clear();
    for (t_param_object *p : table_records(x)) c->list.items.push_back(p);
    c->list.ordered = false;
    c->list.reindex();
    // The new record takes the old one's slot, and its index is the distance of that slot from the
    // start of the array, so the host sees the same numbering.
    for (auto &slot : c->automation)
        if (slot == old) {
            slot = made;
            made->parameter_index = static_cast<int32_t>(&slot - c->automation.data());
        }
    return nullptr;
}

void *hub_has_gathered(t_param_hub *x) noexcept
{
    // The count is -1 after a clear, and a swap makes it 0 or more.
    ParamCollection *c = x->state->current;
    return param_hub_word(c && c->automation_count >= 0 ? 1 : 0);
}

void *hub_getowner(t_param_hub *x) noexcept
{
    return x->holder;
}

void *hub_getscheduler(t_param_hub *x) noexcept
{
    return x->holder ? scheduler_fromobject(x->holder) : nullptr;
}

void *hub_getnamedparameter(t_param_hub *x, t_symbol *name, t_param_object **out) noexcept
{
    if (!out) return param_hub_word(-1);
    *out = nullptr;
    // Searches the automation array alone, so a blob, file or invisible record is not found by
    // name. The return value is 0 whether or not there was a match; the caller must look at *out.
    ParamCollection *c = x->state->current;
    if (!c || !name) return param_hub_word(-1);
    for (t_param_object *p : c->automation)
        if (param_hub_live(p) && p->parameter_longname == name) {
            *out = p;
            break;
        }
    return nullptr;
}

// The records of the current list that are numeric and live, in list order.
template <typename Fn> void each_api_record(t_param_hub *x, Fn &&fn)
{
    // The callback returns true to go on and false to stop. Bogus records are passed over as well,
    // so the api_ messages agree on which parameters exist.
    ParamCollection *c = x->state->current;
    if (!c) return;
    for (t_param_object *p : c->list.items)
        if (param_hub_live(p) && numeric(p) && p->parameter_bogus == 0 && !fn(p)) return;
}

t_param_object *api_record(t_param_hub *x, t_symbol *name)
{
    t_param_object *found = nullptr;
    if (!name) return nullptr;
    each_api_record(x, [&](t_param_object *p) {
        if (p->parameter_longname != name) return true;
        found = p;
        return false;
    });
    return found;
}

void *hub_api_getparamcount(t_param_hub *x) noexcept
{
    t_ptr_int n = 0;
    each_api_record(x, [&](t_param_object *) { return ++n, true; });
    return param_hub_word(n);
}

void *hub_api_getparamnames(t_param_hub *x) noexcept
{
    std::vector<t_atom> names;
    each_api_record(x, [&](t_param_object *p) {
        t_atom a;
        atom_setsym(&a, p->parameter_longname);
        names.push_back(a);
        return true;
    });
    return atomarray_new(static_cast<t_atom_long>(names.size()), names.data());
}

void *hub_api_verify_paramname(t_param_hub *x, t_symbol *name) noexcept
{
    return param_hub_word(api_record(x, name) ? 1 : 0);
}

void *hub_api_box_fromparamname(t_param_hub *x, t_symbol *name) noexcept
{
    // The box around the owner is preferred; an owner without one is returned itself.
    t_param_object *p = api_record(x, name);
    if (!p || !p->owner) return nullptr;
    t_object *box = nullptr;
    if (object_obex_lookup(p->owner, sym("#B"), &box) == ZOL_ERR_NONE && box) return box;
    return p->owner;
}

void *hub_api_getinfo(t_param_hub *x, t_symbol *name, t_param_info *info) noexcept
{
    // Returns 0 with info filled, or -1 with info untouched when the name is not among the API
    // records.
    t_param_object *p = api_record(x, name);
    if (!p || !info) return param_hub_word(-1);
    info->object = p->owner;
    info->longname = p->parameter_longname;
    info->shortname = p->parameter_shortname;
    info->type = p->parameter_type;
    info->min = param_object_low(p);
    info->max = param_object_high(p);
    return nullptr;
}

void *hub_getremotecount(t_param_hub *x, t_atom_long *out) noexcept
{
    ParamCollection *c = x->state->current;
    // Asking for the count may itself gather and swap, which replaces the current collection and
    // gives out the host indices anew. The pointer c must therefore be read again afterwards.
    if (!c || c->remote_count < 0) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
        c = x->state->current;
    }
    if (out) *out = c && c->remote_count > 0 ? c->remote_count : 0;
    return nullptr;
}

void *hub_getremoteindex(t_param_hub *x, t_symbol *path, t_atom_long *out) noexcept
{
    if (!out) return param_hub_word(-1);
    *out = -1;
    ParamCollection *c = x->state->current;
    if (!c || !path || !x->holder || !jpatcher_is(x->holder)) return nullptr;
    // The path leads to a box, but the remotes are kept as the objects inside, so the box is
    // exchanged for its object when it has one. A path that leads nowhere, or to something that is
    // not a remote, leaves -1 in *out.
    t_object *box = jpatcher_resolvebox_boxpath(x->holder, path);
    if (!box) return nullptr;
    t_object *object = jbox_get_object(box);
    if (!object) object = box;
    for (size_t i = 0; i < c->remotes.size(); ++i)
        if (c->remotes[i] == object) *out = static_cast<t_atom_long>(i);
    return nullptr;
}

void *hub_resendremotes(t_param_hub *x) noexcept
{
    if (ParamCollection *c = x->state->current)
        for (t_object *r : c->remotes)
            if (param_hub_live(r)) object_method(r, sym("relink"));
    return nullptr;
}

void *hub_getfilerefcount(t_param_hub *x, t_atom_long *out) noexcept
{
    ParamCollection *c = x->state->current;
    // As with the remotes, a collection that was not gathered is built on the spot, and c is read
    // again after the swap.
    if (!c || c->fileref_count < 0) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
        c = x->state->current;
    }
    if (out) *out = c && c->fileref_count > 0 ? c->fileref_count : 0;
    return nullptr;
}

void *hub_getfilerefname(t_param_hub *x, t_atom_long index, const char **out) noexcept
{
    if (!out) return param_hub_word(-1);
    *out = "";
    ParamCollection *c = x->state->current;
    if (!c || index < 0 || index >= static_cast<t_atom_long>(c->filerefs.size()))
        return nullptr;
    t_param_object *p = c->filerefs[static_cast<size_t>(index)];
    // The text belongs to the name's symbol, so the caller must not free it. An index out of range
    // or a dead record leaves the empty string.
    if (param_hub_live(p)) *out = p->parameter_longname->s_name;
    return nullptr;
}

void param_hub_clearfocus(t_param_hub *x)
{
    if (param_hub_live(x->focused) && x->focused->parameter_focus)
        x->focused->parameter_focus = 0;
    x->focused = nullptr;
}

void *hub_wantsfocus(t_param_hub *x, t_param_object *record) noexcept
{
    // The previous holder of the focus gives it up first, so the hub has at most one focused
    // record. A null or dead record thus simply clears the focus.
    param_hub_clearfocus(x);
    if (!param_hub_live(record)) return nullptr;
    record->parameter_focus = 1;
    x->focused = record;
    if (param_hub_live(x->plug_device)) {
        // A record at -1 has no slot that the host could point to, so the device is only told that
        // it is selected; otherwise it gets the index.
        if (record->parameter_index == -1)
            object_method(x->plug_device, sym("deviceselected"), param_hub_word(0));
        else
            object_method(x->plug_device, sym("focus"), param_hub_word(record->parameter_index));
    }
    return nullptr;
}

void *hub_unselectdevice(t_param_hub *x) noexcept
{
    param_hub_clearfocus(x);
    return nullptr;
}

// A box in parameter mode that takes the focus itself keeps it; any other click selects in
// the patcher's view and the host device.
void *hub_boxclicked(t_param_hub *x, t_object *box) noexcept
{
    if (!param_hub_live(box)) return nullptr;
    t_object *object = jbox_get_object(box);
    if (!param_hub_live(object)) object = box;
    // An object with a "focusgained" handler that is not both a UI object and in parameter mode
    // still goes on from here: it clears the focus and selects the device, but leaves the
    // patcher's view alone.
    const bool focuses_itself = zgetfn(object, sym("focusgained")) != nullptr;
    if (focuses_itself && class_is_ui(object_class(object)) &&
        object_parameter_is_parameter(object))
        return nullptr;
    param_hub_clearfocus(x);
    t_object *patcher = nullptr;
    if (!focuses_itself && object_obex_lookup(object, sym("#P"), &patcher) == ZOL_ERR_NONE &&
        patcher && jpatcher_is(patcher))
        if (t_object *view = jpatcher_get_firstview(patcher)) object_method(view, sym("select"));
    if (param_hub_live(x->plug_device)) object_method(x->plug_device, sym("deviceselected"));
    return nullptr;
}

// ---- sub-hubs ----

void drop_hub_of(t_object *patcher)
{
    // A patcher that is its own hub holder keeps its hub; one whose parameters belong to a hub
    // higher up has no use for its own.
    if (jpatcher_get_hubholder(patcher) == patcher) return;
    t_object *hub = nullptr;
    if (object_obex_lookup(patcher, sym("_parameter_hub"), &hub) != ZOL_ERR_NONE ||
        !param_hub_live(hub))
        return;
    // The table frees the hub it held; the hub then unregisters its name table.
    object_obex_store(patcher, sym("_parameter_hub"), nullptr);
}

void visit_below(t_object *patcher, int32_t depth)
{
    // The depth limit ends the descent even if patchers should contain each other, and the limit
    // of 4096 below does the same for an object that keeps offering subpatchers.
    if (depth > 256) return;
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
        t_object *object = jbox_get_object(box);
        if (!object) continue;
        for (int32_t index = 0; index < 4096;) {
            const int32_t asked = index;
            // object_subpatcher moves index on when the object may have more than one patcher. An
            // object that hands itself back as its own subpatcher ends the loop, as does one whose
            // answer is not a patcher.
            t_object *sub = object_subpatcher(object, &index, nullptr);
            if (!sub || sub == patcher || !jpatcher_is(sub)) break;
            drop_hub_of(sub);
            visit_below(sub, depth + 1);
            if (index == asked) break;  // it answers one patcher, itself
        }
    }
}

void param_hub_dropsubhubs(t_param_hub *x) noexcept
{
    // Runs once per hub: "loadbang_start" and the queued task can both ask, and the flag is set
    // before the walk begins so that a second request returns at once.
    if (x->subhubs_dropped || !x->holder || !jpatcher_is(x->holder)) return;
    x->subhubs_dropped = 1;
    if (jpatcher_get_hubholder(x->holder) == x->holder) visit_below(x->holder, 0);
}

bool loading()
{
    return eventcontext_isloading() != 0;
}

// ---- notifications ----

t_symbol *attribute_name(void *data)
{
    // Null when the notice carries no attribute; the comparisons in record_modified then all fail
    // and a plain "param_modify" goes out.
    return data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
}

// Whether the record's object lives in a host application's device.
bool in_stage(const t_param_object *p)
{
    if (!param_hub_live(p->device)) return false;
    t_symbol *c = object_classname(p->device);
    return c == gensym("qdr_device") || c == gensym("stageowner");
}

bool stored_kind(const t_param_object *p)
{
    // Numeric records count only with parameter_invisible at 1. Of the others, 2 rules a record
    // out, a blob otherwise counts, and a file counts only outside a stage device: a file with
    // parameter_invisible 0 in a "qdr_device" gives false.
    if (numeric(p)) return p->parameter_invisible == 1;
    if (p->parameter_invisible == 2) return false;
    return p->parameter_type == PARAM_TYPE_BLOB ||
           (p->parameter_type == PARAM_TYPE_FILE && !in_stage(p));
}

// A stored value the user changed outside a restore: the host device is told once the queue
// runs.
void param_hub_blobchanged(t_param_hub *x, t_param_object *p)
{
    if (stored_kind(p) && !x->restore_table && !x->inrestore_table && p->set_by_user &&
        x->plug_device && !x->blob_setting && x->blobchanged_qelem)
        qelem_set(x->blobchanged_qelem);
}

void record_modified(t_param_hub *x, t_param_object *record, void *data)
{
    // Two attributes end here without a "param_modify": parameter_maxval is dropped, and
    // parameter_liveval goes to the value-change path. "valueof" does both, since it may concern
    // the host device and the listeners too.
    t_symbol *name = attribute_name(data);
    if (name == sym("parameter_maxval")) return;
    if (name == sym("parameter_liveval")) {
        param_hub_valuemodified(&x->ob, &record->ob);
        param_hub_blobchanged(x, record);
        return;
    }
    if (name == sym("valueof")) param_hub_blobchanged(x, record);
    if (name == sym("parameter_order")) {
        if (ParamCollection *c = x->state->current) {
            ParamHubLock lock(x);
            // The order index is keyed by the old value, so the whole list is sorted again and its
            // tables rebuilt rather than moving the one node.
            c->list.sort();
        }
    } else if (name == sym("parameter_bogus")) {
        forget_focus(x, record);
    } else if (name == sym("parameter_longname")) {
        if (ParamCollection *c = x->state->current) c->list.rename(record);
    }
    // The array lives on the stack, so a listener may use it only during the notification and must
    // copy what it wants to keep.
    void *modified[3] = {record, name, data};
    object_notify(x, sym("param_modify"), modified);
}

void forget_in(ParamCollection &c, t_param_object *p)
{
    // Slots and file entries are compared by pointer. The record has one index but there are two
    // collections, so the slot of that number may hold a different record in this one.
    c.list.erase(p);
    const int32_t slot = p->parameter_index;
    if (slot >= 0 && static_cast<size_t>(slot) < c.automation.size() && c.automation[slot] == p)
        c.automation[slot] = nullptr;
    if (p->parameter_type == PARAM_TYPE_FILE) {
        std::erase(c.filerefs, p);
        std::erase_if(c.fileref_table, [p](const auto &e) { return e.second == p; });
    }
}

// A record marks the slot at its list position only.
void forget_marks(t_param_changebuffer *b, t_param_object *p)
{
    // The position is checked against this buffer's capacity, and the slot must really hold the
    // record, before the count goes down. In a buffer of 4 slots, position 4 is already outside.
    const int32_t at = p->list_position;
    if (!b || at < 0 || at >= b->capacity || b->slots[at].record != p) return;
    b->slots[at].record = nullptr;
    --b->count;
}

// A record being freed leaves no pointer behind: its automation slot stays, empty, until the
// next swap gives out the indices again; the memory may hold another object by then.
void forget_record(t_param_hub *x, t_param_object *p)
{
    // Both collections are searched, because a gather may have listed the record in the one still
    // waiting for its swap.
    ParamHubLock lock(x);
    forget_in(x->state->a, p);
    forget_in(x->state->b, p);
    forget_marks(x->buffer_one, p);
    forget_marks(x->buffer_two, p);
}

}  // namespace

bool param_hub_storedkind(const t_param_object *p) noexcept
{
    return stored_kind(p);
}

bool param_hub_instage(const t_param_object *p) noexcept
{
    return in_stage(p);
}

std::vector<t_param_object *> param_hub_tablerecords(t_param_hub *x) noexcept
{
    try {
        return table_records(x);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

void param_hub_freeplaceholders(t_param_hub *x) noexcept
{
    auto &made = x->state->placeholders;
    // Each record leaves the set before it is freed, and the loop starts again from the beginning,
    // so it holds no iterator across a free that might alter the set.
    while (!made.empty()) {
        t_param_object *p = *made.begin();
        made.erase(made.begin());
        if (!param_hub_live(p)) continue;
        // Once detached, the hub no longer hears this record's "free", so the clean-up that the
        // notice would have triggered is done by hand before the object goes.
        detach_record(x, p);
        forget_record(x, p);
        object_free(p);
    }
}

int32_t param_hub_freestale(t_object *hub, t_object *record) noexcept
{
    // Both pointers are tested for life and class before the casts, so any object may be passed;
    // the answer is 1 only when the record was freed.
    if (!param_hub_live(hub) || object_classname(hub) != gensym("param_hub")) return 0;
    if (!param_hub_live(record) || object_classname(record) != gensym("param_object")) return 0;
    auto *x = reinterpret_cast<t_param_hub *>(hub);
    auto *p = reinterpret_cast<t_param_object *>(record);
    auto &made = x->state->placeholders;
    // A placeholder made by the hub is freed whatever its state. Any other record must have no
    // owner and a parameter_bogus of 2 or 3: one at 2 with an owner stays and gives 0.
    auto found = made.find(p);
    if (found != made.end()) made.erase(found);
    else if (p->owner || (p->parameter_bogus != 2 && p->parameter_bogus != 3)) return 0;
    detach_record(x, p);
    forget_record(x, p);
    object_free(p);
    return 1;
}

namespace {

void owner_freed(t_param_hub *x)
{
    if (jpatcher_is(x->holder) && jpatcher_get_hubholder(x->holder) == x->holder)
        x->owner_freed = 1;
    object_detach_byptr(x, x->holder);
    // The tables are found through the holder's address, so the pointer is cleared only after they
    // are gone. With a null holder, later calls find no tables, and a gather gives an empty list.
    param_hub_unregistertable(x);
    x->holder = nullptr;
}

void remote_freed(t_param_hub *x, t_object *remote)
{
    object_detach_byptr(x, remote);
    if (ParamCollection *c = x->state->current)
        for (auto &r : c->remotes)
            if (r == remote) r = nullptr;
}

void *hub_notify(t_param_hub *x, t_symbol *, t_symbol *message, t_object *sender,
                 void *data) noexcept
{
    // The banks see every notice first, and one they claim goes no further.
    if (param_banks_notify_hub(x, message, sender, data)) return nullptr;
    if (message == sym("hashtab_entry_new")) {
        if (t_param_object *p = entry_record(x, static_cast<t_symbol *>(data))) {
            param_hub_add_parameter(x, p);
            object_notify(x, sym("param_add"), p);
        }
    } else if (message == sym("hashtab_entry_free")) {
        if (t_param_object *p = listed_record(x, static_cast<t_symbol *>(data))) removed(x, p);
    } else if (message == sym("free")) {
        auto *p = reinterpret_cast<t_param_object *>(sender);
        if (sender == x->holder && x->holder) {
            owner_freed(x);
        } else if (x->state->attached.count(p)) {
            removed(x, p);
            forget_record(x, p);
        }
        else if (sender && sender != &x->ob) remote_freed(x, sender);
    } else if (message == sym("attr_modified")) {
        auto *p = reinterpret_cast<t_param_object *>(sender);
        if (x->state->attached.count(p) && param_hub_live(p)) record_modified(x, p, data);
    } else if (message == sym("pupdate") && sender == x->holder) {
        // Under a plug device the gathered collection waits for the "swap" message; without one it
        // becomes current right away. The flag keeps new records from subpatchers out of the
        // automation count.
        param_hub_gather(x, 1);
        if (!x->plug_device) param_hub_swap(x);
    } else if (message == sym("loadbang_start") && sender == x->holder) {
        // A hub made outside a load has already queued this work for itself in hub_new.
        if (!x->created_outside_load) param_hub_dropsubhubs(x);
    }
    return nullptr;
}

// ---- making and freeing ----

void dropsub_task(t_param_hub *x) noexcept
{
    param_hub_dropsubhubs(x);
}

void refresh_task(t_param_hub *x) noexcept
{
    param_hub_refreshautomationstate(x);
}

void blobchanged_task(t_param_hub *x) noexcept
{
    // The device may have gone between the queueing and this run, so it is tested again.
    if (param_hub_live(x->plug_device)) object_method(x->plug_device, sym("blob_changed"));
}

void find_plug(t_param_hub *x)
{
    t_object *plug = nullptr;
    // The plug interface is accepted only in context 1, and the device is looked up only then.
    // Without a device, x->plug_device stays unset, and the rest of the hub takes that to mean
    // that no host is to be told.
    if (object_obex_lookup(x->holder, sym("##pluginterface##"), &plug) != ZOL_ERR_NONE ||
        !param_hub_live(plug) || object_attr_getlong(plug, sym("plugcontext")) != 1)
        return;
    x->plug_interface = plug;
    t_object *device = nullptr;
    if (object_obex_lookup(x->holder, sym("##plugdevice##"), &device) == ZOL_ERR_NONE &&
        param_hub_live(device))
        x->plug_device = device;
}

void *hub_new(t_object *holder) noexcept
{
    auto *x = static_cast<t_param_hub *>(object_alloc(hub_class));
    if (!x) return nullptr;
    x->state = new (std::nothrow) ParamHubState;
    // object_free leads to hub_free, which returns at once when there is no state, so none of the
    // fields set below is touched.
    if (!x->state) {
        object_free(x);
        return nullptr;
    }
    critical_new(&x->lock);
    x->holder = holder;
    object_attach_byptr_register(x, holder, sym("nobox"));
    // The holder hears its hub too: a value change means its snapshots no longer match.
    if (holder) object_attach_byptr_register(holder, x, sym("nobox"));
    x->valuechanged_qelem = qelem_new(x, as_method(param_hub_valuechanged_task));
    x->blobchanged_qelem = qelem_new(x, as_method(blobchanged_task));
    x->refresh_qelem = qelem_new(x, as_method(refresh_task));
    x->dropsub_qelem = qelem_new(x, as_method(dropsub_task));
    find_plug(x);
    // The name table must exist by now; its notices are how the hub learns of records that come
    // and go.
    if (t_hashtab *names = name_table(x)) object_attach_byptr(x, names);
    // Outside a load no "loadbang_start" is expected, so the sub-hubs are dropped from the queue,
    // after the caller has finished storing the new hub.
    if (!loading()) {
        x->created_outside_load = 1;
        qelem_set(x->dropsub_qelem);
    }
    parameter_map_ensure(holder);
    return x;
}

void hub_free(t_param_hub *x) noexcept
{
    if (!x->state) return;  // never made whole
    // Comes first because it detaches and forgets records, which needs the state and the lock
    // intact. The queue elements follow, so that no task can run on a hub half taken down.
    param_hub_freeplaceholders(x);
    for (t_qelem *q : {x->valuechanged_qelem, x->blobchanged_qelem, x->refresh_qelem,
                       x->dropsub_qelem})
        if (q) qelem_free(q);
    if (x->holder && param_hub_live(x->holder)) object_detach_byptr(x, x->holder);
    if (x->state) {
        {
            ParamHubLock lock(x);
            if (x->state->current) {
                param_collection_detach(x, *x->state->current);
                param_collection_clear(*x->state->current);
            }
            param_collection_clear(x->state->a);
            param_collection_clear(x->state->b);
        }
        // Catches the records still attached but not in the current collection's list.
        for (auto &[record, flag] : x->state->attached)
            if (param_hub_live(record)) object_detach_byptr(x, record);
        x->state->attached.clear();
        // These records hold a cached pointer to this hub. It is cleared so that none is left
        // pointing at freed memory, but only where it still names this hub, as a record may have
        // moved to another one.
        for (t_param_object *record : x->state->keepers)
            if (param_hub_live(record) && record->hub == &x->ob) {
                record->hub = nullptr;
                record->hub_cached = 0;
            }
        x->state->keepers.clear();
    }
    // Still needs x->holder, which was detached above but deliberately not cleared.
    param_hub_unregistertable(x);
    if (x->restore_table) object_free(x->restore_table);
    if (x->inrestore_table) object_free(x->inrestore_table);
    x->restore_table = x->inrestore_table = nullptr;
    if (x->saved_blob) sysmem_freeptr(x->saved_blob);
    x->saved_blob = nullptr;
    if (x->saved) object_free(x->saved);
    x->saved = nullptr;
    if (x->cache) object_free(x->cache);
    x->cache = nullptr;
    param_banks_free(x);
    {
        ParamHubLock lock(x);
        buffer_free(x->buffer_one);
        buffer_free(x->buffer_two);
        x->buffer_one = x->buffer_two = x->filling = nullptr;
    }
    // Every block that takes the lock is behind us at this point; the state goes last, since the
    // steps above read it.
    critical_free(x->lock);
    delete x->state;
    x->state = nullptr;
}

t_class *hub_class_make()
{
    // hub_class is set only after registration, so a failed class_new leaves it null and the next
    // call tries again.
    if (hub_class) return hub_class;
    t_class *c = class_new("param_hub", as_method(hub_new), as_method(hub_free),
                           sizeof(t_param_hub), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(hub_notify), "notify", ZOL_ARG_CANT, 0);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(hub_gather), "gather"},
        {as_method(hub_swap), "swap"},
        {as_method(hub_substitute), "substitute_curdata"},
        {as_method(hub_has_gathered), "has_gathered"},
        {as_method(hub_getowner), "getowner"},
        {as_method(hub_getscheduler), "getscheduler"},
        {as_method(hub_getnamedparameter), "getnamedparameter"},
        {as_method(hub_api_getparamcount), "api_getparamcount"},
        {as_method(hub_api_getparamnames), "api_getparamnames"},
        {as_method(hub_api_verify_paramname), "api_verify_paramname"},
        {as_method(hub_api_box_fromparamname), "api_box_fromparamname"},
        {as_method(hub_api_getinfo), "api_getinfo"},
        {as_method(hub_getremotecount), "getremotecount"},
        {as_method(hub_getremoteindex), "getremoteindex"},
        {as_method(hub_resendremotes), "resendremotes"},
        {as_method(hub_getfilerefcount), "getfilerefcount"},
        {as_method(hub_getfilerefname), "getfilerefname"},
        {as_method(hub_wantsfocus), "wantsfocus"},
        {as_method(hub_unselectdevice), "unselectdevice"},
        {as_method(hub_boxclicked), "boxclicked"},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.fn, m.name);
    param_hub_addpatchermethods(c);
    param_hub_addhostmethods(c);
    param_hub_addrestoremethods(c);
    param_hub_addpersistmethods(c);
    param_banks_addmethods(c);
    class_register(gensym("nobox"), c);
    hub_class = c;
    return c;
}

t_object *holder_of(t_object *object)
{
    // A patcher is answered by its hub holder, which may be a patcher above it; any other object
    // holds its own hub.
    if (!object) return nullptr;
    return jpatcher_is(object) ? jpatcher_get_hubholder(object) : object;
}

}  // namespace

void param_hub_initclass(void) noexcept
{
    hub_class_make();
}

t_object *param_hub_get(t_object *object, int32_t create) noexcept
{
    t_object *holder = holder_of(object);
    if (!holder) return nullptr;
    t_symbol *key = gensym("_parameter_hub");
    t_object *hub = nullptr;
    // An existing hub is returned whatever create says, so one holder has one hub. With create at
    // 0 this is a pure lookup and makes neither tables nor class.
    if (object_obex_lookup(holder, key, &hub) == ZOL_ERR_NONE && hub) return hub;
    if (!create || !hub_class_make()) return nullptr;
    // Tables, hub, then the store: the hub attaches to the table while it is made. If the store
    // fails, freeing the hub also removes the tables.
    make_tables(holder);
    auto *x = static_cast<t_param_hub *>(hub_new(holder));
    if (!x) return nullptr;
    if (object_obex_store(holder, key, &x->ob) != ZOL_ERR_NONE) {  // the table owns it
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

t_object *param_hub_find(t_object *object) noexcept
{
    t_object *patcher = object;
    // An object in a patcher is exchanged for that patcher, so its parameters are sought in the
    // hierarchy's hub. An object with no "#P" is asked for a hub of its own; none is created here.
    if (object && !jpatcher_is(object)) {
        t_object *p = nullptr;
        if (object_obex_lookup(object, gensym("#P"), &p) == ZOL_ERR_NONE && p) patcher = p;
    }
    return param_hub_get(patcher, 0);
}

t_hashtab *param_hub_nametable(t_object *hub) noexcept
{
    // The class is checked before the cast, since the caller passes a plain object.
    return param_hub_live(hub) && object_classname(hub) == gensym("param_hub")
               ? name_table(reinterpret_cast<t_param_hub *>(hub))
               : nullptr;
}

t_hashtab *param_hub_reversetable(t_object *holder) noexcept
{
    return holder ? reverse_table_of(holder) : nullptr;
}

void param_hub_keytables(t_symbol *key, t_hashtab **names, t_hashtab **reverse) noexcept
{
    *names = nullptr;
    *reverse = nullptr;
    // key is the symbol made by table_name: the name table is registered under it and the reverse
    // table hangs on its s_thing. Both results are already null, so a null or empty key leaves the
    // caller with no tables.
    if (!key || !*key->s_name) return;
    auto *n = static_cast<t_hashtab *>(object_findregistered(table_space(), key));
    auto *r = reinterpret_cast<t_hashtab *>(key->s_thing);
    *names = param_hub_live(n) ? n : nullptr;
    *reverse = param_hub_live(r) ? r : nullptr;
}

void param_hub_keeprecord(t_object *hub, t_object *record, int32_t keep) noexcept
{
    // The record is noted by pointer only and need not be live; hub_free tests it before clearing
    // its cached hub. keep at 0 takes the note back.
    if (!param_hub_live(hub) || object_classname(hub) != gensym("param_hub") || !record) return;
    auto *x = reinterpret_cast<t_param_hub *>(hub);
    auto *p = reinterpret_cast<t_param_object *>(record);
    if (keep) x->state->keepers.insert(p);
    else x->state->keepers.erase(p);
}

t_object *param_hub_findparameter(t_object *object, t_symbol *name) noexcept
{
    auto *x = reinterpret_cast<t_param_hub *>(param_hub_find(object));
    if (!x || !name || !x->state->current) return nullptr;
    // Walks the list and compares present names instead of using the name index. Records of every
    // type are found, blobs and files included, and if a name occurs twice the first in list order
    // wins.
    for (t_param_object *p : x->state->current->list.items)
        if (param_hub_live(p) && p->parameter_longname == name) return &p->ob;
    return nullptr;
}

void param_hub_getparameters(t_object *hub, t_atom_long *count, t_object ***records) noexcept
{
    auto *x = reinterpret_cast<t_param_hub *>(hub);
    // These early returns leave *count and *records as they were, so the caller should set both
    // beforehand.
    if (!count || !records || !x || !x->state->current) return;
    ParamList &list = x->state->current->list;
    *count = 0;
    *records = reinterpret_cast<t_object **>(
        sysmem_newptr(static_cast<t_ptr_size>((list.items.size() + 1) * sizeof(t_object *))));
    // The array has one spare place, so an empty list still asks for a nonzero size. If memory is
    // short, *records is null and *count 0. The array passes to the caller; the records in it stay
    // with their owners.
    if (!*records) return;
    for (t_param_object *p : list.items)
        if (param_hub_live(p)) (*records)[(*count)++] = &p->ob;
}

