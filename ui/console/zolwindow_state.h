// SPDX-License-Identifier: GPL-3.0-or-later
/* What a console model keeps behind its object record: the list, the pending line, the index
   tables and the counts. The posting threads touch only the atomics; the rest belongs to the
   main thread. The index tables count lines, so a key leaves only with its last line. */
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/console/zolwindow_internal.h"

struct ZolwindowState {
    std::vector<t_zolwindow_line *> lines;            /* owned, oldest first */
    t_zolwindow_line *pending = nullptr;              /* owned unless shown (then listed) */
    std::unordered_map<t_symbol *, int32_t> classes;  /* listed lines per class name */
    std::unordered_set<t_object *> patchers;          /* named patchers of posting objects */
    std::unordered_map<t_object *, int32_t> objects;  /* listed lines per object */
    std::unordered_map<t_object *, int32_t> devices;  /* listed lines per device */
    std::atomic<int32_t> errors{0};                   /* any thread adds: relaxed, a count */
    int32_t notified_lines = 0;
    int32_t notified_errors = 0;
    std::atomic<bool> woken{false};                   /* a wake is on its way: posts skip it */
    std::atomic<bool> overflow_scheduled{false};      /* one report at a time */
    std::atomic<t_object *> overflow_object{nullptr}; /* read by the report's task */
};

/* The singleton goes: it stops hearing the known objects, and the table forgets them all. */
void zolwindow_forgetall(t_zolwindow *x) noexcept;
