// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations. Every text shown to the user passes through one process-wide table
   from the untranslated text to its translation in the language chosen at start-up. Results
   are names of interned symbols, valid for the whole run. Main thread. */
#pragma once

#include <stddef.h>

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The translation of text. Without one: the interned copy of text once the table exists
   (from start-up on), text itself before. Null for null. */
ZOL_API const char *str_tr(const char *text) ZOL_NOEXCEPT;
/* Formats into out after translating format as str_tr does. The translation is used only
   when its conversions are those of format, one for one; else format itself. out must hold
   the result: no size is known here (strnformat_tr takes one). The characters written, or -1
   when a conversion is refused (out then holds the text before it). */
ZOL_API int32_t strformat_tr(char *out, const char *format, ...) ZOL_NOEXCEPT;
/* The same into size bytes of out, always terminated; longer text is cut. */
ZOL_API int32_t strnformat_tr(char *out, size_t size, const char *format, ...) ZOL_NOEXCEPT;
/* The translation symbol of text, or text when there is none; null for null. */
ZOL_API t_symbol *symbol_tr(t_symbol *text) ZOL_NOEXCEPT;
/* symbol_tr of the symbol of text. */
ZOL_API t_symbol *gensym_tr(const char *text) ZOL_NOEXCEPT;
/* text itself when it holds no space or is already between double quotes, else text between
   double quotes, so that it parses as one symbol. The answer is one 4096-byte buffer shared by
   every call and valid until the next (longer texts are cut at a character boundary). */
ZOL_API const char *mayquote(const char *text) ZOL_NOEXCEPT;
/* The folder of the interface file name: the chosen translation's "interfaces" folder when it
   holds a file of that name, else the standard "interfaces" folder. 0 with *path set, or -1
   when no folder is found. */
ZOL_API int32_t translation_getinterfacepath(const char *name, int16_t *path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
