// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader class ("jsonreader"): its messages "parse", "parse_len", "errorstring" and
   "nulcount", made and registered once in "nobox". The parse itself, with its stack entries
   and error texts, is json_parse.cpp; here are only the checks at the edge and the object
   around it. */
#include <cstring>
#include <mutex>

#include "kernel/data/json/json_internal.h"
#include "kernel/data/json/json_parse_internal.h"
#include "kernel/object/classes/method_cast.h"

struct jsonreader {
    t_object ob;
    json::Parse *parse;  /* made in jsonreader_new, deleted in the free routine */
};

namespace {

t_class *reader_class = nullptr;  /* made once, read-only afterwards */
std::once_flag classes_made;

/* Messages */

t_zol_err jsonreader_parse_len(t_jsonreader *x, const char *text, t_atom_long length,
                               t_atom *result) noexcept
{
    if (!x || !x->parse || !text || !result || length < 0) return ZOL_ERR_GENERIC;
    result->a_type = atomtype_nothing;
    result->a_w.w_long = 0;
    if (length > 0 && text[length - 1] == '\0') --length;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {  // a UTF-8 byte-order mark
        text += 3;
        length -= 3;
    }
    return json::parse_text(*x->parse, text, static_cast<size_t>(length), result);
}

t_zol_err jsonreader_parse(t_jsonreader *x, const char *text, t_atom *result) noexcept
{
    if (!x || !text || !result) return ZOL_ERR_GENERIC;
    return jsonreader_parse_len(x, text, static_cast<t_atom_long>(std::strlen(text)), result);
}

/* Writes at most 256 bytes, which every error text fits in. */
t_zol_err jsonreader_errorstring(t_jsonreader *x, const char *, char *buffer) noexcept
{
    if (!x || !x->parse || !buffer) return ZOL_ERR_GENERIC;
    json::parse_errorstring(*x->parse, buffer);
    return ZOL_ERR_NONE;
}

/* The \u0000 escapes of the last parse, each of which cut its string short. */
void *jsonreader_nulcount(t_jsonreader *x) noexcept
{
    const size_t nuls = x && x->parse ? json::parse_nuls(*x->parse) : 0;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(nuls));
}

void jsonreader_free(t_jsonreader *x) noexcept
{
    json::parse_free(x->parse);
    x->parse = nullptr;
}

void make_classes()
{
    t_class *readers = class_new("jsonreader", as_method(jsonreader_new),
                                 as_method(jsonreader_free), sizeof(t_jsonreader), nullptr,
                                 ZOL_ARG_CANT, 0);
    t_class *entries = json::parse_entryclass();
    if (!readers || !entries) return;
    class_addcodemethod(readers, as_method(jsonreader_parse), "parse");
    class_addcodemethod(readers, as_method(jsonreader_parse_len), "parse_len");
    class_addcodemethod(readers, as_method(jsonreader_errorstring), "errorstring");
    class_addcodemethod(readers, as_method(jsonreader_nulcount), "nulcount");
    t_symbol *nobox = gensym("nobox");
    class_register(nobox, readers);
    class_register(nobox, entries);
    reader_class = readers;
}

}  // namespace

void jsonreader_initclass(void) noexcept
{
    std::call_once(classes_made, make_classes);
}

void json_initclasses(void) noexcept
{
    jsonreader_initclass();
    jsonwriter_initclass();
}

t_jsonreader *jsonreader_new(void) noexcept
{
    jsonreader_initclass();
    auto *x = static_cast<t_jsonreader *>(object_alloc(reader_class));
    if (!x) return nullptr;
    x->parse = json::parse_new();
    if (!x->parse) {
        object_free(x);
        return nullptr;
    }
    return x;
}

const char *json_findobjectend(const char *text) noexcept
{
    if (!text || *text != '{') return nullptr;
    t_atom_long depth = 0;
    bool quoted = false;
    for (const char *at = text; *at; ++at) {
        if (*at == '"') {
            quoted = !quoted;
        } else if (!quoted && *at == '{') {
            ++depth;
        } else if (!quoted && *at == '}' && --depth == 0) {
            return at + 1;
        }
    }
    return nullptr;
}
