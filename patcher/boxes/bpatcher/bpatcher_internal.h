// SPDX-License-Identifier: GPL-3.0-or-later
/* The box that shows a whole patcher inside its rectangle ("bpatcher" of "box"): the record its
   files share (bpatcher_box.cpp: class, attributes, life; bpatcher_load.cpp: finding, loading,
   embedding and attaching the shown patcher; bpatcher_messages.cpp: the box's messages). The
   box is its own held object until a patcher is attached; the patcher is then held. Main
   thread. */
#pragma once

#include <string>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"

constexpr int32_t bpatcher_maxargs = 256;
constexpr int32_t bpatcher_loadargs = 10;  // the instance number, then nine arguments

typedef struct bpatcher {
    t_jbox box;
    t_symbol *name;              /* "name": the file name; "<none>" when none */
    t_object *patcher;           /* the shown patcher (owned), or null */
    int32_t argcount;
    t_atom args[bpatcher_maxargs];
    t_object *chainlink;         /* next box of the old-format embedding chain */
    int32_t ready;               /* 0 while the constructor applies its dictionary */
    double bgcolor[4];
    int16_t filebased;           /* the shown patcher came from a file and is not embedded */
    int16_t path;                /* folder of the file */
    char embed;
    char loaded;
    t_fourcc filetype;
    t_object *outer;             /* with "extract": the whole loaded patcher (owned) */
    char extract;
} t_bpatcher;

/* The record of a bpatcher box, or null for anything else. */
ZOL_INTERNAL t_bpatcher *bpatcher_record(t_object *box) noexcept;
ZOL_INTERNAL t_symbol *bpatcher_none() noexcept;
/* The text, translated when translations are on. */
ZOL_INTERNAL const char *bpatcher_text(const char *text) noexcept;
/* format (one "%s") filled with argument; the format translated when translations are on. */
ZOL_INTERNAL std::string bpatcher_format(const char *format, const char *argument) noexcept;
/* 1 when the name names no file: null, empty or "<none>". */
ZOL_INTERNAL bool bpatcher_noname(t_symbol *name) noexcept;

/* Loads the file named by name (see bpatcher_load.cpp); undoable records the box's patcher
   dictionary in the parent's open transaction first. */
ZOL_INTERNAL void bpatcher_loadfile(t_bpatcher *x, t_symbol *name, bool undoable) noexcept;
/* Embeds the patcher d describes (its "patcher" entry, or d itself; null: an empty patcher). */
ZOL_INTERNAL void bpatcher_embed(t_bpatcher *x, t_dictionary *d) noexcept;
/* Makes object the shown patcher; null (or a non-patcher) detaches the box. */
ZOL_INTERNAL void bpatcher_setpatcher(t_bpatcher *x, t_object *object) noexcept;
/* The file changed: reload it with "#P" and "#B" bound to the two objects. */
ZOL_INTERNAL void bpatcher_pupdate(t_bpatcher *x, t_object *patcher_binding, t_object *box_binding) noexcept;
/* The 10 load arguments: a new instance number, the first nine "args", the rest integer 0. */
ZOL_INTERNAL void bpatcher_loadarguments(t_bpatcher *x, t_atom out[bpatcher_loadargs]) noexcept;
/* The held patcher is freed (after "freecontainedview"), the box holds itself again; its cords
   in the parent stay, on placeholder lets. */
ZOL_INTERNAL void bpatcher_detach(t_bpatcher *x) noexcept;

/* Sets "embed" (nothing unless it changes). */
ZOL_INTERNAL void bpatcher_setembed(t_bpatcher *x, bool on) noexcept;

/* Adds the box's messages (bpatcher_messages.cpp). */
ZOL_INTERNAL void bpatcher_addmethods(t_class *c) noexcept;
/* A patcher or help file dragged over the box: "Set Patcher" replaces the box's file. */
ZOL_INTERNAL void bpatcher_drop_addmethods(t_class *c) noexcept;
