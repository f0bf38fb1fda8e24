// SPDX-License-Identifier: GPL-3.0-or-later
/* File formats: four-character type codes and the table that maps file-name suffixes to them
   (".zxt64" is a module, ".zolpat" a JSON patcher, ...). Suffixes are taken from the last period
   of a name to its end, at most 63 characters, and compared ignoring the case of ASCII letters.
   Any thread: the table is only read. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A four-character code; the first character is the most significant byte. */
typedef uint32_t t_fourcc;

#define ZOL_FOURCC(a, b, c, d)                                                          \
    ((t_fourcc)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) |       \
                ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

#define ZOL_FILETYPE_MODULE ZOL_FOURCC('z', 'x', '6', '4')  /* a plug-in module, ".zxt64" */
#define ZOL_FILETYPE_JSON ZOL_FOURCC('J', 'S', 'O', 'N')    /* ".zolpat", ".zolhelp" */
#define ZOL_FILETYPE_TEXT ZOL_FOURCC('T', 'E', 'X', 'T')
#define ZOL_FILETYPE_BINARY_PATCHER ZOL_FOURCC('z', 'o', 'l', 'b')
#define ZOL_FILETYPE_CODEGEN_PATCHER ZOL_FOURCC('Q', 'u', 'b', 'X')
#define ZOL_FILETYPE_PROJECT ZOL_FOURCC('z', 'P', 'r', 'j')
#define ZOL_FILETYPE_ZIPPED_PROJECT ZOL_FOURCC('z', 'Z', 'i', 'p')
#define ZOL_FILETYPE_LESSON ZOL_FOURCC('z', 'L', 's', 'n')
#define ZOL_FILETYPE_PACKAGE ZOL_FOURCC('z', 'P', 'a', 'k')
#define ZOL_FILETYPE_FOLDER ZOL_FOURCC('f', 'o', 'l', 'd')

enum { ZOL_SUFFIX_MAX = 64 };  /* bytes of a suffix buffer, its NUL included */

/* Writes the suffix of name (the empty text when it has none) into out, ZOL_SUFFIX_MAX bytes. */
ZOL_API void fileformat_suffix(const char *name, char *out) ZOL_NOEXCEPT;
/* 1 when name has a suffix, with the type of its first table entry (0 when the suffix is not
   in the table) in *out_type; 0 when it has none, *out_type untouched. */
ZOL_API int32_t fileformat_lookupsuffix(const char *name, t_fourcc *out_type) ZOL_NOEXCEPT;
/* Writes the suffix of name, lower case, into out (ZOL_SUFFIX_MAX bytes) when it is in the table
   for one of the count types; otherwise ".xml" for a typed-XML name (page.ref.xml) and the empty
   text for others. */
ZOL_API void fileformat_typesuffix(const char *name, char *out, const t_fourcc *types,
                                   int16_t count) ZOL_NOEXCEPT;
/* Cuts from name, in place, the suffix fileformat_typesuffix finds; a help-file suffix stays
   unless force is nonzero. */
ZOL_API void fileformat_stripsuffix_fortypes(char *name, const t_fourcc *types, int16_t count,
                                             int32_t force) ZOL_NOEXCEPT;
/* fileformat_stripsuffix_fortypes without force. */
ZOL_API void fileformat_stripsuffix(char *name, const t_fourcc *types,
                                    int16_t count) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
