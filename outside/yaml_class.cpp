// SPDX-License-Identifier: GPL-3.0-or-later
/* The "yaml" class: YAML files to dictionaries and back, over libyaml. A mapping becomes a
   dictionary (keys in file order), a sequence an atom array, a plain scalar an integer or a
   float when it reads as one and a symbol otherwise, a quoted scalar a symbol. Writing turns
   dictionaries into block mappings and atom arrays into sequences, and quotes any text that
   would read back as something else. Reading builds with an explicit stack and refuses nesting
   deeper than the JSON reader allows; anchors, aliases and tags are not followed, and a stream
   of several documents is refused. */
#include <yaml.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/yaml_internal.h"

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr t_ptr_size max_file_size = 0x7fffffff;

struct YamlObject {
    t_object ob;
};

t_class *yaml_class = nullptr;
std::once_flag class_made;

/* One open container of the reader's stack. */
struct Open {
    t_object *container;  /* a dictionary or an atom array, owned until it is placed */
    bool mapping;
    t_symbol *key;        /* a mapping's key waiting for its value; null before the key */
};

/* Reads a plain scalar as a number when the whole text is one. */
t_atom scalar_atom(const yaml_event_t &event)
{
    const char *text = reinterpret_cast<const char *>(event.data.scalar.value);
    t_atom a;
    if (event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE && *text) {
        char *end = nullptr;
        errno = 0;
        long long whole = std::strtoll(text, &end, 10);
        if (*end == '\0' && errno == 0) {
            atom_setlong(&a, whole);
            return a;
        }
        end = nullptr;
        double real = std::strtod(text, &end);
        // Beyond the range of a float, or "nan(1)", the text is kept rather than made infinite.
        if (*end == '\0' && std::strpbrk(text, "0123456789") && std::isfinite(real)) {
            atom_setfloat(&a, real);
            return a;
        }
    }
    atom_setsym(&a, gensym(text));
    return a;
}

/* Places a value into the innermost open container; the value passes to it. */
bool place(std::vector<Open> &stack, const t_atom &value)
{
    Open &top = stack.back();
    if (top.mapping) {
        if (!top.key) {
            if (value.a_type == atomtype_obj) return false;  // keys are texts
            top.key = value.a_type == atomtype_sym ? value.a_w.w_sym : gensym(atom_string(&value));
            return true;
        }
        t_symbol *key = top.key;
        top.key = nullptr;
        auto *d = reinterpret_cast<t_dictionary *>(top.container);
        if (dictionary_appendatom(d, key, &value) == ZOL_ERR_NONE) return true;
        if (value.a_type == atomtype_obj) object_free(value.a_w.w_obj);
        return false;
    }
    auto *array = reinterpret_cast<t_atomarray *>(top.container);
    if (atomarray_appendatom(array, &value) == ZOL_ERR_NONE) return true;
    if (value.a_type == atomtype_obj) object_free(value.a_w.w_obj);
    return false;
}

