// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub's record and its two collections, shared by the hub's registry
   (param_hub.cpp) and its host side (param_hub_host.cpp). The host side runs on host threads
   too: every change of a collection and every host call holds the hub's lock. */
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "params/param_object_internal.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_sched.h"
#include "zol_systhread.h"

/* The records in hub order, each once, with a name index, a record index and the first record
   of each order, so a record registers in logarithmic time however many there are. */
struct ParamList {
    using Items = std::list<t_param_object *>;
    Items items;
    std::unordered_map<t_symbol *, Items::iterator> byname;
    std::unordered_map<t_param_object *, Items::iterator> byrecord;  // each record listed once
    std::map<int32_t, Items::iterator> firstoforder;  // valid while ordered
    std::unordered_map<t_param_object *, t_symbol *> keyed;  // each record's name in byname
    bool ordered = true;

    Items::iterator find(t_symbol *name);
    void insert_ordered(t_param_object *record);
    void replace(Items::iterator at, t_param_object *record);
    void sort();
    void reindex();
    void rename(t_param_object *record);  // its byname entry follows its long name
    void erase(Items::iterator at);
    void erase(t_param_object *record);
    void clear();
};

struct ParamCollection {
    ParamList list;
    bool has_list = false;
    std::vector<t_param_object *> automation;  // one slot per automation index
    int32_t automation_count = -1;
    std::vector<t_object *> remotes;
    int32_t remote_count = -1;
    std::vector<t_param_object *> filerefs;  // the file references, by long name below
    std::unordered_map<t_symbol *, t_param_object *> fileref_table;
    int32_t fileref_count = -1;
    bool attached = false;
};

/* A changed-parameter buffer: a record marks the slot at its list position, so a record is
   marked at most once per buffer and marking never allocates. */
struct ParamChangeSlot {
    t_param_object *record;
    t_ptr_int notify;
};
typedef struct param_changebuffer {
    int32_t count;
    int32_t capacity;
    ParamChangeSlot *slots;
} t_param_changebuffer;

struct ParamHubState {
    ParamCollection a, b;
    ParamCollection *current = nullptr;
    std::unordered_map<t_param_object *, char> attached;  // records the hub listens to
    std::unordered_set<t_param_object *> keepers;          // records that point to the hub
    std::unordered_set<t_param_object *> placeholders;     // made by "bogusify"; the hub's
    std::vector<char *> enum_names;  // the texts of the last enumeration answers
    std::vector<char *> enum_icons;
};

typedef struct param_hub {
    t_object ob;
    t_object *holder;      /* the owner: the patcher whose table holds the hub; null once freed */
    t_dictionary *saved;   /* the banks the patcher was loaded with; owned, null when none */
    t_dictionary *cache;   /* the restored "parameters", whose entries registering records take */
    char gathered;         /* 1 once set up */
    t_linklist *banks;     /* parameter banks (params/banks/); null until first asked for */
    t_object *banks_window; /* the open banks window; attached */
    char banks_pending;    /* a "bankschanged" report is queued */
    ParamHubState *state;  /* owned */
    t_hashtab *names;      /* the holder's name table, once found; not owned */
    t_object *plug_interface;
    t_object *plug_device;
    t_hashtab *restore_table;     /* present while a restore runs */
    t_hashtab *inrestore_table;   /* present while a restore is applied */
    double samplerate;
    double ms_per_sample;
    t_param_object *focused;
    int32_t device_state;
    char owner_freed;
    char created_outside_load;
    char blob_setting;    /* set while the host sets the stored values */
    char subhubs_dropped;
    t_param_changebuffer *buffer_one, *buffer_two, *filling;
    t_critical lock;
    t_qelem *valuechanged_qelem;
    t_qelem *blobchanged_qelem;
    t_qelem *refresh_qelem;  /* asks the device for the automation states after a swap */
    t_qelem *dropsub_qelem;  /* drops the sub-hubs of a hub made outside a load */
    char valuechanged_pending;
    char restored;           /* set by the first "endrestore", for good */
    char *saved_blob;        /* the bytes "setblob" gave during a restore; owned */
    t_ptr_size saved_blob_size;
} t_param_hub;

/* Whether x is a live object (the live-object registry; never a read of freed memory). */
bool param_hub_live(const void *x) noexcept;
/* The record in the automation slot index of the current collection, or null when the index
   or the slot is empty or stale. Lock held by the caller on host paths. */
t_param_object *param_hub_slot(t_param_hub *x, t_atom_long index) noexcept;
/* "gather" and "swap", for the host side's own first set-up. */
void *param_hub_gather(t_param_hub *x, t_ptr_int flag) noexcept;
void *param_hub_swap(t_param_hub *x) noexcept;
/* Frees the placeholders the hub made, once no table or list holds them. */
void param_hub_freeplaceholders(t_param_hub *x) noexcept;
/* Adds the messages about the holder's patchers ("bogusify", "enablemapping", "show_window",
   param_hub_patcher.cpp) to the hub class. */
void param_hub_addpatchermethods(t_class *c) noexcept;
/* Adds the restore cycle's and the value exchanges' messages (param_hub_restore.cpp), and
   those of the patcher file's "parameters" entry (param_hub_persist.cpp), to the hub class. */
void param_hub_addrestoremethods(t_class *c) noexcept;
void param_hub_addpersistmethods(t_class *c) noexcept;
/* Whether a record is of the stored kind: numeric and "Stored Only", or not hidden and Blob, or
   not hidden, File and outside the host application. */
bool param_hub_storedkind(const t_param_object *p) noexcept;
/* Whether a record's device is the host application's. */
bool param_hub_instage(const t_param_object *p) noexcept;
/* The live records of the hub's name table, in the table's order. */
std::vector<t_param_object *> param_hub_tablerecords(t_param_hub *x) noexcept;
/* Adds the host interface's messages to the hub class. */
void param_hub_addhostmethods(t_class *c) noexcept;
/* Marks record changed in the filling buffer; the lock is taken (it is recursive). */
void param_hub_markchanged(t_param_hub *x, t_param_object *record) noexcept;
/* The queue tasks of the host side: the collapsed value-changed notification and the
   automation states asked of the device after a swap. */
void param_hub_valuechanged_task(t_param_hub *x) noexcept;
void param_hub_refreshautomationstate(t_param_hub *x) noexcept;

/* A message's integer answer as the word it returns. */
inline void *param_hub_word(t_ptr_int v) noexcept
{
    return reinterpret_cast<void *>(v);
}

/* The hub's lock (recursive) for a scope. */
struct ParamHubLock {
    explicit ParamHubLock(t_param_hub *hub) : x(hub) { critical_enter(x->lock); }
    ~ParamHubLock() { critical_exit(x->lock); }
    ParamHubLock(const ParamHubLock &) = delete;
    ParamHubLock &operator=(const ParamHubLock &) = delete;
    t_param_hub *x;
};
