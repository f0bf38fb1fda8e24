// SPDX-License-Identifier: GPL-3.0-or-later
/* The dialogs' hooks with the plain answers when there is no user interface: every file dialog
   cancelled, no question or text entry shown, no menu item chosen. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/files/hooks/dialog_hooks.h"

namespace {

int32_t no_file_dialog(const t_filedialog_request *, char *, size_t) { return 1; }
int32_t no_folder_dialog(char *, size_t) { return 1; }
int32_t no_many_dialog(int32_t, int32_t, char **) { return 1; }
int32_t no_question(void *, const char *, const char *, const char *const *) { return 0; }
int32_t no_text_entry(const char *, const char *, char *, size_t) { return 0; }
int32_t no_popup(const char *const *, int32_t) { return 0; }

}  // namespace

constinit t_dialog_hooks dialog_hooks = {
    .filedialog_run = no_file_dialog,
    .folderdialog_choose = no_folder_dialog,
    .filedialog_choosemany = no_many_dialog,
    .sysdialog_modal = no_question,
    .jdialog_show = no_text_entry,
    .popupmenu_choose = no_popup,
};
