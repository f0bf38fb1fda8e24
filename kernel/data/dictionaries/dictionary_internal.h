// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary's records and the calls its files share: class set-up for the kernel's start,
   the lock guard, entry lookup, value release and string conversion. A dictionary owns its
   entries through its entry store (dictionary_entries.h). Clients hear of changes through a
   hash table object that is made when the first one asks for it (dictionary_gettable): until
   then nobody can be listening, so nothing is sent. The dictionary sends its notifications
   itself, through that table, once its own lock is left. */
#pragma once

#include <atomic>

#include "kernel/data/dictionaries/dictionary_entries.h"
#include "kernel/sched/recursivelock_internal.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_systhread.h"

/* A value a reader of a read-only dictionary turned into a symbol: kept until the dictionary
   goes, as another reader may still hold its text. */
struct DictionaryRetired {
    DictionaryRetired *next;
    t_object *value;  /* a string object, or a held text's word */
};

/* What few dictionaries ever need: made on first use, freed with the dictionary. */
struct DictionaryExtras {
    t_hashtab *listeners;  /* what clients attach to; null until asked for; silent, empty */
    RecursiveLock lock;    /* zeroed: free */
    DictionaryRetired *retired;  /* atomic: pushed by readers that take no lock */
};

struct dictionary {
    t_object ob;
    DictionaryEntries entries;  /* owns the entries */
    uintptr_t state;  /* atomic: the DictionaryExtras' address (null until a lock or listeners
                         are asked for), bit 0 set while every operation enters the lock
                         (switched by "readonly"; clear too while its maker fills it alone),
                         bit 1 while no value was ever handed out (dictionary_seal), bit 2
                         when the extras head a parsed document's list of nodes
                         (dictionary_adoptnodes).
                         One word for all: documents hold dictionaries by the ten thousand */
};
constexpr uintptr_t dictionary_locking = 1;
constexpr uintptr_t dictionary_sealed = 2;
constexpr uintptr_t dictionary_nodelist = 4;
constexpr uintptr_t dictionary_statebits =
    dictionary_locking | dictionary_sealed | dictionary_nodelist;

ZOL_EXTERN_C_BEGIN

/* YAML files through the "yaml" class, made by name on first use (and tried again while it
   cannot be made: -1 then). Read puts out a new dictionary. */
ZOL_INTERNAL t_zol_err dictionary_read_yaml(const char *name, int16_t path,
                                            t_dictionary **d) ZOL_NOEXCEPT;
/* dictionary_read and dictionary_read_yaml, with what went wrong in words in why (size bytes,
   "" on success): the system's text for a file that cannot be opened or read, the reader's for
   text it cannot take, or that the text holds no dictionary. */
