// SPDX-License-Identifier: GPL-3.0-or-later
/* Copying dictionaries: whole (clone, clone into an existing one), merged, only the keys a
   target lacks, or only named keys. Each source entry is copied by one rule: plain atoms as
   they are, referenced objects shared with their flags, owned objects cloned.

   Lock order: no call here holds two dictionaries' locks at once. The source is copied under
   its own lock into private storage (a dictionary nobody else can see yet, or a list), the lock
   is left, and only then is the target locked and filled or swapped in. Two threads cloning A
   into B and B into A therefore cannot wait on each other. Nested values are cloned while the
   source's lock is held; they take only their own locks, which lie below it. */
#include <atomic>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

using KeySet = std::unordered_set<t_symbol *>;

struct Copied {
    t_symbol *key;
    t_atom value;
    int32_t flags;
};

const char *class_text(t_object *x)
{
    if (!x || !liveobject_check(x)) return "<NULL>";
    t_symbol *name = object_classname(x);
    return name && name->s_name ? name->s_name : "<NULL>";
}

/* A live object's clone. Nested dictionaries, the bulk of any document, are cloned directly
   rather than through a message lookup. */
void *clone_object(t_object *source, t_symbol *classname)
{
    if (classname == dictionary_symbols().dictionary) {
        return dictionary_clone(reinterpret_cast<t_dictionary *>(source));
    }
    return object_clone(source);
}

/* Room in a clone's own block for the held texts it copies (dictionary_heldtext.h). */
struct TextRoom {
    char *place;
    size_t left;  /* bytes */
};

/* Lends the text room when it fits there: true with out's value set. */
bool lend_text(const char *text, TextRoom *texts, Copied &out)
{
    const size_t length = std::strlen(text);
    if (!texts || heldtext_lentsize(length) > texts->left) return false;
    out.value.a_type = atomtype_obj;
    out.value.a_w.w_obj = heldtext_lend(texts->place, text, length);
    out.flags = heldtext_entryflag;
    texts->place += heldtext_lentsize(length);
    texts->left -= heldtext_lentsize(length);
    return true;
}

/* The copy rule for one entry; false only when out of memory. Given texts (a clone), an
   owned string is copied as a held text too: no string object on the copy's side until
   someone asks for one. Held texts are lent room in texts while it lasts. */
bool copy_value(const t_dictionary_entry *entry, const char *label, Copied &out,
                TextRoom *texts = nullptr)
{
    out.key = entry_key(entry);
    out.value = entry->value;
    out.flags = 0;
    const t_atom &value = entry->value;
    if (value.a_type != atomtype_obj) return true;
    t_object *word = std::atomic_ref<t_object *>(const_cast<t_object *&>(value.a_w.w_obj))
                         .load(std::memory_order_acquire);
    if (entry_isbuilders(entry) && heldlist_is(word)) {
        // A held list is copied as the array it stands for.
        t_atomarray *array = heldlist_array(word);
        out.value.a_w.w_obj = reinterpret_cast<t_object *>(array);
        return array != nullptr;
    }
    if (entry_isbuilders(entry) && (reinterpret_cast<uintptr_t>(word) & 1u)) {
        // A held text is copied as one: no string object on either side until someone asks.
        const char *text = heldtext_text(word);
        if (lend_text(text, texts, out)) return true;
        out.value.a_w.w_obj = heldtext_new(text, std::strlen(text));
        out.flags = heldtext_entryflag;
        return out.value.a_w.w_obj != nullptr;
    }
    if (!dictionary_ownsvalue(entry_flags(entry))) {
        out.flags = entry_flags(entry);
        return true;
    }
    t_object *source = value.a_w.w_obj;
    if (source && (entry_flags(entry) & ZOL_DICTIONARY_FLAG_MEMORY)) {
        // A plain block answers no messages: copy its bytes, and the copy is owned the same way.
        t_ptr_size size = sysmem_ptrsize(source);
        void *block = sysmem_newptr(size);
        if (!block) return false;
        sysmem_copyptr(source, block, size);
        out.value.a_w.w_obj = static_cast<t_object *>(block);
        out.flags = ZOL_DICTIONARY_FLAG_MEMORY;
        return true;
    }
    void *clone = nullptr;
    if (source && liveobject_check(source)) {
        t_symbol *classname = object_classname(source);
        const char *text = texts && classname == dictionary_symbols().string
                               ? string_getptr(reinterpret_cast<t_string *>(source))
                               : nullptr;
        if (text) {
            // Read as the string's own clone reads it: up to its NUL.
            if (lend_text(text, texts, out)) return true;
            out.value.a_w.w_obj = heldtext_new(text, std::strlen(text));
            out.flags = heldtext_entryflag;
            return out.value.a_w.w_obj != nullptr;
        }
        clone = clone_object(source, classname);
    }
    if (!clone) {
        cpost("%s: non-clonable entity for key %s; class is %s\n", label,
              entry_key(entry) ? entry_key(entry)->s_name : "", class_text(source));
    }
    out.value.a_w.w_obj = static_cast<t_object *>(clone);
    return true;
}