/* Parses the text; the top level must be a mapping. */
t_dictionary *parse(const char *text, size_t length, std::string &problem)
{
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) {
        problem = "out of memory";
        return nullptr;
    }
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(text), length);
    std::vector<Open> stack;
    t_dictionary *result = nullptr;
    bool done = false;
    while (!done && problem.empty()) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) {
            problem = parser.problem ? parser.problem : "syntax error";
            problem += " at line " + std::to_string(parser.problem_mark.line + 1);
            break;
        }
        switch (event.type) {
        case YAML_MAPPING_START_EVENT:
        case YAML_SEQUENCE_START_EVENT: {
            bool mapping = event.type == YAML_MAPPING_START_EVENT;
            if (stack.size() >= static_cast<size_t>(json_max_depth)) {
                problem = "nesting too deep";
                break;
            }
            if (stack.empty() && !mapping) {
                problem = "the top level is not a mapping";
                break;
            }
            if (stack.empty() && result) {
                problem = "more than one document";  // one dictionary holds one
                break;
            }
            if (!stack.empty() && stack.back().mapping && !stack.back().key) {
                problem = "a key that is not a text";
                break;
            }
            t_object *made = mapping ? reinterpret_cast<t_object *>(dictionary_new())
                                     : reinterpret_cast<t_object *>(atomarray_new(0, nullptr));
            if (!made) {
                problem = "out of memory";
                break;
            }
            if (!mapping)  // a sequence owns the mappings and sequences placed in it
                atomarray_flags(reinterpret_cast<t_atomarray *>(made), ZOL_ATOMARRAY_OWNS_OBJECTS);
            stack.push_back(Open{made, mapping, nullptr});
            break;
        }
        case YAML_MAPPING_END_EVENT:
        case YAML_SEQUENCE_END_EVENT: {
            Open closed = stack.back();
            stack.pop_back();
            if (stack.empty()) {
                result = reinterpret_cast<t_dictionary *>(closed.container);
                break;
            }
            t_atom value;
            atom_setobj(&value, closed.container);
            if (!place(stack, value)) problem = "out of memory";
            break;
        }
        case YAML_SCALAR_EVENT:
            if (stack.empty()) {
                problem = "the top level is not a mapping";
            } else if (!place(stack, scalar_atom(event))) {
                problem = "out of memory";
            }
            break;
        case YAML_ALIAS_EVENT: problem = "aliases are not read"; break;
        case YAML_STREAM_END_EVENT: done = true; break;
        default: break;  // stream and document starts and ends
        }
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
    for (Open &open : stack) object_free(open.container);  // each owns what was placed in it
    if (!problem.empty() || !result) {
        if (result) object_free(result);
        if (problem.empty()) problem = "no mapping";
        return nullptr;
    }
    return result;
}

/* Writing */

struct Writer {
    yaml_emitter_t emitter;
    std::string out;
    bool failed;
};

int collect_output(void *data, unsigned char *buffer, size_t size)
{
    auto *w = static_cast<Writer *>(data);
    try {
        w->out.append(reinterpret_cast<const char *>(buffer), size);
        return 1;
    } catch (...) {
        return 0;
    }
}

void emit(Writer &w, yaml_event_t &event)
{
    if (w.failed) {
        yaml_event_delete(&event);
        return;
    }
    if (!yaml_emitter_emit(&w.emitter, &event)) w.failed = true;
}

/* A plain scalar unless the text would read back as a number or needs quoting anyway. */
void emit_text(Writer &w, const char *text, bool as_text)
{
    yaml_event_t event;
    yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
    if (as_text) {
        yaml_event_t probe{};
        probe.data.scalar.value = reinterpret_cast<yaml_char_t *>(const_cast<char *>(text));
        probe.data.scalar.style = YAML_PLAIN_SCALAR_STYLE;
        if (!*text || scalar_atom(probe).a_type != atomtype_sym) {
            style = YAML_DOUBLE_QUOTED_SCALAR_STYLE;
        }
    }
    yaml_scalar_event_initialize(&event, nullptr, nullptr,
                                 reinterpret_cast<yaml_char_t *>(const_cast<char *>(text)),
                                 static_cast<int>(std::strlen(text)), 1, 1, style);
    emit(w, event);
}

void emit_dictionary(Writer &w, t_dictionary *d, int32_t depth);

void emit_atom(Writer &w, const t_atom &a, int32_t depth)
{
    char number[64];
    switch (a.a_type) {
    case atomtype_long:
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(a.a_w.w_long));
        emit_text(w, number, false);
        return;
    case atomtype_float:
        std::snprintf(number, sizeof number, "%.17g", a.a_w.w_float);
        if (!std::strpbrk(number, ".eEn")) std::strcat(number, ".0");  // stays a float
        emit_text(w, number, false);
        return;
    case atomtype_sym: emit_text(w, a.a_w.w_sym ? a.a_w.w_sym->s_name : "", true); return;
    case atomtype_obj: break;
    default: emit_text(w, atom_string(&a), true); return;
    }
    const DictionarySymbols &names = dictionary_symbols();
    if (depth < json_max_depth && dictionary_atomisclass(&a, names.dictionary)) {
        emit_dictionary(w, reinterpret_cast<t_dictionary *>(a.a_w.w_obj), depth + 1);
    } else if (depth < json_max_depth && dictionary_atomisclass(&a, names.atomarray)) {
        yaml_event_t event;
        yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_ANY_SEQUENCE_STYLE);
        emit(w, event);
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(a.a_w.w_obj), &n, &atoms);
        for (t_atom_long i = 0; i < n && atoms; ++i) emit_atom(w, atoms[i], depth + 1);
        yaml_sequence_end_event_initialize(&event);
        emit(w, event);
    } else if (dictionary_atomisclass(&a, names.string)) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
        emit_text(w, text ? text : "", true);
    } else {
        emit_text(w, "", true);  // an object with no text form
    }
}

