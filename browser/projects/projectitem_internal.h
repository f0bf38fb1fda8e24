// SPDX-License-Identifier: GPL-3.0-or-later
/* Project items: one record per file of a project, made for a file name, located along the
   project's lookup order, filed under its category, watched in the folder it was found in,
   opened as a document, linked to the patcher items that use it, and freed. The project owns
   its items; its category dictionaries only point at them. An implicit item (is_explicit 0)
   lives only while some patcher item lists it among its parents. Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum { ZOL_PROJECTITEM_LOWERNAME = 512 };  /* bytes of lowername, its NUL included */

typedef struct projectitem {
    t_symbol *name;           /* file name with its suffix; the key in its category */
    t_symbol *kind;           /* "file" when no kind fits */
    int32_t toplevel;         /* opened when the project loads */
    int32_t is_explicit;      /* added to the project; 0: only a dependency of a patcher */
    int32_t local;            /* the project's own copy is used, not the search path's */
    int32_t missing;          /* the last location found no file */
    int32_t changed;          /* the last location found it on the other side than recorded */
    t_hashtab *parents;       /* patcher item name -> item, for each user; null when none */
    t_object *document;       /* the open patcher, not owned (attached to) */
    int32_t reopen;
    int32_t parentmark;       /* shown as a parent of the selected item */
    t_object *watcher;        /* watcher of the file where it was found; owned */
    int16_t path;             /* recorded folder; 0: the project finds it itself */
    t_object *devicepatcher;  /* the device patcher's own item: that patcher */
    char lowername[ZOL_PROJECTITEM_LOWERNAME];  /* ASCII lower case, cut to fit */
} t_projectitem;

/* The item-info pair that "add", "delete" and "modified" carry: the name is valid only during
   the notification. */
typedef struct projectiteminfo {
    const char *name;
    int16_t path;             /* folder it was found in, 0 when not found */
} t_projectiteminfo;

/* A new item (kind: given, else that of the name's suffix, else "file"; explicit; the rest
   clear), or null without memory. */
ZOL_INTERNAL t_projectitem *projectitem_new(t_project *x, const char *name, const char *kind,
                                            int32_t local, int32_t toplevel,
                                            int16_t path) ZOL_NOEXCEPT;
/* A new item, located and classified; null when its file lies only in a collective and x is
   not a device project, or without memory. */
ZOL_INTERNAL t_projectitem *projectitem_create(t_project *x, const char *name, const char *kind,
                                               int32_t local, int32_t toplevel,
                                               int16_t path) ZOL_NOEXCEPT;
/* Folder 0: projectitem_create; a collective's folder: null; else a new item of the file's
   kind when folder holds the file (no location step), else null. */
ZOL_INTERNAL t_projectitem *projectitem_createinpath(t_project *x, const char *name,
                                                     int16_t folder, int32_t local,
                                                     int32_t toplevel,
                                                     int16_t recorded) ZOL_NOEXCEPT;
/* The device patcher's own item: named after the project, a local top-level patcher. */
ZOL_INTERNAL t_projectitem *projectitem_newfordevice(t_project *x,
                                                     t_object *devicepatcher) ZOL_NOEXCEPT;
/* Finds the item's file: 0 with *path (name, ZOL_PATH_MAX bytes, and local may be null), else
   nonzero. */
ZOL_INTERNAL int16_t projectitem_locate(t_project *x, t_projectitem *item, char *name,
                                        int16_t *path, int32_t *local) ZOL_NOEXCEPT;
/* Locates the item again and renews its folder watcher. */
ZOL_INTERNAL void projectitem_relocate(t_project *x, t_projectitem *item) ZOL_NOEXCEPT;
/* Installs or renews the folder watcher for folder path (0: relocates instead). */
ZOL_INTERNAL void projectitem_watch(t_project *x, t_projectitem *item, int16_t path) ZOL_NOEXCEPT;
/* Fills info with the found name (into buffer, ZOL_PATH_MAX bytes) and folder, else the item's
   name and 0. 0, or -1 when info or buffer is null. */
ZOL_INTERNAL int32_t projectitem_getinfo(t_project *x, t_projectitem *item,
                                         t_projectiteminfo *info, char *buffer) ZOL_NOEXCEPT;
/* Opens the item's document (show: sends it "vis"): 1 when open or opened, 0 when its file
   was not found. */
ZOL_INTERNAL int32_t projectitem_open(t_project *x, t_projectitem *item,
                                      int32_t show) ZOL_NOEXCEPT;
/* Frees the item: its watcher, parents and open document go; clients hear "delete". */
ZOL_INTERNAL void projectitem_free(t_project *x, t_projectitem *item) ZOL_NOEXCEPT;
/* The document of the patcher item of that name (exact, then ignoring case), opened without
   showing it when it was not open; null when there is no such item or it cannot be opened. */
ZOL_INTERNAL t_object *project_openpatcheritem(t_project *x, const char *name) ZOL_NOEXCEPT;
/* project_openpatcheritem for code that holds a project as an object (crash recovery). */
ZOL_INTERNAL t_object *project_openpatcherbyname(t_object *project,
                                                 const char *name) ZOL_NOEXCEPT;
/* True for the kinds "patcher" and "helpfile". */
ZOL_INTERNAL int32_t projectitem_ispatcher(const t_projectitem *item) ZOL_NOEXCEPT;
/* Records that patcher item parent uses item. */
ZOL_INTERNAL void projectitem_addparent(t_projectitem *item, t_projectitem *parent) ZOL_NOEXCEPT;

/* Where files of types outside the patcher-like ones open: answers 1 when the editor opened
   file name of folder path. The user interface's text editor, through its hook; tests put a
   recorder in its place. */
typedef int32_t (*t_projectitem_texteditor)(const char *name, int16_t path);
ZOL_INTERNAL extern t_projectitem_texteditor projectitem_texteditor;

ZOL_EXTERN_C_END
