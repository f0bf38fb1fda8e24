// SPDX-License-Identifier: GPL-3.0-or-later
/* File formats: four-character type codes, the table that maps file-name suffixes to them
   (".zxt64" is a module, ".zolpat" a JSON patcher, ...) and the content sniffers that tell a
   type from the first bytes of a file. Suffixes are taken from the last period of a name to
   its end, at most 63 characters, and compared ignoring the case of ASCII letters; a name
   ending ".xml" with an earlier period (page.ref.xml) is typed by its compound suffix.
   Registration runs on the main thread; every other call may run on any thread. */
#pragma once

#include "zol_object.h"
#include "zol_sysfile.h"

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

enum { ZOL_SUFFIX_MAX = 64 };         /* bytes of a suffix buffer, its NUL included */
enum { ZOL_FILEFORMAT_NAME_MAX = 512 }; /* bytes of a base-name buffer of fileformat_divide */
enum { ZOL_SNIFF_BYTES_MAX = 256 };   /* the most leading bytes any sniff reads */

/* Flags of a format entry. */
#define ZOL_FILEFORMAT_KEEPSUFFIX 0x1 /* stripping names of this format keeps the suffix */
#define ZOL_FILEFORMAT_IMAGE 0x2      /* an image file */
#define ZOL_FILEFORMAT_BUNDLE 0x4     /* a folder with this suffix is a file of the type */

/* One registered (suffix, type) pair; its layout is private. */
typedef struct fileformat_entry t_fileformat_entry;

/* A content test: the open file (null when sniffing bytes in memory), the leading bytes, 0,
   how many of them are available (at most the count it was installed with), the file's size (0
   in memory) and the data it was installed with. Nonzero when the bytes are of its type. */
typedef int32_t (*t_fileformat_sniffer)(t_sysfile *f, const uint8_t *bytes, t_ptr_size offset,
                                        t_ptr_size available, t_ptr_size filesize, void *data);

/* Type codes: a text padded with blanks to four characters or cut to four (the empty text
   gives four blanks); and a code's interned text, trailing blanks after the first character
   removed. */
ZOL_API t_fourcc fileformat_symboltotype(t_symbol *s) ZOL_NOEXCEPT;
ZOL_API t_symbol *fileformat_typecode_symbol(t_fourcc type) ZOL_NOEXCEPT;

/* Registers suffix (".txt") for the type named by type with flags and a description (null:
   none), binding the pair to the file kind named kind unless that is null or empty. The same
   suffix and type again only replaces the description. A suffix registered for more than one
   type is marked ambiguous. Main thread. */
ZOL_API void fileformat_add(t_symbol *suffix, t_symbol *type, uint32_t flags,
                            t_symbol *description, t_symbol *kind) ZOL_NOEXCEPT;
/* Adds a content test for type, wanting count leading bytes (at most ZOL_SNIFF_BYTES_MAX are
   ever read); nothing happens when the type has one already. data is kept, never freed. Main
   thread. */
ZOL_API void fileformat_installsniffer(t_fourcc type, t_fileformat_sniffer test, uint64_t count,
                                       void *data) ZOL_NOEXCEPT;

/* Writes the suffix of name (the empty text when it has none) into out, ZOL_SUFFIX_MAX bytes. */
ZOL_API void fileformat_suffix(const char *name, char *out) ZOL_NOEXCEPT;
/* Splits name at its last period after the first character: the suffix with its period into
   suffix (ZOL_SUFFIX_MAX bytes, empty without one) and the rest into base
   (ZOL_FILEFORMAT_NAME_MAX bytes; longer names are cut). */
ZOL_API void fileformat_divide(const char *name, char *suffix, char *base) ZOL_NOEXCEPT;
/* The compound suffix of the last two suffixes of name (".ref.xml"), or the empty text when it
   has fewer than two periods; out holds ZOL_SUFFIX_MAX bytes. */
ZOL_API void fileformat_innersuffix(const char *name, char *out) ZOL_NOEXCEPT;
/* The type of the first entry of the suffix, 0 when it has none. */
ZOL_API t_fourcc fileformat_suffixtotype(t_symbol *suffix) ZOL_NOEXCEPT;
/* 1 when name has a suffix, with the type of its first table entry (0 when the suffix is not
   in the table) in *out_type; 0 when it has none, *out_type untouched. */
ZOL_API int32_t fileformat_lookupsuffix(const char *name, t_fourcc *out_type) ZOL_NOEXCEPT;
/* The flags of the first entry of name's suffix, 0 when it has none. */
ZOL_API uint32_t fileformat_suffixflags(const char *name) ZOL_NOEXCEPT;
/* The suffix first registered for type, or the empty symbol. */
ZOL_API void fileformat_firstsuffix(t_fourcc type, t_symbol **out) ZOL_NOEXCEPT;
/* 1 when name has no suffix or one registered for TEXT, else 0 (also before the table
   exists). */
ZOL_API int32_t fileformat_istextsuffix(const char *name) ZOL_NOEXCEPT;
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

/* The type of file name in folder path: by suffix, and by content (sniff nonzero) when the
   suffix is missing, unknown or ambiguous. 1 when a type was decided (0 in *out when the suffix
   says there is none), 0 when not, and 0 before the table exists. With types, an unsuffixed
   or unknown name is sniffed only for those types. */
ZOL_API int32_t fileformat_gettype(const char *name, int16_t path, t_fourcc *out,
                                   const t_fourcc *types, int16_t count,
                                   int32_t sniff) ZOL_NOEXCEPT;
/* 1 with the type in *out when a content test (of the count types in order, or of every test
   for a count of 0) recognises the file; 0 with *out untouched otherwise. */
ZOL_API int32_t fileformat_sniff(const char *name, int16_t path, t_fourcc *out,
                                 const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;
/* fileformat_sniff on length bytes in memory. */
ZOL_API int32_t fileformat_sniffdata(const void *bytes, t_ptr_size length, t_fourcc *out,
                                     const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;
/* fileformat_sniff among the types registered for the suffix of entry. */
ZOL_API int32_t fileformat_sniffsuffixtypes(const char *name, int16_t path,
                                            const t_fileformat_entry *entry,
                                            t_fourcc *out) ZOL_NOEXCEPT;
/* The first entry registered for suffix (any case), or null. */
ZOL_API const t_fileformat_entry *fileformat_firstentry(const char *suffix) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
