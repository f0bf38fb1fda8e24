// SPDX-License-Identifier: GPL-3.0-or-later
/* The font tables: the font families installed on this machine, the font numbers older
   documents name fonts by, and the substitutions of font names. Documents keep the font names
   they were saved with; a name with no installed family is drawn in a substitute. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fontinfo.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Builds the font number table and makes the empty font map and save font map; the installed
   families are listed on the first lookup. A second call does nothing. */
ZOL_INTERNAL void fontmap_init(void) ZOL_NOEXCEPT;
/* Makes the empty font map and save font map (fontmap_init does it too); once made, a second
   call keeps their entries. */
ZOL_INTERNAL void fontmap_initlists(void) ZOL_NOEXCEPT;
/* Number of installed families, and whether name is one (exact, case-sensitive). */
ZOL_INTERNAL int32_t fontmap_familycount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fontmap_isinstalled(t_symbol *name) ZOL_NOEXCEPT;
/* Adds the font files of a folder (its full name) to the installed families, as fonts the
   application ships; the families are listed again on the next lookup. A folder is added
   once; an empty name adds nothing. */
ZOL_INTERNAL void fontmap_addfolder(const char *folder) ZOL_NOEXCEPT;
/* Forgets the added folders; the families are listed again on the next lookup (tests). */
ZOL_INTERNAL void fontmap_forgetfolders(void) ZOL_NOEXCEPT;
/* The added folders, in the order added: how many, and the full name at index (null past the
   end). */
ZOL_INTERNAL int32_t fontmap_foldercount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *fontmap_folder(int32_t index) ZOL_NOEXCEPT;
typedef struct fontmap_entry {
    t_symbol *from;
    t_symbol *to;
    int32_t generic; /* 1 for entries of "genericfontmap" */
} t_fontmap_entry;

/* Maps the font name from to to ("fontmap", generic 0; "genericfontmap", generic 1). A name is
   mapped at most once: a later call replaces its replacement and flag. */
ZOL_INTERNAL void fontmap_set(t_symbol *from, t_symbol *to, int32_t generic) ZOL_NOEXCEPT;
/* 1 with *out filled (out may be null) when from is mapped, else 0. */
ZOL_INTERNAL int32_t fontmap_entry(t_symbol *from, t_fontmap_entry *out) ZOL_NOEXCEPT;
/* Appends an entry to the save font map ("savefontmap", "genericsavefontmap"), and counts it. */
ZOL_INTERNAL void fontmap_save(t_symbol *from, t_symbol *to, int32_t generic) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fontmap_savedcount(void) ZOL_NOEXCEPT;
/* The family to draw name in: its substitution when one is set, else the name itself when it
   is installed, else the default family ("Lato Regular" when installed, else the toolkit's
   default sans-serif family). */
ZOL_INTERNAL t_symbol *fontmap_substitute(t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
