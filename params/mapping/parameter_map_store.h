// SPDX-License-Identifier: GPL-3.0-or-later
/* The mapping store's object, shared by the files of this folder only. The index keeps the
   order records were added in: by source type, each with its records by parameter (owning)
   and its sources, each source with the records it drives (not owning). */
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "params/mapping/parameter_map_internal.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace parameter_map_store {

struct SourceEntry {
    t_symbol *name = nullptr;
    std::vector<t_parameter_mapping *> records;
};

struct TypeEntry {
    t_symbol *type = nullptr;
    std::vector<t_parameter_mapping *> records;
    std::vector<std::unique_ptr<SourceEntry>> sources;
    // Lookups by name beside the ordered lists.
    std::unordered_map<t_symbol *, t_parameter_mapping *> byname;
    std::unordered_map<t_symbol *, SourceEntry *> bysource;
};

struct Cache {
    t_symbol *type = nullptr;
    t_symbol *name = nullptr;
    SourceEntry *entry = nullptr;
};

// Outgoing feedback events by parameter name, owned; any thread, under its own lock.
struct Feedback {
    std::mutex lock;
    std::unordered_map<t_symbol *, t_object *> events;
};

struct Store {
    t_object ob;
    t_object *patcher;
    std::vector<std::unique_ptr<TypeEntry>> maps;
    t_systhread_rwlock lock;
    t_qelem *update;
    char learning;
    t_symbol *learntype;
    Feedback feedback;
    std::mutex cachelock;
    Cache cache;
    // The parameter objects the store hears, under their own lock: learning adds on any thread.
    std::mutex attachlock;
    std::unordered_set<t_object *> attached;
};

void list_add(t_object *store);
void list_remove(t_object *store);

}  // namespace parameter_map_store