ZOL_INTERNAL t_zol_err dictionary_read_explained(const char *name, int16_t path, t_dictionary **d,
                                                 char *why, size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err dictionary_read_yaml_explained(const char *name, int16_t path,
                                                      t_dictionary **d, char *why,
                                                      size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err dictionary_write_yaml(t_dictionary *d, const char *name,
                                             int16_t path) ZOL_NOEXCEPT;

/* Kernel start: make and register "dictionary" and "dictionary_entry" in "nobox". Also run on
   first use; later calls do nothing. */
ZOL_INTERNAL void dictionary_initclass(void) ZOL_NOEXCEPT;

/* The hash table that clients attach to (object_attach_byptr) to hear of changes: it has the
   dictionary's slot count and holds no entries. Made on first call; null when out of memory. */
ZOL_INTERNAL t_hashtab *dictionary_gettable(t_dictionary *d) ZOL_NOEXCEPT;

/* The "readonly" message: nonzero turns locking off. */
ZOL_INTERNAL void dictionary_readonly(t_dictionary *d, int32_t readonly) ZOL_NOEXCEPT;

/* A new dictionary with its locking off: for a builder that fills it alone before handing it
   out (the JSON reader). */
ZOL_INTERNAL t_dictionary *dictionary_new_building(int32_t slots) ZOL_NOEXCEPT;
/* The same, in one block with room for entries entries, which the store uses until they are
   outgrown, and texts bytes more at *text_room (8-byte aligned; null for none) where the
   builder lends its held texts room (dictionary_heldtext.h): one allocation for a dictionary
   whose contents its builder knows. */
ZOL_INTERNAL t_dictionary *dictionary_new_building_room(int32_t slots, int32_t entries,
                                                        size_t texts,
                                                        void **text_room) ZOL_NOEXCEPT;
/* Stores count key and value pairs (a symbol atom, then the value) into a dictionary being
   built, taking their values: a later pair of the same key replaces the earlier value in its
   place, as storing one by one would. False when out of memory: values not stored are freed. */
ZOL_INTERNAL bool dictionary_fill(t_dictionary *d, const t_atom *pairs, int32_t count) ZOL_NOEXCEPT;
/* Room for count more entries, for a writer that knows about how many it will store: the
   store's memory is made once instead of growing entry by entry. Only room: the store grows
   anyway when it is short. Answers the entries d holds, as dictionary_getentrycount would,
   for a writer that also asks that (0 for null). */
ZOL_INTERNAL int32_t dictionary_reserve(t_dictionary *d, int32_t count) ZOL_NOEXCEPT;

/* For the JSON reader's top dictionary: the count containers it made inside it, in the order
   made (each before the one holding it), every one sealed and holding nothing but plain values,
   texts and lists its own block lends, and containers among these. While the top dictionary
   stays sealed, its free frees them from this list, without reading their entries; once it is
   unsealed they go the general way. Nothing happens when memory is short. */
ZOL_INTERNAL void dictionary_adoptnodes(t_dictionary *d, t_object *const *nodes,
                                        size_t count) ZOL_NOEXCEPT;

/* The same list for a top container of another kind (the JSON reader's top array), which keeps
   it itself: null when memory is short or there are none. Its free walks the list (walk: the
   top still sealed) or only gives the list back. */
ZOL_INTERNAL void *dictionary_nodelist_new(t_object *const *nodes, size_t count) ZOL_NOEXCEPT;
ZOL_INTERNAL void dictionary_nodelist_free(void *list, bool walk) ZOL_NOEXCEPT;

/* For a document the JSON reader just handed out that one thread keeps to itself until it
   frees it (a patcher file being loaded): its dictionaries are read and changed without their
   locks from then on, as dictionary_readonly does for one, so that reading one makes no lock
   for it (four per box and cord of a file). Anything but such a document is left as it is. */
ZOL_INTERNAL void dictionary_keepprivate(t_dictionary *d) ZOL_NOEXCEPT;

/* Appends count atoms read from attribute as dictionary_appendattribute stores them (clones;
   an atom array for several atoms or an array attribute); nothing for no atoms
   (dictionary_attr.cpp). */
ZOL_INTERNAL void dictionary_appendattributevalue(t_dictionary *d, t_symbol *key,
                                                  t_object *attribute, int32_t count,
                                                  const t_atom *atoms) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The builder is done: the dictionary's own lock guards it from now on. Inline, as the next
   one: a reader finishes dictionaries by the ten thousand. */
inline void dictionary_built(t_dictionary *d) noexcept
{
    if (!d) return;
    // Records in a row are spent whether used or not: only an order list has room to give back.
    if (d->entries.order && !entries_inrow(d->entries)) entries_shrink(d->entries);
    // Nobody else has it yet: a plain store will do.
    std::atomic_ref<uintptr_t> state(d->state);
    state.store(state.load(std::memory_order_relaxed) | dictionary_locking,
                std::memory_order_relaxed);
}

/* For a builder that made every object value itself and showed none to anyone (the JSON
   reader): until something reaches the entries (any call that takes the dictionary's lock,
   handing values out or not), freeing the dictionary frees those objects the short way
   (object_free_unseen.h). */
inline void dictionary_seal(t_dictionary *d) noexcept
{
    // Nobody else has it yet: a plain store will do.
    if (d) d->state |= dictionary_sealed;
}

/* The dictionary's lock; its extras are made when first asked for. */
RecursiveLock &dictionary_lockof(t_dictionary *d) noexcept;

/* Holds the dictionary's lock for one scope when locking is on (or always, when forced).
   Inline, as every get and store takes one. */
class DictionaryLock {
public:
    explicit DictionaryLock(t_dictionary *d, bool force = false) noexcept
        : lock(d ? lock_for(*d, force) : nullptr)
    {
        if (lock) lock->lock();
    }
    ~DictionaryLock()
    {
        if (lock) lock->unlock();
    }
    DictionaryLock(const DictionaryLock &) = delete;
    DictionaryLock &operator=(const DictionaryLock &) = delete;
    /* False for a read-only dictionary, which is read without its lock. */
    bool holds() const noexcept { return lock != nullptr; }

private:
    static RecursiveLock *lock_for(t_dictionary &d, bool force) noexcept
    {
        std::atomic_ref<uintptr_t> state(d.state);
        const uintptr_t seen = state.load(std::memory_order_relaxed);
        // Whoever reaches the entries may hand a value out: they go the general way from now.
        if (seen & dictionary_sealed) state.fetch_and(~dictionary_sealed, std::memory_order_relaxed);
        return force || (seen & dictionary_locking) ? &dictionary_lockof(&d) : nullptr;
    }

    RecursiveLock *lock;  /* null when not held */
};

/* Stores a value with its flags as given, builders' own (heldtext_entryflag) included:
   dictionary_appendatom_flags for values a builder or copy made. */
t_zol_err dictionary_storeatom(t_dictionary *d, t_symbol *key, const t_atom &value,
                               int32_t flags) noexcept;

/* dictionary_appendatom_flags and dictionary_appendatoms_flags for a key the caller knows d
   does not hold: a writer filling a new dictionary skips the look-up for an entry to replace.
   The key must be new. */
ZOL_INTERNAL t_zol_err dictionary_appendnew(t_dictionary *d, t_symbol *key, const t_atom &value,
                                            int32_t flags) noexcept;
ZOL_INTERNAL t_zol_err dictionary_appendnewatoms(t_dictionary *d, t_symbol *key, int32_t count,
                                                 const t_atom *atoms, int32_t flags) noexcept;

/* A value for a key its writer knows d does not hold, gathered with others to be stored
   together (dictionary_appendnew_all). */
struct dictionary_newvalue {
    t_symbol *key;
    t_atom value;   /* the store may put its clone here */
    int32_t flags;  /* as dictionary_appendnew takes them */
    bool made;      /* the object value was made for the store, which takes it as it is (flags
                       0) and frees it when it is not stored */
    bool stored;    /* answered by the store */
};
/* dictionary_appendnew for each of count values in order, under one hold of the lock: a
   writer filling an entry pays for the lock once. The keys must be new and distinct. While
   clients listen, each goes alone, so each is told of its key as soon as it is stored. */
ZOL_INTERNAL void dictionary_appendnew_all(t_dictionary *d, dictionary_newvalue *values,
                                           int32_t count) noexcept;
/* The atom array dictionary_appendatoms_flags stores for count atoms, owned by the caller
   until stored; null when out of memory or for bad arguments. */
ZOL_INTERNAL t_atomarray *dictionary_newarray(int32_t count, const t_atom *atoms,
                                              int32_t flags) noexcept;

/* The entry under key, or null; the caller holds the lock. */
t_dictionary_entry *dictionary_findentry(t_dictionary *d, t_symbol *key) noexcept;

/* For a container about to free x, a node it made and showed to nobody, some entries ahead:
   when x is a dictionary with its records in a row, asks for the memory of the objects its
   first entries hold, so that freeing x waits on none of them. Anything else is left alone. */
void dictionary_prefetch_values(t_object *x) noexcept;

/* Set while a parsed document's free walks the containers made inside it
   (dictionary_adoptnodes): a sealed container freed meanwhile leaves the containers it holds
   to the walk. */
ZOL_INTERNAL extern __attribute__((tls_model("initial-exec"))) thread_local constinit bool
    dictionary_freeing_nodes;

/* For a reader of the read-only d that turned a string object or a held text (its word) into
   a symbol: the value is freed with d, not now, since a text dictionary_getstring handed out
   to another reader may lie in it. */
void dictionary_retire(t_dictionary *d, t_object *value) noexcept;

/* Frees an object value that the flags say is owned; other atoms are left alone. */
void dictionary_releasevalue(const t_atom *value, int32_t flags) noexcept;

/* True when the flags leave an object value to the dictionary. */
bool dictionary_ownsvalue(int32_t flags) noexcept;

/* Turns string values of the entry (inside an atom array too) into symbols for good. */
void dictionary_entry_convert(t_dictionary_entry *entry) noexcept;
/* The same, pointing atoms at the stored atoms (an atom array's, or the entry's own atom) and
   returning the class name of the live object the entry then holds, or null. unlocked is the
   entry's dictionary when it is read without its lock (read-only), whose life the values
   turned into symbols then follow (dictionary_retire); null frees them at once. */
t_symbol *dictionary_entry_readatoms(t_dictionary_entry *entry, int32_t *count,
                                     t_atom **atoms, t_dictionary *unlocked) noexcept;

/* True when the atom holds a live object of the named class. */
bool dictionary_atomisclass(const t_atom *a, t_symbol *classname) noexcept;

/* Symbols the dictionary files compare by pointer. */
struct DictionarySymbols {
    t_symbol *dictionary;
    t_symbol *atomarray;
    t_symbol *string;
    t_symbol *entry_new;   /* "hashtab_entry_new" */
    t_symbol *entry_free;  /* "hashtab_entry_free" */
    t_symbol *table_free;  /* "hashtab_free" */
    t_symbol *prototype;
    t_symbol *empty;
    t_symbol *attr_offset_array;
};
const DictionarySymbols &dictionary_symbols() noexcept;

/* Sends a notification through the listeners' table, when it was made. */
void dictionary_notify(t_hashtab *listeners, t_symbol *message, t_symbol *key) noexcept;

/* The listeners' table as it is now (null when nobody asked for it). */
t_hashtab *dictionary_listeners(t_dictionary *d) noexcept;

/* Exchanges d's entries with those of staged, a private dictionary, under d's lock; staged
   then holds d's old entries for the caller to free. -1 while a walk is inside d. */
t_zol_err dictionary_swapentries(t_dictionary *d, t_dictionary *staged) noexcept;

/* The copy and text-form messages of the class ("object_clone", "newcopy", "copyunique",
   "serializeblob", "deserializeblob"). */
void dictionary_addcopymessages(t_class *c) noexcept;
void dictionary_addtextmessages(t_class *c) noexcept;

/* Saves length bytes of text as the file name: into a temporary file beside it, flushed, then
   renamed over it, so a failure leaves the old file whole. "error %d writing %s" is posted
   when the file cannot be made. 0 or the error code. */
t_zol_err dictionary_savetext(const char *name, int16_t path, const char *text,
                              size_t length) noexcept;
