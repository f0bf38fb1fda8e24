// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list's record, shared by the files that build its messages: the list itself
   (snapshotlist.cpp) and its file steps, export and import (snapshotlist_files.cpp). Entries are
   snapshot dictionaries, each with the "id" the list gave it. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_object.h"

typedef struct snapshotlist {
    t_object ob;
    t_object *owner;         /* the patcher; not owned */
    t_symbol *attrname;      /* the name its written snapshots carry */
    t_symbol *classname;     /* the class its snapshots come from */
    t_symbol *kinds[4];      /* the kinds of snapshot it takes; null past the last */
    t_atom_long autosave;
    int32_t restored;        /* 1 once a document gave it its snapshot state: written back then */
    t_dictionary *snapshot;  /* the saved snapshots; owned, null when there are none */
    t_linklist *containers;  /* snapshot dictionaries in list order, each with its "id"; owned */
    t_atom_long nextid;      /* numbers the ids the list hands out */
    t_atom_long current;     /* the snapshot last restored, taken or added; -1 for none */
} t_snapshotlist;

/* Tells the list's clients "snapshotlistchanged". */
ZOL_INTERNAL void snapshotlist_changed(t_snapshotlist *x) ZOL_NOEXCEPT;
/* The entries, made when missing; null only when memory is short. */
ZOL_INTERNAL t_linklist *snapshotlist_entries(t_snapshotlist *x) ZOL_NOEXCEPT;
/* Gives d a new id of the list. */
ZOL_INTERNAL void snapshotlist_newid(t_snapshotlist *x, t_dictionary *d) ZOL_NOEXCEPT;
/* Adds "exportsnapshot", "exportallsnapshots", "importsnapshot" and "importsnapshots". */
ZOL_INTERNAL void snapshotlist_addfilemessages(t_class *c) ZOL_NOEXCEPT;
