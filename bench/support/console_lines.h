// SPDX-License-Identifier: GPL-3.0-or-later
/* Console lines for the console benchmarks: count lines from number from on, of every kind,
   one and several text lines, two object names. Main thread. */
#pragma once

#include "ui/console/zolwindow_internal.h"
#include "zol_patcher.h"

inline void bench_console_addlines(t_zolwindow *console, int from, int count)
{
    static const char *const texts[] = {"bang", "error: no such object\nin patcher",
                                        "warning: one\ntwo\nthree", "print: 1 2 3 4 5 6 7"};
    for (int i = from; i < from + count; ++i) {
        t_zolwindow_line *line = zolwindow_newline(nullptr, i % 3, 1, texts[i % 4], i % 7, nullptr);
        line->postname = gensym(i % 2 ? "print" : "metro");
        zolwindow_addline(console, line);
    }
}
