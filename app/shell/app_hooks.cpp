// SPDX-License-Identifier: GPL-3.0-or-later
/* The shell's table of upward hooks, each doing nothing until its layer fills it. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/app_hooks.h"

namespace {

void nothing() {}
int32_t nothing_written() { return 0; }
void no_commandline(const char *) {}
method no_handler(const char *) { return nullptr; }
void no_name(t_symbol *, t_symbol *, t_symbol *, t_symbol *) {}
// Zero would mean the theme was read and applied, so the default has to be nonzero.
int32_t no_theme(const char *, int16_t) { return -1; }
t_dictionary *no_dictionary() { return nullptr; }
int32_t no_colour(t_symbol *, const double *) { return -1; }
void no_style(t_symbol *, int32_t, t_atom *) {}
void no_font(t_symbol *) {}
// Buttons count from 1, so with three buttons the answers 1 to 3 are presses and 0 can only mean
// the question was not shown.
int32_t no_question(const char *, const char *, const char *const *, int32_t) { return 0; }
// The out buffer is left unwritten, so its content means nothing unless the result is 1.
int32_t no_text_entry(const char *, const char *, char *, size_t) { return 0; }
// The three output symbols stay as the caller had them; only the -1 tells that there is no entry.
int32_t no_entry(t_symbol *, t_symbol **, t_symbol **, t_symbol **) { return -1; }
int32_t no_clipboard(const char *, t_ptr_size) { return -1; }
int32_t no_popup(const char *const *, int32_t) { return 0; }
t_object *no_collection(t_symbol *, t_symbol *) { return nullptr; }
int32_t no_item(t_object *, t_symbol *, t_symbol *) { return 0; }
t_object *no_workspace() { return nullptr; }
const char *no_classtext(t_symbol *, t_symbol *) { return nullptr; }
t_dictionary *no_record(t_symbol *) { return nullptr; }
void no_restore(int32_t) {}
void no_forget(t_symbol *) {}
// Overloads the menu chooser of the same name; the type of the table entry being initialised
// selects which one is meant.
void *no_popup(t_object *) { return nullptr; }
void no_popup_post(void *, t_object *, const char *) {}
void no_popup_free(void *) {}
void no_console_open(t_object *, t_object *) {}
// Neither output is set, so a caller must test the result before reading or freeing the text.
int32_t no_clipboard_text(char **, t_ptr_size *) { return -1; }
int32_t no_mouse(double *x, double *y)
{
    *x = *y = 0.0;
    // The position is zeroed first, so a caller that ignores this result still reads 0, 0 rather
    // than uninitialised values.
    return -1;
}
int32_t no_modifiers() { return 0; }
t_object *no_editor(t_object *, int32_t) { return nullptr; }
t_object *no_project(const char *, int16_t) { return nullptr; }
t_object *no_project_patcher(t_object *, const char *) { return nullptr; }

}  // namespace

// Designated initialisers must follow the declaration order in t_app_hooks. A hook added there
// needs a line here too: an omitted entry would be a null pointer, and calling it would crash.
t_app_hooks app_hooks = {
    .classinfo_provider_init = nothing,
    .classinfo_provider_shutdown = nothing,
    .classinfo_provider_clear = nothing,
    .db_initmethods = nothing,
    .open_projects_free = nothing,
    .fontmap_init = nothing,
    .bitwrap_init = nothing,
    .bitwrap_free = nothing,
    .swatches_write = nothing_written,
    .fontlists_write = nothing_written,
    .parameter_settings_free = nothing,
    .console_model_free = nothing,
    .patcherview_singletons_free = nothing,
    .wiretap_refresh = nothing,
    .zolserver_setcommandline = no_commandline,
    .receiver_remote_handler = no_handler,
    .zolwindow_openatstartup = nothing,
    .midisetup_open = nothing,
    .nametab_add = no_name,
    .jcolor_theme_read = no_theme,
    .jcolor_theme_todictionary = no_dictionary,
    .jcolor_setoncolor = no_colour,
    .object_style_fillfromatoms = no_style,
    .style_makedefaults = nothing,
    .fontpanel_addrecentfont = no_font,
    .receiver_font_handler = no_handler,
    .sysdialog_modal = no_question,
    .jdialog_show = no_text_entry,
    .textfield_initclass = nothing,
    .patcherview_initclass = nothing,
    .nametab_lookup = no_entry,
    .sysclipboard_setsystemtext = no_clipboard,
    .connections_initclasses = nothing,
    .popupmenu_choose = no_popup,
    .objectcollection_get = no_collection,
    .objectcollection_additem = no_item,
    .zolworkspace_get = no_workspace,
    .jclue_classtext = no_classtext,
    .zolworkspace_lookup = no_record,
    .zolworkspace_nestrestore = no_restore,
    .zolworkspace_forget = no_forget,
    .popup_new = no_popup,
    .popup_post = no_popup_post,
    .popup_free = no_popup_free,
    .console_open = no_console_open,
    .sysclipboard_getsystemtext = no_clipboard_text,
    .jmouse_getposition_global = no_mouse,
    .jkeyboard_getcurrentmodifiers = no_modifiers,
    .jed_new = no_editor,
    .project_open = no_project,
    .project_openpatcherbyname = no_project_patcher,
};
