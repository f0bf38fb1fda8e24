// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary syntax: "a : 1 b : two words c : { d : 4 }", keys each followed by a colon and
   their value, nested dictionaries in braces. Text in the syntax becomes JSON text for the JSON
   reader; a dictionary becomes atoms in the syntax. Every key and string is written as an
   escaped JSON string and only well-formed numbers are written bare, so no text can change the
   structure of the JSON. Nesting deeper than the JSON reader takes is refused before it costs
   stack. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_compression.h"
#include "zol_dictobj.h"
#include "zol_json.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Quoted text other than the three structural characters is a word too, so a quoted "12" still
// reaches the JSON as a number.
enum class Kind { word, open, close, colon, literal };

/* A token of the syntax; a literal is a quoted "{", "}" or ":" that stays a plain string. */
struct Token {
    Kind kind;
    std::string text;
};

// Only a space separates words; tabs and line breaks become part of the word and are escaped
// later. Structural characters need no spaces: "a:1" gives the word a, a colon and the word 1.
std::vector<Token> tokenize(const char *text)
{
    std::vector<Token> tokens;
    std::string word;
    bool in_word = false;
    auto end_word = [&] {
        if (in_word) tokens.push_back({Kind::word, word});
        word.clear();
        in_word = false;
    };
    for (const char *c = text; *c; ++c) {
        if (*c == '"') {
            end_word();
            // No escape is known inside quotes: the text runs to the next quote, or to the end of
            // the input when there is none. The loop must then stop, as there is no closing
            // position to continue from.
            const char *close = std::strchr(c + 1, '"');
            std::string quoted = close ? std::string(c + 1, close) : std::string(c + 1);
            bool literal = quoted == "{" || quoted == "}" || quoted == ":";
            tokens.push_back({literal ? Kind::literal : Kind::word, quoted});
            if (!close) break;
            c = close;
        } else if (*c == ':' || *c == '{' || *c == '}') {
            end_word();
            tokens.push_back({*c == ':' ? Kind::colon : *c == '{' ? Kind::open : Kind::close,
                              std::string(1, *c)});
        } else if (*c == ' ') {
            end_word();
        } else {
            word.push_back(*c);
            in_word = true;
        }
    }
    end_word();
    return tokens;
}

void append_escaped(std::string &out, const std::string &text)
{
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

/* A number the JSON reader reads as one: an optional "-", digits without a leading zero, and
   optionally "." and digits. */
bool is_number(const std::string &text, bool *has_point)
{
    // "-0.5" and "10" pass. "007" fails on its leading zero, "1." on the missing fraction, and
    // "1e5" because the scan stops at the e; append_value then writes them as strings.
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits || (text[digits] == '0' && i - digits > 1)) return false;
    *has_point = false;
    if (i < text.size() && text[i] == '.') {
        size_t fraction = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == fraction) return false;
        *has_point = true;
    }
    return i == text.size();
}

/* A token as a JSON value: a number bare, anything else an escaped string. */
void append_value(std::string &out, const Token &token)
{
    bool point = false;
    if (token.kind == Kind::word && is_number(token.text, &point)) {
        out += token.text;
    } else {
        append_escaped(out, token.text);
    }
}

/* The tokens [first, last) form one brace group opening at their start and closing at their
   end. */
bool one_group(const std::vector<Token> &tokens, size_t first, size_t last)
{
    if (last - first < 2 || tokens[first].kind != Kind::open ||
        tokens[last - 1].kind != Kind::close) {
        return false;
    }
    // Openings at depth 0 are counted and the final depth is not tested. In "{ d : { e : 1 } }"
    // the value of d is the range "{ e : 1 } }", whose last brace belongs to the outer group, and
    // it still counts as one group. "{ a : 1 } { b : 2 }" counts as two and is refused.
    int depth = 0;
    int groups = 0;
    for (size_t i = first; i < last; ++i) {
        if (tokens[i].kind == Kind::open) {
            if (depth == 0) ++groups;
            ++depth;
        } else if (tokens[i].kind == Kind::close) {
            --depth;
        }
    }
    return groups == 1;
}