void release(std::vector<Copied> &copies, size_t from = 0)
{
    for (size_t i = from; i < copies.size(); ++i) {
        dictionary_releasevalue(&copies[i].value, copies[i].flags);
    }
    copies.clear();
}

struct Collecting {
    const char *label;
    const KeySet *only;  /* copy only these keys, when set */
    const KeySet *skip;  /* never these */
    std::vector<Copied> *out;
    bool failed;
};

void *collect_one(t_dictionary_entry *entry, void *argument)
{
    auto *job = static_cast<Collecting *>(argument);
    if (job->failed) return nullptr;
    if (job->only && !job->only->count(entry_key(entry))) return nullptr;
    if (job->skip && job->skip->count(entry_key(entry))) return nullptr;
    Copied copied{};
    try {
        if (!copy_value(entry, job->label, copied)) {
            job->failed = true;
            return nullptr;
        }
        job->out->push_back(copied);
    } catch (...) {
        dictionary_releasevalue(&copied.value, copied.flags);
        job->failed = true;
    }
    return nullptr;
}

/* Copies of the source's entries in order, made under the source's lock alone. */
bool collect(t_dictionary *source, const char *label, const KeySet *only, const KeySet *skip,
             std::vector<Copied> &out)
{
    Collecting job{label, only, skip, &out, false};
    {
        DictionaryLock lock(source);
        entries_walk(source->entries, collect_one, &job);
    }
    if (job.failed) release(out);
    return !job.failed;
}

/* A private dictionary holding the copies (which pass to it), or null with the copies freed. */
t_dictionary *staged_from(std::vector<Copied> &copies, int32_t slots)
{
    t_dictionary *staged = dictionary_new_building(slots);
    if (!staged) {
        release(copies);
        return nullptr;
    }
    // Only room: a store that could not have it grows entry by entry below.
    entries_reserve(staged->entries, static_cast<int32_t>(copies.size()));
    for (size_t i = 0; i < copies.size(); ++i) {
        if (!entries_add(staged->entries, copies[i].key, copies[i].value, copies[i].flags)) {
            dictionary_releasevalue(&copies[i].value, copies[i].flags);
            release(copies, i + 1);
            object_free(staged);
            return nullptr;
        }
    }
    copies.clear();
    return staged;
}

/* Stores the copies into the target one by one: existing keys keep their place. With
   only_absent, a key the target has by the time of storing is left alone. */
t_zol_err store_all(t_dictionary *target, std::vector<Copied> &copies, bool only_absent)
{
    t_zol_err result = ZOL_ERR_NONE;
    for (Copied &c : copies) {
        t_zol_err stored = ZOL_ERR_GENERIC;
        if (only_absent) {
            DictionaryLock lock(target);  // recursive: the store below takes it again
            if (!dictionary_findentry(target, c.key)) {
                stored = dictionary_storeatom(target, c.key, c.value, c.flags);
            }
        } else {
            stored = dictionary_storeatom(target, c.key, c.value, c.flags);
        }
        if (stored != ZOL_ERR_NONE) {
            dictionary_releasevalue(&c.value, c.flags);
            if (!only_absent) result = ZOL_ERR_GENERIC;
        }
    }
    copies.clear();
    return result;
}

