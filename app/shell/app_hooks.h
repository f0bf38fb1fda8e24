// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application shell reaches above itself: the start-up and quit steps of the browser,
   graphics, parameter, user-interface and hosting layers, the trace views and the remote-object
   server. The shell never includes those layers; it calls through this table, whose entries
   start as doing nothing and which each upper layer fills once, when the library loads, before
   start-up runs. Entries are never changed afterwards, so calls read them without a lock. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

typedef struct app_hooks {
    /* Start-up and quit steps of the layers above. */
    void (*classinfo_provider_init)(void);
    void (*classinfo_provider_shutdown)(void);
    /* Empties the reference pages' cache of class descriptions ("invalidaterefcache"). */
    void (*classinfo_provider_clear)(void);
    void (*db_initmethods)(void);
    void (*open_projects_free)(void);
    void (*fontmap_init)(void);
    void (*bitwrap_init)(void);
    void (*bitwrap_free)(void);
    int32_t (*swatches_write)(void);
    int32_t (*fontlists_write)(void);
    void (*parameter_settings_free)(void);
    void (*console_model_free)(void);
    void (*patcherview_singletons_free)(void);

    /* The trace's watch points show their state again. */
    void (*wiretap_refresh)(void);

    /* The remote-object server: the command line it is told of, and the receiver's messages
       that drive it (null for a name it does not handle). */
    void (*zolserver_setcommandline)(const char *joined);
    method (*receiver_remote_handler)(const char *name);

    /* What the receiver's option, engine, definition and theme messages ask of the layers
       above: the console window at start-up, the MIDI setup window, the object name table,
       the colour registry with its themes, the built-in default style and the font panel's
       recent fonts. */
    void (*zolwindow_openatstartup)(void);
    void (*midisetup_open)(void);
    void (*nametab_add)(t_symbol *classname, t_symbol *file, t_symbol *help, t_symbol *extra);
    /* 0 when the theme file name in folder path was read and applied. */
    int32_t (*jcolor_theme_read)(const char *name, int16_t path);
    /* A new dictionary of the current colours, or null; the caller frees it. */
    t_dictionary *(*jcolor_theme_todictionary)(void);
    /* Sets the "oncolor" of the named colour and notifies "color_modified"; -1 when no colour
       has that name. */
    int32_t (*jcolor_setoncolor)(t_symbol *name, const double *rgba);
    void (*object_style_fillfromatoms)(t_symbol *attribute, int32_t ac, t_atom *av);
    void (*style_makedefaults)(void);
    void (*fontpanel_addrecentfont)(t_symbol *font);
    /* The receiver's font table and font map messages (null for a name it does not handle). */
    method (*receiver_font_handler)(const char *name);

    /* The window layer's modal dialogs, on the main thread. A question with count (1 to 3)
       buttons answers the 1-based button pressed, 0 when it was not shown; a text entry
       answers 1 with the entered text in out (size bytes, cut to fit) on OK, else 0. */
    int32_t (*sysdialog_modal)(const char *title, const char *message,
                               const char *const *buttons, int32_t count);
    int32_t (*jdialog_show)(const char *title, const char *text, char *out, size_t size);

    /* What boxes ask of the layers above: the text field class, registered while the patcher
       classes are, and the object name table's help name of a class (0 when it has an entry,
       -1 when it has none). */
    void (*textfield_initclass)(void);
    /* The patcher view class, registered once the patcher class exists. */
    void (*patcherview_initclass)(void);
    int32_t (*nametab_lookup)(t_symbol *classname, t_symbol **file, t_symbol **help,
                              t_symbol **extra);

    /* Puts text (length bytes of UTF-8) on the system clipboard; 0, or -1 when it cannot. */
    int32_t (*sysclipboard_setsystemtext)(const char *text, t_ptr_size length);

    /* Registers the connection classes that modules make by name ("namedpipewrapper"). */
    void (*connections_initclasses)(void);

    /* A popup menu of count texts at the mouse position, on the main thread: the chosen
       item's number from 1, or 0 when none was chosen or no menu could be shown. */
    int32_t (*popupmenu_choose)(const char *const *texts, int32_t count);

    /* The object browser's collections: the one of a class namespace and kind (null when there
       is no browser), and putting item at the front of its list name (non-zero when the list
       changed). Main thread. */
    t_object *(*objectcollection_get)(t_symbol *name_space, t_symbol *kind);
    int32_t (*objectcollection_additem)(t_object *collection, t_symbol *list, t_symbol *item);
    /* What the patcher document asks of the layers above: the workspace object, made when
       missing (null without the hosting layer), and the clue window's text of a class under a
       key (null when it has none). */
    t_object *(*zolworkspace_get)(void);
    const char *(*jclue_classtext)(t_symbol *classname, t_symbol *key);
    /* A closed device's record that the workspace keeps until the device opens: the record
       kept under name (not owned; null when none), one restore more (entering non-zero) or
       one less in progress with the notice flag left as it is, and forgetting the record once
       it has been used. */
    t_dictionary *(*zolworkspace_lookup)(t_symbol *name);
    void (*zolworkspace_nestrestore)(int32_t entering);
    void (*zolworkspace_forget)(t_symbol *name);

    /* What "print" asks of the layers above. A popup presenter for the box of owner (null when
       none can be made); posting stores owner and text under the presenter's lock and shows
       them later on the main thread (any thread); freeing removes the popup (main thread). */
    void *(*popup_new)(t_object *owner);
    void (*popup_post)(void *presenter, t_object *owner, const char *text);
    void (*popup_free)(void *presenter);
    /* Opens the console: its window for a null patcher, else the sidebar of the patcher's
       first view; a non-null only asks it to show that object's lines alone. Main thread. */
    void (*console_open)(t_object *patcher, t_object *only);

    /* The system clipboard's text into a new block (sysmem_freeptr) and its length: 0, or -1
       when there is no display or no text. Main thread. */
    int32_t (*sysclipboard_getsystemtext)(char **text, t_ptr_size *length);
    /* The mouse position on the screen (0 when known) and the modifier keys held now, for
       edits that place or connect boxes. */
    int32_t (*jmouse_getposition_global)(double *x, double *y);
    int32_t (*jkeyboard_getcurrentmodifiers)(void);
    /* What "dump" of seq asks of the layers above: a new text editor ("jed" of "nobox", null
       when none can be made) that takes text with "inserttext" (text, symbol). Its window
       owns it and frees it when closed; one without a window stays for the run. Main thread. */
    t_object *(*jed_new)(t_object *owner, int32_t flags);
    /* What crash recovery asks of projects: the project file name of folder path opened (null
       when it cannot be), and that project's patcher item of file name, loaded when not yet
       (null when it has none). Main thread. */
    t_object *(*project_open)(const char *name, int16_t path);
    t_object *(*project_openpatcherbyname)(t_object *project, const char *name);
} t_app_hooks;

/* The one table; upper layers assign their entries from a static initialiser of theirs. */
ZOL_INTERNAL extern t_app_hooks app_hooks;