/* JSON text of the tokens [first, last); false when groups nest too deep. */
bool convert(const std::vector<Token> &tokens, size_t first, size_t last, int32_t depth,
             std::string &out)
{
    if (depth > json_max_depth) return false;
    // Keys: tokens before a colon at depth 0, from the second token on.
    std::vector<size_t> keys;
    int level = 0;
    // Starting one token in ensures that a colon has a token before it, and steps over the opening
    // brace of a group, so that level 0 means directly inside it. A colon right after another
    // colon makes no key.
    for (size_t i = first + 1; i < last; ++i) {
        if (tokens[i].kind == Kind::open) ++level;
        if (tokens[i].kind == Kind::close) --level;
        if (tokens[i].kind == Kind::colon && level == 0 && tokens[i - 1].kind != Kind::colon) {
            keys.push_back(i - 1);
        }
    }
    // Tokens before the first key are dropped; without any key the result is an empty object.
    out += "{\n";
    for (size_t k = 0; k < keys.size(); ++k) {
        // The value runs from behind the colon to the next key. In "a : 1 b : two words" the keys
        // are tokens 0 and 3: a gets token 2, written as 1, and b gets tokens 5 and 6, written as
        // an array of two strings.
        size_t begin = keys[k] + 2;
        size_t end = k + 1 < keys.size() ? keys[k + 1] : last;
        if (begin > end) begin = end;
        out += "\t";
        append_escaped(out, tokens[keys[k]].text);
        out += " : ";
        if (begin < end && one_group(tokens, begin, end)) {
            if (!convert(tokens, begin, end, depth + 1, out)) return false;
            out += ", ";
            continue;
        }
        if (end - begin == 1) {
            append_value(out, tokens[begin]);
            out += ",\n";
            continue;
        }
        while (end > begin && tokens[end - 1].kind == Kind::close) --end;
        // Closing braces at the end of the range belong to enclosing groups: in "{ d : 4 }" the
        // value range of d is "4 }", and one token remains.
        size_t n = end - begin;
        // A key followed at once by the next key gets the string "*": "a : b : 1" stores "*" under
        // a and 1 under b.
        if (n == 0) {
            out += "\"*\",\n";
        } else if (n == 1) {
            out += "\t";
            append_value(out, tokens[begin]);
            out += " ,\n";
        } else {
            out += "[ ";
            for (size_t i = begin; i < end; ++i) {
                out += "\t";
                append_value(out, tokens[i]);
                out += ", ";
            }
            out.resize(out.size() - 2);
            out += " ],\n";
        }
    }
    // Each pair ends in two characters, a comma and a space or line break, so cutting two removes
    // the comma that JSON forbids after the last pair. Without keys the cut would remove the
    // opening brace instead.
    if (!keys.empty()) out.resize(out.size() - 2);
    out += "\n}\n";
    return true;
}

bool syntax_is_class(void *x, const char *classname)
{
    return x && liveobject_check(x) && object_classname(x) == gensym(classname);
}

/* The symbols "{", "}" and ":" inside values are written in their quoted forms. */
t_atom value_atom(const t_atom &a)
{
    // Without the quotes tokenize would read such a value as structure when the atoms are turned
    // back into a dictionary. The structural atoms of to_atoms come from sym_atom and stay bare.
    if (a.a_type != atomtype_sym || !a.a_w.w_sym) return a;
    static t_symbol *const open = gensym("{"), *const close = gensym("}"),
                           *const colon = gensym(":");
    t_atom quoted = a;
    if (a.a_w.w_sym == open) atom_setsym(&quoted, gensym("\"{\""));
    if (a.a_w.w_sym == close) atom_setsym(&quoted, gensym("\"}\""));
    if (a.a_w.w_sym == colon) atom_setsym(&quoted, gensym("\":\""));
    return quoted;
}

