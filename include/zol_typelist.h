// SPDX-License-Identifier: GPL-3.0-or-later
/* Lists of four-character file types for open dialogs and file browsers, chosen by family. */
#pragma once

#include "zol_fileformat.h"

ZOL_EXTERN_C_BEGIN

/* Families of typelist_make, stored in this order: modules first, then the rest by bit. */
#define ZOL_TYPELIST_DOCUMENTS 0x1   /* patchers, binary patchers, text and the like: 8 types */
#define ZOL_TYPELIST_MODULES 0x2     /* plug-in modules */
#define ZOL_TYPELIST_COLLECTIVES 0x4
#define ZOL_TYPELIST_DEVICES 0x8
#define ZOL_TYPELIST_SNAPSHOTS 0x10
#define ZOL_TYPELIST_GENERATED 0x20  /* code-generation patchers for audio and video: 2 types */
#define ZOL_TYPELIST_SNIPPETS 0x40
/* The most types the families can add together. */
#define ZOL_TYPELIST_MAX 15

/* Stores the types of the families in flags into types, which must hold as many as they add
   (ZOL_TYPELIST_MAX for any flags), and their number into *count. */
ZOL_API void typelist_make(t_fourcc *types, int32_t flags, int16_t *count) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
