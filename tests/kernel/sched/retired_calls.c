/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Calls every retired entry as an older C module would: through the exported headers, with no
   arguments and with arguments of any kind. Linking it proves each name is still there. */
#include "zol_app.h"
#include "zol_clock.h"
#include "zol_oldclass.h"
#include "zol_post.h"

int retired_call_all_from_c(void);

/* Calls each entry twice, once bare and once with stray arguments; returns the number of
   results that differ from the documented ones. */
int retired_call_all_from_c(void)
{
    int wrong = 0;
    int16_t row = 7, column = 7;
    plug_setloopfun();
    plug_setloopfun(1, "two", 3.0);
    drawstr();
    drawstr("text", 4);
    GWorldFromPict();
    GWorldFromPict((void *)0, (void *)0);
    CopyFromGWorld();
    CopyFromGWorld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    post_displayrecent();
    post_displayrecent(3);
    wrong += textpreferences_default() != -1;
    wrong += textpreferences_default((void *)0) != -1;
    assist_string();
    assist_string(1, 2, "text");
    wrong += isr_set() != 0;
    wrong += inisr_set(1) != 0;
    wrong += handle2tempfile("name", (void *)0) != -1;
    wrong += qti_extra_new() != (void *)0;
    qti_extra_free((void *)0);
    wrong += qti_extra_flags_set((void *)0, 5) != 0;
    wrong += qti_extra_flags_get() != 0;
    wrong += qti_extra_time_set() != -1;
    wrong += qti_extra_time_get((void *)0) != -1;
    wrong += qti_extra_scalemode_set() != -1;
    wrong += qti_extra_scalemode_get() != -1;
    wrong += qti_extra_rect_set() != -1;
    wrong += qti_extra_rect_get() != -1;
    wrong += qti_extra_pixelformat_set() != -1;
    wrong += qti_extra_pixelformat_get() != -1;
    wrong += qti_extra_matrix_set() != -1;
    wrong += qti_extra_matrix_get() != -1;
    wrong += qtimage_getrect() != -1;
    wrong += qtimage_open("file") != -1;
    wrong += errorcount_get() != 0;
    errorcount_set(4);
    wrong += lockout_set(1) != 0;
    wrong += clock_getextfmt() != 0;
    wrong += rescopy(0x54455854, 128) != -1;
    plug_init();
    plug_free((void *)0);
    sched_suspend();
    sched_resume();
    inspector_open((void *)0, (void *)0, 1);
    notify_free((void *)0);
    helpstring("text");
    finder_addclass("category", "class");
    wrong += post_getpos(&row, &column) != 0;
    wrong += row != 0 || column != 0;
    wrong += post_getpos((int16_t *)0, (int16_t *)0) != 0;
    clock_xunset((t_clock *)0);
    clock_xset((t_clock *)0, 5);
    clock_xdelay((t_clock *)0, 5);
    return wrong;
}
