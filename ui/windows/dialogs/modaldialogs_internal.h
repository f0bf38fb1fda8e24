// SPDX-License-Identifier: GPL-3.0-or-later
/* The window layer's modal dialogs: the alert with up to three buttons and a text entry, each
   run in a modal loop, and a popup menu of texts at the mouse position. They are shown only
   inside the windowed application, on the message thread; anywhere else (tests, a library
   host) they answer as cancelled at once. Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/files/hooks/dialog_hooks.h"
#include "platform/internal_api.h"
#include "zol_fileformat.h"

/* Whether a dialog can be drawn here: inside the windowed application, on its message thread,
   with a display. */
ZOL_INTERNAL bool modaldialog_candraw();

/* The name of the text entry's editor in its window. */
inline constexpr const char *modaldialog_editorname = "text";

/* A button's label as shown: the toolkit draws no mnemonics, so each '&' mark is dropped and
   "&&" stands for one '&'. */
ZOL_INTERNAL std::string modaldialog_buttonlabel(const char *utf8);

/* The text entry, not yet shown: offering text with "OK" (1) and "Cancel" (0), translated.
   Needs a display. */
ZOL_INTERNAL std::unique_ptr<juce::AlertWindow> modaldialog_maketextentry(const char *title,
                                                                         const char *text);

/* Runs window in a modal loop until a button closes it; its answer. */
ZOL_INTERNAL int32_t modaldialog_run(juce::AlertWindow &window);
/* The text entry's answer once run: 1 with the editor's text in out (size bytes, cut to fit)
   for OK, else 0. */
ZOL_INTERNAL int32_t modaldialog_textanswer(juce::AlertWindow &window, int32_t result,
                                            char *out, size_t size);

/* The hooks the shell calls (dialog_hooks.sysdialog_modal and dialog_hooks.jdialog_show); the
   first shows the alert (AlertDialog.h). */
ZOL_INTERNAL int32_t modaldialog_question(void *parent, const char *message,
                                          const char *explanation,
                                          const char *const *labels) noexcept;
ZOL_INTERNAL int32_t jdialog_show(const char *title, const char *text, char *out,
                                  size_t size) noexcept;
/* The kernel's file dialogs (dialog_hooks.filedialog_run and folderdialog_choose): our panel
   and the toolkit's folder chooser, run modally; cancel where none can be drawn. */
ZOL_INTERNAL int32_t filedialog_run(const t_filedialog_request *request, char *fullname,
                                    size_t size) noexcept;
ZOL_INTERNAL int32_t filedialog_folder(char *fullname, size_t size) noexcept;
/* dialog_hooks.filedialog_choosemany: ChooseManyDialog for one folder, or for files
   (several when asked) under the one type "All Documents (*.*)". */
ZOL_INTERNAL int32_t filedialog_choosemany(int32_t folder, int32_t several, char **names) noexcept;

/* The message box's text field. */
inline constexpr const char *modaldialog_fieldname = "dialtext";
/* The message box of jdialog_showtext, not yet shown: title, message, buttons and field as the
   flags say, in the theme colours "projectwindow_background" and "menu_text". */
ZOL_INTERNAL std::unique_ptr<juce::AlertWindow>
modaldialog_makemessagebox(const char *message, const char *text, uint32_t flags);
/* Its answer once run: 1 ("OK", "Yes") with the field's text in *out when there is a field,
   2 for "No" of the three-button box, else 0 with *out null. */
ZOL_INTERNAL int32_t modaldialog_messageanswer(juce::AlertWindow &window, int32_t result,
                                               uint32_t flags, const char **out);

/* The popup menu of count texts, item k (from 1) answering k; not yet shown. */
ZOL_INTERNAL juce::PopupMenu modaldialog_makepopupmenu(const char *const *texts, int32_t count);
/* The hook dialog_hooks.popupmenu_choose: the chosen item's number, 0 for none. */
ZOL_INTERNAL int32_t modaldialog_popupmenu(const char *const *texts, int32_t count) noexcept;
