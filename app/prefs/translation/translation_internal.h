// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations (zol_translation.h) and what start-up, the preferences and the
   application receiver use of them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_translation.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, before the application object: lists the translations of the translations folder
   ("translations" of the resources folder, else "Translations" of the shared folder), makes
   the table active and reads the tables and translated packages of the saved choice. The
   first call also sets the start-up guard (translation_setguard); a later one reads the
   translations again. */
ZOL_INTERNAL void translations_init(void) ZOL_NOEXCEPT;
/* Sets the start-up guard: the "translation" preference ignores what it is set to until the
   preferences file has been read (its watchers hear kind 1). */
ZOL_INTERNAL void translation_setguard(void) ZOL_NOEXCEPT;
/* The same with folder as the translations folder (0: none), without the start-up guard. */
ZOL_INTERNAL void translation_initfrom(int16_t folder) ZOL_NOEXCEPT;
/* Forgets the translations and makes the table inactive, as before start-up (tests). */
ZOL_INTERNAL void translation_reset(void) ZOL_NOEXCEPT;
/* 1 when a translation was chosen at start-up and its tables read. */
ZOL_INTERNAL int32_t translation_on(void) ZOL_NOEXCEPT;
/* The number of translations found. */
ZOL_INTERNAL int32_t translation_count(void) ZOL_NOEXCEPT;
/* Defines the "translation" preference ("Language"), offering English and every translation
   found; the early preferences read calls it. */
ZOL_INTERNAL void translation_definepreference(void) ZOL_NOEXCEPT;
/* Start-up: the chosen translation's "help", "content", "docs", "tours" and "extras"
   subfolders replace the application's of the same names on the search path (the "tours" and
   "extras" folders themselves too), and its "interfaces" folder is listed. Nothing without a
   chosen translation. */
ZOL_INTERNAL void contentfolders_init(void) ZOL_NOEXCEPT;
/* The chosen translation's "extras" folder once it replaced the application's, else 0: the
   application's Extras menu lists it. */
ZOL_INTERNAL int16_t translation_getextrasfolder(void) ZOL_NOEXCEPT;
/* Chooses the translation for the next start and saves it in translation2.zolpref: the
   empty symbol, "en" (or null) chooses English ("English (en)"); a name that matches no
   translation by its language code is refused with a console error and nothing saved. The
   texts in use do not change until then. */
ZOL_INTERNAL void translation_set(t_symbol *name) ZOL_NOEXCEPT;
/* The current choice by its display name ("English (en)"). */
ZOL_INTERNAL t_symbol *translation_selected(void) ZOL_NOEXCEPT;

/* Adds source -> translated to the table, replacing an entry for source; the translation file
   readers call it. */
ZOL_INTERNAL void translation_add(t_symbol *source, t_symbol *translated) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
