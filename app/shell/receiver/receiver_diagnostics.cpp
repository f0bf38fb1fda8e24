// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's small diagnostics: echoes of float arguments, the modal text dialog's answer,
   the allocator's page-alignment switch and a block from it, a check that a freed owner's
   clocks never fire, the counts of the older allocation calls, and showing and hiding the
   pointer. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "app/shell/system/sysdialog_internal.h"
#include "kernel/object/objects/getbytes_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/sysmem_internal.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr t_ptr_size page_test_bytes = 74;
constexpr size_t entered_size = 2048;
constexpr double purge_delays[] = {1000000.0, 2000000.0, 3000000.0};

bool pointer_shown = true;  // the receiver's own view; the system's count moves one step at most

void receiver_test2floats(t_object *, double f1, double f2) noexcept
{
    post("f1=%f, f2=%f", f1, f2);
}

void receiver_test3floats(t_object *, double f1, double f2, double f3) noexcept
{
    post("f1=%f, f2=%f, f3=%f", f1, f2, f3);
}

void receiver_test4floats(t_object *, double f1, double f2, double f3, double f4) noexcept
{
    post("f1=%f, f2=%f, f3=%f, f4=%f", f1, f2, f3, f4);
}

void receiver_test5floats(t_object *, double f1, double f2, double f3, double f4,
                          double f5) noexcept
{
    post("f1=%f, f2=%f, f3=%f, f4=%f, f5=%f", f1, f2, f3, f4, f5);
}

// The dialog is not shown while dialogs are suppressed (nor headless): the answer is then 0.
void receiver_testdialog(t_object *, t_symbol *message, t_symbol *text) noexcept
{
    char entered[entered_size];
    const int32_t result = sysdialog_textentry(message ? message->s_name : "",
                                               text ? text->s_name : "", entered,
                                               sizeof entered);
    post("result is %d", result);
    if (result && entered[0]) post("and text is %s", entered);
}

void receiver_mempagetest(t_object *) noexcept
{
    sysmem_freeptr(sysmem_newptr(page_test_bytes));
}

void receiver_mempagealign(t_object *, t_atom_long on) noexcept
{
    sysmem_setpagealign(on != 0 ? 1 : 0);
}

// Kept for the process: a clock outlives its freed owner, only off its list.
std::vector<t_clock *> purge_clocks;

void post_later(void *owner)
{
    cpost("%s\n", string_getptr(static_cast<t_string *>(owner)));
}

void post_after(t_string *owner, double delay)
{
    t_clock *c = clock_new_withscheduler(owner, reinterpret_cast<method>(post_later),
                                         scheduler_fromobject(reinterpret_cast<t_object *>(owner)));
    if (!c) return;
    try {
        purge_clocks.push_back(c);
    } catch (...) {
        object_free(c);
        return;
    }
    clock_fdelay(c, delay);
}

void free_purge_clocks(void *)
{
    for (t_clock *c : purge_clocks) object_free(c);
    purge_clocks.clear();
}

// Freeing an owner takes its clocks off their lists, so none of the four posts is ever made.
void receiver_testschedulepurge(t_object *) noexcept
{
    static bool quit_task = false;
    if (!quit_task) {
        quittask_install(reinterpret_cast<method>(free_purge_clocks), nullptr);
        quit_task = true;
    }
    if (t_string *hello = string_new("hello")) {
        post_after(hello, purge_delays[0]);
        object_free(hello);
    }
    t_string *both = string_new("hello again");
    t_string *hello = string_new("hello");
    t_string *again = string_new("again");
    if (both) post_after(both, purge_delays[0]);
    if (hello) post_after(hello, purge_delays[1]);
    if (again) post_after(again, purge_delays[2]);
    for (t_string *s : {hello, again, both}) {
        if (s) object_free(s);
    }
}

void receiver_counter(t_object *) noexcept
{
    int32_t given = 0;
    int32_t taken = 0;
    getbytes_counts(GETBYTES_POOL_GENERAL, &given, &taken);
    post("s_util_heap_zol_mem: gb %ld, fb %ld", static_cast<long>(given),
         static_cast<long>(taken));
    getbytes_counts(GETBYTES_POOL_16, &given, &taken);
    post("s_util_heap_zol_16mem: gb %ld, fb %ld", static_cast<long>(given),
         static_cast<long>(taken));
}

void receiver_reset(t_object *) noexcept
{
    getbytes_resetcounts();
}

void receiver_showcursor(t_object *) noexcept
{
    if (pointer_shown) return;
    pointer_shown = true;
    cursor_show();
}

void receiver_hidecursor(t_object *) noexcept
{
    if (!pointer_shown) return;
    pointer_shown = false;
    cursor_hide();
}

const receiver_handler diagnostics_handlers[] = {
    {"test2floats", as_method(receiver_test2floats)},
    {"test3floats", as_method(receiver_test3floats)},
    {"test4floats", as_method(receiver_test4floats)},
    {"test5floats", as_method(receiver_test5floats)},
    {"testdialog", as_method(receiver_testdialog)},
    {"mempagetest", as_method(receiver_mempagetest)},
    {"mempagealign", as_method(receiver_mempagealign)},
    {"testschedulepurge", as_method(receiver_testschedulepurge)},
    {"counter", as_method(receiver_counter)},
    {"reset", as_method(receiver_reset)},
    {"showcursor", as_method(receiver_showcursor)},
    {"hidecursor", as_method(receiver_hidecursor)},
};

}  // namespace

method receiver_diagnostics_handler(const char *name) noexcept
{
    return receiver_handler_find(diagnostics_handlers, name);
}
