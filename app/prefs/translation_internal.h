// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations: texts of the user interface looked up in the table of the current
   language. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: finds the installed translations and loads the table of the current language.
   Without one the table stays empty. */
ZOL_INTERNAL void translation_init(void) ZOL_NOEXCEPT;
/* 1 when a language is selected and its table loaded. */
ZOL_INTERNAL int32_t translation_on(void) ZOL_NOEXCEPT;
/* The translation of text, or text itself when the table has none (or for null). */
ZOL_INTERNAL t_symbol *symbol_tr(t_symbol *text) ZOL_NOEXCEPT;
/* Defines the "translation" preference ("Language"); the early preferences read calls it. */
ZOL_INTERNAL void translation_definepreference(void) ZOL_NOEXCEPT;
/* text itself when it holds no space or is already between double quotes, else text between
   double quotes: so that it parses as one symbol. The answer is one 4096-byte buffer shared by
   every call and valid until the next (longer texts are cut at a character boundary). Main
   thread. */
ZOL_INTERNAL const char *mayquote(const char *text) ZOL_NOEXCEPT;
/* Start-up: locates the content folders of the current language; nothing without one. */
ZOL_INTERNAL void translation_contentfolders(void) ZOL_NOEXCEPT;
/* Chooses the translation for the next start: the empty symbol or "en" (or null) chooses
   English; a name no installed translation has is refused with a console error. The texts in
   use do not change until then. */
ZOL_INTERNAL void translation_set(t_symbol *name) ZOL_NOEXCEPT;
/* The translation chosen for the next start, by its display name ("English (en)"). */
ZOL_INTERNAL t_symbol *translation_selected(void) ZOL_NOEXCEPT;

/* Adds source -> translated to the table, replacing an entry for source; the translation file
   readers call it. */
ZOL_INTERNAL void translation_add(t_symbol *source, t_symbol *translated) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
