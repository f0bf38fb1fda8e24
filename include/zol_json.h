// SPDX-License-Identifier: GPL-3.0-or-later
/* JSON text and dictionaries. Two kernel classes in "nobox" convert between them, reached by
   code-only messages (object_method) like any kernel object:

   "jsonreader": "parse" (reader, const char *text, t_atom *result) and "parse_len" (reader,
   const char *text, t_atom_long length, t_atom *result) build the top-level dictionary or
   atom array as an object atom the caller then owns, and answer 0 or -1; "errorstring"
   (reader, const char *ignored, char *buffer) describes the last error with its line and
   column ("error: none" after a success) in a buffer of at least 256 bytes; the text is cut
   to fit that; "nulcount" (reader) answers, as an integer in the pointer, how many \u0000
   escapes the last parse read: each ends the string it is in, whose rest is lost.

   "jsonwriter": "writedictionary" (writer, dictionary), "writeatomarray" (writer, atom
   array) and "writeatom" (writer, const t_atom *) append JSON text in the layout of the
   system's documents (tab indents, CR LF line ends, " : " after keys); "getoutput" (writer,
   t_handle *out) hands out the NUL-terminated text, still the writer's; "detachoutput"
   (writer, flag) with a nonzero flag gives the text to the caller, who frees it with
   sysmem_freehandle.

   A reader or writer serves one text at a time; distinct ones may run on distinct threads. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct jsonreader t_jsonreader;
typedef struct jsonwriter t_jsonwriter;

/* Free with object_free. */
ZOL_API t_jsonreader *jsonreader_new(void) ZOL_NOEXCEPT;
ZOL_API t_jsonwriter *jsonwriter_new(void) ZOL_NOEXCEPT;

/* For a text starting with "{": the position just after its matching "}", else null. Braces
   inside double-quoted parts do not count; backslashes are not considered. */
ZOL_API const char *json_findobjectend(const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
