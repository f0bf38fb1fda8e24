// SPDX-License-Identifier: GPL-3.0-or-later
/* Quit tasks: functions to call when the runtime quits, kept in a singly linked list of kernel
   memory blocks, newest first. Installed, removed and run on the main thread only, so the list
   has no lock. */
#include "kernel/object/objects/quittask_internal.h"

#include "zol_sysmem.h"

namespace {

struct QuitTask {
    QuitTask *next;
    method function;
    void *argument;
};

QuitTask *quittask_head = nullptr;

// Unlinks and frees the first task that matches; with match_argument false any argument does.
void remove_first(method function, void *argument, bool match_argument)
{
    for (QuitTask **link = &quittask_head; *link; link = &(*link)->next) {
        QuitTask *task = *link;
        if (task->function == function && (!match_argument || task->argument == argument)) {
            *link = task->next;
            sysmem_freeptr(task);
            return;
        }
    }
}

}  // namespace

void *quittask_install(method function, void *argument) noexcept
{
    QuitTask *previous = quittask_head;
    auto *task = reinterpret_cast<QuitTask *>(sysmem_newptr(sizeof(QuitTask)));
    if (!task) return previous;
    task->next = previous;
    task->function = function;
    task->argument = argument;
    quittask_head = task;
    return previous;
}

void quittask_remove(method function) noexcept
{
    remove_first(function, nullptr, false);
}

void quittask_remove2(method function, void *argument) noexcept
{
    remove_first(function, argument, true);
}

void quittask_runall(void) noexcept
{
    while (QuitTask *task = quittask_head) {
        quittask_head = task->next;  // unlink first: a task may install or remove others
        method function = task->function;
        void *argument = task->argument;
        sysmem_freeptr(task);
        if (function) function(argument);
    }
}