void emit_dictionary(Writer &w, t_dictionary *d, int32_t depth)
{
    yaml_event_t event;
    yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
    emit(w, event);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (int32_t i = 0; i < count; ++i) {
        t_atom value{};
        int32_t n = 0;
        t_atom *atoms = nullptr;
        // Without conversion: writing changes nothing in the dictionary.
        if (dictionary_getatoms_ext(d, keys[i], 0, &n, &atoms) != ZOL_ERR_NONE) continue;
        emit_text(w, keys[i]->s_name, true);
        if (dictionary_entryisatomarray(d, keys[i]) || n != 1) {
            yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1,
                                                 YAML_ANY_SEQUENCE_STYLE);
            emit(w, event);
            for (int32_t j = 0; j < n; ++j) emit_atom(w, atoms[j], depth + 1);
            yaml_sequence_end_event_initialize(&event);
            emit(w, event);
        } else {
            value = atoms[0];
            emit_atom(w, value, depth);
        }
    }
    dictionary_freekeys(d, count, keys);
    yaml_mapping_end_event_initialize(&event);
    emit(w, event);
}

bool render(t_dictionary *d, std::string &out)
{
    Writer w{};
    if (!yaml_emitter_initialize(&w.emitter)) return false;
    yaml_emitter_set_output(&w.emitter, collect_output, &w);
    yaml_emitter_set_unicode(&w.emitter, 1);
    yaml_event_t event;
    yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
    emit(w, event);
    yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
    emit(w, event);
    emit_dictionary(w, d, 0);
    yaml_document_end_event_initialize(&event, 1);
    emit(w, event);
    yaml_stream_end_event_initialize(&event);
    emit(w, event);
    yaml_emitter_delete(&w.emitter);
    if (w.failed) return false;
    out.swap(w.out);
    return true;
}

/* Methods */

t_zol_err yaml_read(YamlObject *, const char *name, int16_t path, t_dictionary **d) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    *d = nullptr;
    if (!name) return ZOL_ERR_GENERIC;
    t_sysfile *file = nullptr;
    if (int16_t failed = path_opensysfile(name, path, &file, 1)) return failed;
    t_ptr_size size = 0;
    sysfile_geteof(file, &size);
    t_handle text = nullptr;
    t_zol_err result = ZOL_ERR_GENERIC;
    if (size <= max_file_size) result = sysfile_readtohandle(file, &text);
    sysfile_close(file);
    if (result != ZOL_ERR_NONE) return result;
    t_ptr_size length = sysmem_handlesize(text);
    try {
        std::string problem;
        *d = parse(*text, static_cast<size_t>(length), problem);
        sysmem_freehandle(text);
        if (!*d) {
            cpost("yaml: error in %s: %s\n", name, problem.c_str());
            return ZOL_ERR_GENERIC;
        }
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        sysmem_freehandle(text);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err yaml_write(YamlObject *, t_dictionary *d, const char *name, int16_t path) noexcept
{
    if (!d || !name) return ZOL_ERR_GENERIC;
    try {
        std::string text;
        if (!render(d, text)) return ZOL_ERR_GENERIC;
        return dictionary_savetext(name, path, text.data(), text.size());
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

void *yaml_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(yaml_class);
}

void make_class()
{
    t_class *c = class_new("yaml", as_method(yaml_new), nullptr, sizeof(YamlObject), nullptr,
                           ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(yaml_read), "dictionary_yamlread");
    class_addcodemethod(c, as_method(yaml_write), "dictionary_yamlwrite");
    class_register(gensym("nobox"), c);
    yaml_class = c;
}

}  // namespace

void yaml_initclass(void) noexcept
{
    std::call_once(class_made, make_class);
}