t_atom sym_atom(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

/* Appends d's atoms; a dictionary nested deeper than the JSON reader takes is left out. */
void to_atoms(t_dictionary *d, int32_t depth, std::vector<t_atom> &out)
{
    // The lock is held until return, also during the recursion, so a nested dictionary is read
    // while its parent is still locked.
    DictionaryLock lock(d, true);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms_ext(d, keys[i], 1, &ac, &av) != ZOL_ERR_NONE || ac < 1) continue;
        t_atom key;
        atom_setsym(&key, keys[i]);
        out.push_back(key);
        out.push_back(sym_atom(":"));
        int32_t from = 0;
        if (av[0].a_type == atomtype_obj && syntax_is_class(av[0].a_w.w_obj, "dictionary")) {
            out.push_back(sym_atom("{"));
            // The nested call gets at most json_max_depth, the deepest level that convert accepts.
            // Beyond it an empty pair of braces remains.
            if (depth < json_max_depth) {
                to_atoms(reinterpret_cast<t_dictionary *>(av[0].a_w.w_obj), depth + 1, out);
            }
            out.push_back(sym_atom("}"));
            from = 1;
        }
        // Object atoms such as strings are copied as pointers without a reference, so they are
        // good only as long as those objects live. A dictionary already written in braces is
        // skipped by from.
        for (int32_t j = from; j < ac; ++j) out.push_back(value_atom(av[j]));
    }
    dictionary_freekeys(d, count, keys);
}

bool syntax_is_dictionary(void *x)
{
    return syntax_is_class(x, "dictionary");
}

/* Parses JSON text with a reader: 0 and *d, the parse error, or -1 for no dictionary. */
t_zol_err parse_json(t_dictionary **d, const char *text, char *errortext, bool quiet)
{
    t_jsonreader *reader = jsonreader_new();
    if (!reader) return ZOL_ERR_GENERIC;
    t_atom result;
    atom_setobj(&result, nullptr);
    static t_symbol *const parse = gensym("parse");
    auto err = static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(
        object_method(reader, parse, const_cast<char *>(text), &result)));
    if (err != ZOL_ERR_NONE) {
        // A caller with a buffer gets the reader's message there and nothing is posted; without a
        // buffer a general message is posted unless quiet is set.
        if (errortext) {
            static t_symbol *const errorstring = gensym("errorstring");
            object_method(reader, errorstring, nullptr, errortext);
        } else if (!quiet) {
            cpost("dict_dictionaryfromstring(): json parsing failed to produce dictionary \n");
        }
        object_free(reader);
        return err;
    }
    void *made = result.a_type == atomtype_obj ? result.a_w.w_obj : nullptr;
    // The parsed object outlives the reader and is owned here until it is handed over in *d; a
    // result that is no dictionary, such as a top-level array, is freed below.
    object_free(reader);
    if (syntax_is_dictionary(made)) {
        *d = static_cast<t_dictionary *>(made);
        return ZOL_ERR_NONE;
    }
    if (made) object_free(made);
    return ZOL_ERR_GENERIC;
}

}  // namespace

