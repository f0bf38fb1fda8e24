// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list's record, shared by the files that build its messages: the list itself
   (snapshotlist.cpp), its captures and restores (snapshotlist_capture.cpp) and its file steps,
   export and import (snapshotlist_files.cpp). Entries are snapshot dictionaries, each with the
   "id" the list gave it. Main thread. */
#pragma once

#include "params/snapshots/snapshot_format_internal.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_clock.h"
#include "zol_linklist.h"
#include "zol_sched.h"
#include "zol_object.h"

typedef struct snapshotlist {
    t_object ob;
    t_object *owner;         /* the object whose snapshots these are; not owned */
    t_symbol *attrname;      /* the name its written snapshots carry */
    t_symbol *classname;     /* the class its snapshots come from */
    t_symbol *kinds[4];      /* the kinds of payload the owner takes ("list" never); null past the last */
    int32_t kindcount;
    t_atom_long autosave;
    t_dictionary *snapshot;  /* a document's snapshot state the list could not read: kept and
                                written back while the list stays empty; owned or null */
    t_linklist *containers;  /* snapshot dictionaries in list order, each with its "id"; owned */
    t_hashtab *fileids;      /* "snapshotfileid" -> name, the duplicate marker or null; owned */
    t_atom_long nextid;      /* numbers the ids the list hands out */
    t_atom_long current;     /* the snapshot last restored, taken or added; -1 for none */
    char valid;              /* the owner still matches the current snapshot */
    char restoring;          /* a restore runs */
    char busy;               /* a refresh of the file snapshots runs: changes go unannounced */
    char filescurrent;       /* the file snapshots were refreshed since the last change */
    char momentaryvalid;     /* momentary is up to date */
    t_dictionary *momentary; /* the owner's state as last asked for (a snapshot); owned or null */
    t_object *source;        /* whose "update" refreshes the file snapshots; attached, or null */
    t_clock *refreshclock;   /* the delayed refresh after an "update"; owned, made on first use */
    t_qelem *refreshqelem;   /* brings the clock's firing to the main thread; owned */
    char refreshpending;     /* the refresh clock is set */
} t_snapshotlist;

/* Tells the list's clients "snapshotlistchanged", unless a refresh runs. */
ZOL_INTERNAL void snapshotlist_changed(t_snapshotlist *x) ZOL_NOEXCEPT;
/* The entries, made when missing; null only when memory is short. */
ZOL_INTERNAL t_linklist *snapshotlist_entries(t_snapshotlist *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long snapshotlist_count(t_snapshotlist *x) ZOL_NOEXCEPT;
/* The entry at index i (the list's own), or null outside the list. */
ZOL_INTERNAL t_dictionary *snapshotlist_at(t_snapshotlist *x, t_atom_long i) ZOL_NOEXCEPT;
/* Gives d a new id of the list. */
ZOL_INTERNAL void snapshotlist_newid(t_snapshotlist *x, t_dictionary *d) ZOL_NOEXCEPT;
/* Records d's file identity (value null) when it has one. */
ZOL_INTERNAL void snapshotlist_recordfileid(t_snapshotlist *x, t_dictionary *d) ZOL_NOEXCEPT;
/* Takes entry i out: its identity forgotten, the current entry kept current (index 0 when it
   was the one removed, -1 once the list is empty). Announced. */
ZOL_INTERNAL void snapshotlist_removeentry(t_snapshotlist *x, t_atom_long i) ZOL_NOEXCEPT;
/* Whether the calling thread runs an action of the snapshot panel or menu on the owner. */
ZOL_INTERNAL int32_t snapshotlist_fromui(t_snapshotlist *x) ZOL_NOEXCEPT;
/* Unless a restore runs, tells the patcher holding the hub that its snapshots no longer match,
   when the owner is a parameter in a patcher. */
ZOL_INTERNAL void snapshotlist_devalidate_upward(t_snapshotlist *x) ZOL_NOEXCEPT;
/* The owner's "snapshotvalid", the list's byte and the owner's attribute when it has one. */
ZOL_INTERNAL void snapshotlist_setvalid(t_snapshotlist *x, int32_t valid) ZOL_NOEXCEPT;
/* Loads what a reader holds: a list replaces the entries (the answer is its current index,
   *momentary a copy of its momentary snapshot when asked for); one snapshot goes in at index
   (appended when outside the list). -1 when nothing could be loaded. */
ZOL_INTERNAL t_atom_long snapshotlist_loadreader(t_snapshotlist *x, t_snapshotreader *reader,
                                                 t_atom_long index,
                                                 t_dictionary **momentary) ZOL_NOEXCEPT;
/* Reads a snapshot file (by name, else in the open dialog) into the list: at index when
   indexed, else in place of the entry from the same file, else at the end. The index it took,
   or -1 after posting that it could not be read. */
ZOL_INTERNAL t_atom_long snapshotlist_import(t_snapshotlist *x, int32_t indexed, t_atom_long index,
                                             t_symbol *file) ZOL_NOEXCEPT;
/* Marks the file snapshots stale, refreshes them and announces a change. */
ZOL_INTERNAL void snapshotlist_forceupdatefilesnapshots(t_snapshotlist *x) ZOL_NOEXCEPT;
/* On another thread the message is queued to the main thread instead: true when it was. */
ZOL_INTERNAL int32_t snapshotlist_deferred(t_snapshotlist *x, method m, t_symbol *s, int32_t ac,
                                           t_atom *av) ZOL_NOEXCEPT;
/* Captures the owner: appended (negative index), in place of entry index (replace), or inserted
   there; with a file path, written to that file as a new entry. The index used, or -1 when the
   owner cannot be captured. */
ZOL_INTERNAL t_atom_long snapshotlist_capture(t_snapshotlist *x, t_atom_long index, t_symbol *name,
                                              int32_t replace, t_symbol *filepath) ZOL_NOEXCEPT;
/* Adds "exportsnapshot", "exportallsnapshots", "importsnapshot" and "importsnapshots". */
ZOL_INTERNAL void snapshotlist_addfilemessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "snapshot", "addsnapshot", "restore", "applysnapshot" and "updatefilesnapshots". */
ZOL_INTERNAL void snapshotlist_addcapturemessages(t_class *c) ZOL_NOEXCEPT;
