// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON parse that "jsonreader" runs: text in, one dictionary or array out, or an error
   whose text says where and in what the parse stopped. The state is a C++ object behind the
   reader's pointer; it keeps its stack and buffers between parses, so one reader is cheap to
   use again. Not thread-safe: one parse per reader at a time. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace json {

struct Parse;

/* NULL when memory is short. parse_free frees the stack entries too. */
Parse *parse_new() noexcept;
void parse_free(Parse *p) noexcept;

/* Parses length bytes (a NUL among them ends the text). On success *result holds the
   top-level dictionary or array, the caller's to free; on failure nothing built survives and
   ZOL_ERR_GENERIC is returned. The text is not kept past the call. */
t_zol_err parse_text(Parse &p, const char *text, size_t length, t_atom *result) noexcept;

/* The \u0000 escapes the last parse read. Text is kept as C strings, so each cuts the string
   it is in there: what follows it is lost. */
size_t parse_nuls(const Parse &p) noexcept;

/* The last parse's error text, at most 256 bytes with its NUL ("error: none" after a success). */
void parse_errorstring(const Parse &p, char *buffer) noexcept;

/* The class of the parse's stack entries, "jsonreader_stack_entry": made on the first call
   (which also builds the automaton's table), for the reader's set-up to register. Called once,
   under the reader's once-flag. */
t_class *parse_entryclass(void) noexcept;

}  // namespace json
