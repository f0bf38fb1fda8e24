// SPDX-License-Identifier: GPL-3.0-or-later
/* What the lower layers reach up to the user interface's dialogs for: the save, open-file and
   folder dialogs the kernel's file calls show, the modal question and text entry the shell
   asks, and the popup menu a box offers. The kernel, the shell and the patcher document never
   include the user interface; they call through this table. Every entry starts as the plain
   thing (nothing shown: cancelled, unanswered, nothing chosen), is set once by the user
   interface when the library loads, before start-up runs, and is read without a lock
   afterwards. All of them run on the main thread. */
#pragma once

#include <stddef.h>

#include "kernel/files/dialogs/dialogfilter.h"
#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

/* What a file dialog shows: its title, the type menu and the row it starts on, the folder it
   opens in and, for a save dialog, the proposed name and the extension added to a name typed
   without one. */
typedef struct filedialog_request {
    int32_t save;                  /* 0: open an existing file; 1: a name to save under */
    const t_fourcc *types;         /* the listed types, count of them */
    int16_t count;
    const char *title;             /* null: the dialog's own */
    const t_dialogfilter *filter;  /* the type menu; its selected row is the starting one */
    const char *folder;            /* full name of the starting folder; empty: the dialog's */
    const char *name;              /* the proposed name (save); empty: none */
    const char *extension;         /* without its period (save); empty: none */
    int32_t *chosen_row;           /* out: the type menu's row when the dialog ended (save) */
} t_filedialog_request;

typedef struct dialog_hooks {
    /* The open-file and save dialogs: the chosen file's full name in fullname (size bytes).
       0 for a choice, 1 for cancel, -1 when the dialog failed. */
    int32_t (*filedialog_run)(const t_filedialog_request *request, char *fullname, size_t size);
    /* The folder dialog: the chosen folder's full name in fullname (size bytes). 0 for a
       choice, nonzero for cancel. */
    int32_t (*folderdialog_choose)(char *fullname, size_t size);
    /* The dialog for several files (several set) or one folder (folder set): 0 for a choice,
       with *names a new block (sysmem_freeptr) of the chosen full names in order, each ending
       in a zero byte, and an empty name last; 1 for cancel, -1 when the dialog failed. */
    int32_t (*filedialog_choosemany)(int32_t folder, int32_t several, char **names);
    /* The alert over the native window parent (null: none): message, explanation (empty: the
       message takes both areas) and three button labels, an empty one hidden. Answers the
       button pressed (1, 2, 3), 3 for the close box, 0 when it was not shown. A text entry
       answers 1 with the entered text in out (size bytes, cut to fit) on OK, else 0. */
    int32_t (*sysdialog_modal)(void *parent, const char *message, const char *explanation,
                               const char *const *labels);
    int32_t (*jdialog_show)(const char *title, const char *text, char *out, size_t size);
    /* A popup menu of count texts at the mouse position: the chosen item's number from 1, or 0
       when none was chosen or no menu could be shown. */
    int32_t (*popupmenu_choose)(const char *const *texts, int32_t count);
} t_dialog_hooks;

ZOL_INTERNAL extern t_dialog_hooks dialog_hooks;