t_zol_err copy_into(t_dictionary *source, t_dictionary *target, const char *label,
                    const KeySet *only, bool only_absent)
{
    try {
        KeySet present;
        if (only_absent) {
            DictionaryLock lock(target);
            for (int32_t i = 0; i < target->entries.used; ++i) {
                t_dictionary_entry *e = entries_at(target->entries, i);
                if (e) present.insert(entry_key(e));
            }
        }
        std::vector<Copied> copies;
        if (!collect(source, label, only, only_absent ? &present : nullptr, copies)) {
            return ZOL_ERR_GENERIC;
        }
        return store_all(target, copies, only_absent);
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

struct Cloning {
    t_dictionary *target;  /* private while it is filled */
    TextRoom texts;        /* in the target's block */
    bool failed;
};

/* Straight into the private clone: no list between, since nobody else can see it yet. */
void *clone_one(t_dictionary_entry *entry, void *argument)
{
    auto *job = static_cast<Cloning *>(argument);
    if (job->failed) return nullptr;
    Copied copied{};
    if (!copy_value(entry, "dictionary_clone_cb", copied, &job->texts)) {
        job->failed = true;
        return nullptr;
    }
    if (!entries_add(job->target->entries, copied.key, copied.value, copied.flags)) {
        dictionary_releasevalue(&copied.value, copied.flags);
        job->failed = true;
    }
    return nullptr;
}

/* The room the held texts of the store take when lent (see dictionary_heldtext.h). String
   objects are not counted: telling them would cost a liveness check of every object. */
size_t held_text_bytes(const DictionaryEntries &store)
{
    size_t bytes = 0;
    for (int32_t i = 0; i < store.used; ++i) {
        const t_dictionary_entry *e = entries_at(store, i);
        if (e && heldtext_inentry(e->value, entry_flags(e)) && !heldlist_is(e->value.a_w.w_obj)) {
            bytes += heldtext_lentsize(std::strlen(heldtext_text(e->value.a_w.w_obj)));
        }
    }
    return bytes;
}

// A sizing hint for a copy, read under the lock since another thread may swap the entries.
int32_t slotcount_of(t_dictionary *d)
{
    DictionaryLock lock(d);
    return d->entries.slotcount;
}

void *clone_message(t_dictionary *d)
{
    return dictionary_clone(d);
}

void *copyunique_message(t_dictionary *target, t_dictionary *source)
{
    dictionary_copyunique(target, source);
    return nullptr;
}

}  // namespace

t_zol_err dictionary_swapentries(t_dictionary *d, t_dictionary *staged) noexcept
{
    if (!d || !staged || d == staged) return ZOL_ERR_GENERIC;
    std::vector<t_symbol *> keys;
    t_hashtab *listeners = nullptr;
    {
        DictionaryLock lock(d);
        // A walk of this thread is inside d: its entries must stay where the walk is.
        if (std::atomic_ref<int32_t>(d->entries.walks).load(std::memory_order_relaxed) != 0) {
            return ZOL_ERR_GENERIC;
        }
        // Entries kept in one dictionary's own block cannot go with its store to the other.
        if (!entries_unlend(d->entries) || !entries_unlend(staged->entries)) {
            return ZOL_ERR_GENERIC;
        }
        // staged takes d's old values, which may have been handed out.
        std::atomic_ref<uintptr_t>(staged->state)
            .fetch_and(~dictionary_sealed, std::memory_order_relaxed);
        std::swap(d->entries, staged->entries);
        listeners = dictionary_listeners(d);
        if (listeners) {
            try {
                keys.reserve(static_cast<size_t>(d->entries.size));
                for (int32_t i = 0; i < d->entries.used; ++i) {
                    t_dictionary_entry *e = entries_at(d->entries, i);
                    if (e) keys.push_back(entry_key(e));
                }
            } catch (...) {
                keys.clear();
            }
        }
    }
    for (t_symbol *key : keys) dictionary_notify(listeners, dictionary_symbols().entry_new, key);
    return ZOL_ERR_NONE;
}

void dictionary_addcopymessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(clone_message), "object_clone");
    class_addcodemethod(c, as_method(clone_message), "newcopy");
    class_addcodemethod(c, as_method(copyunique_message), "copyunique");
}

t_dictionary *dictionary_clone(t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    t_dictionary *made = nullptr;
    Cloning job{nullptr, {}, false};
    {
        DictionaryLock lock(d);
        // The clone is one block: its entries and the held texts it copies (a read-only
        // source, walked unlocked, has its texts settled first and lends none).
        void *room = nullptr;
        const size_t texts = lock.holds() ? held_text_bytes(d->entries) : 0;
        made = dictionary_new_building_room(d->entries.slotcount, d->entries.size, texts, &room);
        if (!made) return nullptr;
        job.target = made;
        job.texts = {static_cast<char *>(room), room ? texts : 0};
        // Under the lock no reader turns a held text into a symbol (and frees it) meanwhile;
        // a read-only dictionary is read without one, so there they are settled first.
        if (lock.holds()) entries_walk_held(d->entries, clone_one, &job);
        else entries_walk(d->entries, clone_one, &job);
    }
    if (job.failed) {
        object_free(made);
        return nullptr;
    }
    dictionary_built(made);
    return made;
}

t_zol_err dictionary_clone_to_existing(t_dictionary *source, t_dictionary *target) noexcept
{
    // -1, not -2, for a null dictionary of the pair: the copy calls' documented answer.
    if (!source || !target || source == target) return ZOL_ERR_GENERIC;
    try {
        std::vector<Copied> copies;
        if (!collect(source, "dictionary_clone_cb", nullptr, nullptr, copies)) {
            return ZOL_ERR_GENERIC;
        }
        t_dictionary *staged = staged_from(copies, slotcount_of(source));
        if (!staged) return ZOL_ERR_GENERIC;
        t_zol_err result = dictionary_swapentries(target, staged);
        object_free(staged);  // the target's old entries, or the copies when the swap was refused
        return result;
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

t_zol_err dictionary_merge_to_existing(t_dictionary *source, t_dictionary *target) noexcept
{
    if (!source || !target || source == target) return ZOL_ERR_GENERIC;
    return copy_into(source, target, "dictionary_clone_cb", nullptr, false);
}

t_zol_err dictionary_copyunique(t_dictionary *target, t_dictionary *source) noexcept
{
    if (!source || !target || source == target) return ZOL_ERR_GENERIC;
    return copy_into(source, target, "dictionary_copyunique_cb", nullptr, true);
}

t_zol_err dictionary_copyentries(t_dictionary *source, t_dictionary *target,
                                 t_symbol **keys) noexcept
{
    if (!source || !target || source == target || !keys) return ZOL_ERR_GENERIC;
    try {
        KeySet only;
        for (t_symbol **key = keys; *key; ++key) only.insert(*key);
        if (only.empty()) return ZOL_ERR_NONE;
        return copy_into(source, target, "dictionary_clone_cb", &only, false);
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}