t_zol_err dictobj_jsonfromstring(t_atom_long *length, char **json, const char *text) noexcept
{
    if (length) *length = 0;
    if (json) *json = nullptr;
    if (!length || !json) return ZOL_ERR_INVALID_PTR;
    try {
        std::vector<Token> tokens = tokenize(text ? text : "");
        std::string out;
        if (!convert(tokens, 0, tokens.size(), 0, out)) return ZOL_ERR_GENERIC;
        // The caller frees this block with sysmem_freeptr. The length reported leaves out the
        // closing zero byte copied with the text.
        char *block = sysmem_newptr(out.size() + 1);
        if (!block) return ZOL_ERR_OUT_OF_MEMORY;
        std::memcpy(block, out.c_str(), out.size() + 1);
        *json = block;
        *length = static_cast<t_atom_long>(out.size());
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err dictobj_dictionaryfromstring(t_dictionary **d, const char *text, int32_t isjson,
                                       char *errortext) noexcept
{
    if (!d) return ZOL_ERR_INVALID_PTR;
    // On entry *d must be null or hold a dictionary. That reference is given up before the text is
    // looked at, so after a failed parse *d is null rather than the old dictionary.
    if (*d && liveobject_check(*d)) freeobject(&(*d)->ob);
    *d = nullptr;
    if (!text) return ZOL_ERR_GENERIC;
    if (isjson) return parse_json(d, text, errortext, false);
    t_atom_long length = 0;
    char *json = nullptr;
    t_zol_err made = dictobj_jsonfromstring(&length, &json, text);
    if (made != ZOL_ERR_NONE) {
        // The caller's errortext buffer must have room for 256 bytes.
        if (errortext) std::snprintf(errortext, 256, "error: nesting too deep");
        return made;
    }
    t_zol_err result = parse_json(d, json, errortext, false);
    sysmem_freeptr(json);
    return result;
}

t_zol_err dictobj_dictionaryfromatoms(t_dictionary **d, int32_t ac, const t_atom *av) noexcept
{
    if (!d) return ZOL_ERR_INVALID_PTR;
    t_atom_long size = 0;
    char *text = nullptr;
    t_zol_err made = atom_gettext_precision(ac > 0 ? ac : 0, ac > 0 ? av : nullptr, &size,
                                            &text, 0x80, -1);
    // An error is passed over for an empty atom list, which goes on as text and ends as an empty
    // dictionary. On other errors *d has not been touched.
    if (made != ZOL_ERR_NONE && ac > 0) return made;
    t_zol_err result = dictobj_dictionaryfromstring(d, text ? text : "", 0, nullptr);
    sysmem_freeptr(text);
    return result;
}

t_zol_err dictobj_dictionaryfromatoms_extended(t_dictionary **d, t_symbol *, int32_t ac,
                                               const t_atom *av) noexcept
{
    if (!d || ac <= 0 || !av) return ZOL_ERR_GENERIC;
    const char *first = nullptr;
    if (av[0].a_type == atomtype_sym && av[0].a_w.w_sym) {
        first = av[0].a_w.w_sym->s_name;
    } else if (av[0].a_type == atomtype_obj && syntax_is_class(av[0].a_w.w_obj, "string")) {
        first = string_getptr(reinterpret_cast<t_string *>(av[0].a_w.w_obj));
    }
    if (!first) return ZOL_ERR_GENERIC;
    t_handle decompressed = nullptr;
    // A leading digit hints at compressed text. If decompression fails, first keeps the original,
    // so plain syntax such as "1 : x" goes on unchanged. On success first points into the handle,
    // which is why the handle is freed only at the end.
    if (*first >= '0' && *first <= '9') {
        decompressed = sysmem_newhandle(0);
        if (decompressed &&
            compression_decompressjson_headless(first, std::strlen(first), decompressed) ==
                ZOL_ERR_NONE &&
            *decompressed) {
            first = *decompressed;
        }
    }
    if (*first == '{') {
        t_dictionary *parsed = nullptr;
        // Parsed into a local pointer, so *d keeps its old dictionary when the JSON is not
        // accepted; dictobj_dictionaryfromstring releases it first. Atoms after the first are not
        // used here.
        if (parse_json(&parsed, first, nullptr, true) == ZOL_ERR_NONE) {
            if (*d && liveobject_check(*d)) freeobject(&(*d)->ob);
            *d = parsed;
        }
    } else if (ac == 1) {
        dictobj_dictionaryfromstring(d, first, 0, nullptr);
    } else {
        try {
            std::vector<t_atom> copy(av, av + ac);
            atom_setsym(copy.data(), gensym(first));
            dictobj_dictionaryfromatoms(d, ac, copy.data());
        } catch (...) {
        }
    }
    if (decompressed) sysmem_freehandle(decompressed);
    // Results of the parsing calls are not passed on: what came of the text shows in *d.
    return ZOL_ERR_NONE;
}

t_zol_err dictobj_dictionarytoatoms(t_dictionary *d, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (!syntax_is_dictionary(d)) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_atom> atoms;
        to_atoms(d, 0, atoms);
        if (atoms.empty()) {
            *ac = 0;
            return ZOL_ERR_GENERIC;
        }
        size_t bytes = atoms.size() * sizeof(t_atom);
        t_atom *target = *av;
        // A positive *ac on entry says that *av is a sysmem block to reuse; its size is asked from
        // the allocator, not taken from *ac. Otherwise a new block is made for the caller to free.
        // An entry "a : 1" takes three atoms.
        if (*ac > 0 && target) {
            if (sysmem_ptrsize(target) < bytes) {
                target = reinterpret_cast<t_atom *>(sysmem_resizeptr(target, bytes));
            }
        } else {
            target = reinterpret_cast<t_atom *>(sysmem_newptr(bytes));
        }
        if (!target) return ZOL_ERR_OUT_OF_MEMORY;
        std::memcpy(target, atoms.data(), bytes);
        *av = target;
        *ac = static_cast<int32_t>(atoms.size());
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}
