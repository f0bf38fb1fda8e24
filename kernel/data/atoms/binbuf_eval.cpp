// SPDX-License-Identifier: GPL-3.0-or-later
/* Evaluation of stored messages. A message's first atom names its receiver (the object bound
   to that symbol, or to a $N argument) unless a receiver is already set; the atoms up to the
   next separator, with $N placeholders replaced by the arguments, are sent with typedmess. A
   semicolon ends the receiver, a comma keeps it. A faulty message is reported with error and
   skipped; later messages still run. Binbuf storage is re-read by position after every send,
   since a message may change the very binbuf being evaluated. Also here: argument padding and
   #N/$N substitution in single atoms. Main thread only. */
#include "kernel/data/atoms/binbuf_internal.h"

#include <cstdio>
#include <cstring>

#include "kernel/data/atoms/textutil_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/atoms/thread_buffer.h"
#include "zol_post.h"
#include "zol_string.h"

namespace {

int32_t binbuf_serial = 1000;  // main thread only

enum { SCRATCH_STACK = 257 };

/* The list a message is built in: on the stack up to 257 atoms, then from sysmem. */
class Scratch {
public:
    explicit Scratch(int32_t limit) : limit(limit) {}
    ~Scratch()
    {
        if (heap) sysmem_freeptr(heap);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    t_atom *atoms() { return heap ? heap : local; }
    /* Room for one more atom; false when the list is at its limit or memory is short. */
    bool reserve(int32_t n)
    {
        if (n < capacity) return true;
        if (n >= limit) return false;
        int32_t grown = capacity * 2 < limit ? capacity * 2 : limit;
        auto *block = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * grown));
        if (!block) return false;
        std::memcpy(block, atoms(), sizeof(t_atom) * static_cast<size_t>(n));
        if (heap) sysmem_freeptr(heap);
        heap = block;
        capacity = grown;
        return true;
    }

private:
    t_atom local[SCRATCH_STACK];
    t_atom *heap = nullptr;
    int32_t capacity = SCRATCH_STACK;
    int32_t limit;
};

struct AtomReader {
    const t_atom *atoms;
    int32_t count;
    int32_t index = 0;
    bool next(t_atom *a)
    {
        if (index >= count) return false;
        *a = atoms[index++];
        return true;
    }
};

struct BinbufReader {
    t_binbuf *b;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    bool next(t_atom *a) { return binbuf_getatom(b, &typepos, &valuepos, a) == 0; }
};

bool eval_is_separator(const t_atom &a)
{
    return a.a_type == atomtype_semi || a.a_type == atomtype_comma;
}

/* The text of an atom in an error line; stored buffers print floats as "?". */
const char *error_text(const t_atom &a, bool stored, char *buffer, size_t size)
{
    if (stored) {
        switch (a.a_type) {
        case atomtype_long:
            std::snprintf(buffer, size, "%lld", static_cast<long long>(a.a_w.w_long));
            return buffer;
        case atomtype_dollar:
            std::snprintf(buffer, size, "$%lld", static_cast<long long>(a.a_w.w_long));
            return buffer;
        case atomtype_float:
            return "?";
        default:
            break;
        }
    }
    return atom_string(&a);
}

t_object *bound(t_symbol *s)
{
    return s ? s->s_thing : nullptr;
}

/* The receiver named by one atom, or null after posting why. */
t_object *resolve_receiver(const t_atom &a, int32_t argc, const t_atom *argv, bool stored)
{
    char text[64];
    if (a.a_type == atomtype_sym) {
        t_object *x = bound(a.a_w.w_sym);
        if (!x) error("%s: no such object", a.a_w.w_sym->s_name);
        return x;
    }
    if (a.a_type == atomtype_dollar) {
        t_atom_long n = a.a_w.w_long;
        if (n < 1 || n >= argc) {
            error("%s: argument out of range", error_text(a, stored, text, sizeof text));
            return nullptr;
        }
        if (argv[n].a_type != atomtype_sym) {
            error("%s: not a symbol", error_text(argv[n], stored, text, sizeof text));
            return nullptr;
        }
        t_object *x = bound(argv[n].a_w.w_sym);
        if (!x) error("%s: no such object", argv[n].a_w.w_sym->s_name);
        return x;
    }
    if (a.a_type == atomtype_dollsym) {
        t_symbol *s = dollsym_substitute(a.a_w.w_sym, argc, argv);
        if (!s) {
            error("%s: argument out of range", error_text(a, stored, text, sizeof text));
            return nullptr;
        }
        t_object *x = bound(s);
        if (!x) error("%s: no such object", s->s_name);
        return x;
    }
    error("%s: not a symbol", error_text(a, stored, text, sizeof text));
    return nullptr;
}

/* One argument atom into the list; false when the message must be dropped. */
bool convert_argument(const t_atom &a, int32_t argc, const t_atom *argv, bool stored,
                      t_atom *out)
{
    char text[64];
    switch (a.a_type) {
    case atomtype_long:
    case atomtype_float:
        *out = a;
        return true;
    case atomtype_sym: {
        *out = a;
        const char *name = a.a_w.w_sym->s_name;
        if (!stored && name[0] == '#' && (name[1] == 'f' || name[1] == 'i') && name[2] >= '1' &&
            name[2] <= '9' && name[3] == '\0') {
            if (name[1] == 'f') {
                atom_setfloat(out, 0.0);
            } else {
                atom_setlong(out, 0);
            }
        }
        return true;
    }
    case atomtype_dollar: {
        t_atom_long n = a.a_w.w_long;
        if (n >= 1 && n < argc) {
            *out = argv[n];
            return true;
        }
        if (stored) {
            error("\"$\" variable out of range");
        } else {
            error("\"$\" variable out of range (%ld)", static_cast<long>(n));
        }
        std::snprintf(text, sizeof text, "$%ld", static_cast<long>(n));
        atom_setsym(out, gensym(text));
        return true;
    }
    case atomtype_dollsym: {
        t_symbol *s = dollsym_substitute(a.a_w.w_sym, argc, argv);
        if (!s) {
            error(stored ? "\"$\" variable out of range" : "\"$\" symbol variable out of range");
            s = a.a_w.w_sym;
        }
        atom_setsym(out, s);
        return true;
    }
    case atomtype_obj:
        if (stored) {
            error("%s: bad argument", error_text(a, stored, text, sizeof text));
            return false;
        }
        [[fallthrough]];
    default:
        error("bad argument (%d)", static_cast<int>(a.a_type));
        return false;
    }
}

void *send(t_object *receiver, int32_t n, t_atom *list)
{
    t_symbol *selector;
    if (list[0].a_type == atomtype_sym) {
        return typedmess(receiver, list[0].a_w.w_sym, n - 1, list + 1);
    }
    if (list[0].a_type == atomtype_long) {
        selector = gensym(n == 1 ? "int" : "list");
    } else if (list[0].a_type == atomtype_float) {
        selector = gensym(n == 1 ? "float" : "list");
    } else {
        error("badly formed message");
        return nullptr;
    }
    return typedmess(receiver, selector, n, list);
}

template <class Reader>
void *evaluate(Reader &reader, int32_t argc, const t_atom *argv, void *given, bool stored,
               int32_t limit)
{
    Scratch scratch(limit);
    t_object *receiver = static_cast<t_object *>(given);
    void *result = nullptr;
    t_atom a;
    bool more = reader.next(&a);
    while (more) {
        if (a.a_type == atomtype_semi || a.a_type == atomtype_comma) {
            if (a.a_type == atomtype_semi) receiver = nullptr;
            more = reader.next(&a);
            continue;
        }
        if (!receiver) {
            receiver = resolve_receiver(a, argc, argv, stored);
            more = reader.next(&a);
            if (!receiver) {
                while (more && !eval_is_separator(a)) more = reader.next(&a);
            }
            continue;
        }
        int32_t n = 0;
        bool good = true;
        while (more && !eval_is_separator(a)) {
            if (good && !scratch.reserve(n)) {
                error("Message stack overflow");
                good = false;
            }
            if (good) good = convert_argument(a, argc, argv, stored, &scratch.atoms()[n++]);
            more = reader.next(&a);
        }
        bool semi = more && a.a_type == atomtype_semi;
        if (good && n > 0) result = send(receiver, n, scratch.atoms());
        if (semi) receiver = nullptr;
        if (more) more = reader.next(&a);
    }
    return result;
}

/* argv[n]'s text followed by rest, at most size - 1 characters. */
void join_argument(char *out, size_t size, const t_atom *arg, t_atom_long n, bool keep,
                   const char *rest)
{
    char head[64];
    const char *text = "0";
    if (arg) {
        text = atom_string(arg);
    } else if (keep) {
        std::snprintf(head, sizeof head, "#%ld", static_cast<long>(n));
        text = head;
    }
    std::snprintf(out, size, "%s%s", text, rest);
}

/* The string object an object atom holds, or null. */
t_object *held_string(const t_atom &a)
{
    if (a.a_type != atomtype_obj || !a.a_w.w_obj) return nullptr;
    return object_classname(a.a_w.w_obj) == gensym("string") ? a.a_w.w_obj : nullptr;
}

}  // namespace

t_symbol *dollsym_substitute(t_symbol *s, int32_t argc, const t_atom *argv) noexcept
{
    if (!s || argc <= 0 || !argv) return nullptr;
    const char *name = s->s_name;
    if (name[0] < '0' || name[0] > '9') return nullptr;
    int32_t n = name[0] - '0';
    if (n >= argc) return nullptr;
    char joined[1024];  // the joined name is cut at 1023 characters
    std::snprintf(joined, sizeof joined, "%s%s", atom_string(&argv[n]), name + 1);
    return gensym(joined);
}

void *binbuf_eval_atoms(int32_t count, const t_atom *atoms, int32_t argc, const t_atom *argv,
                        void *receiver) noexcept
{
    if (count <= 0 || !atoms) return nullptr;
    if (!argv) argc = 0;
    AtomReader reader{atoms, count};
    return evaluate(reader, argc, argv, receiver, false, count + 1);
}

t_atom *argpad(int32_t argc, t_atom *argv, int32_t *count, t_atom *out) noexcept
{
    if (!out) return nullptr;
    atom_setlong(&out[0], binbuf_serial++);
    for (int32_t i = 1; i < 10; i++) {
        if (argv && i - 1 < argc) {
            out[i] = argv[i - 1];
        } else {
            atom_setlong(&out[i], 0);
        }
    }
    if (count) *count = 10;
    return out + 10;
}

void *binbuf_eval(t_binbuf *b, int32_t argc, t_atom *argv, void *receiver) noexcept
{
    if (!b) return nullptr;
    t_atom padded[10];
    int32_t n = 0;
    argpad(argc, argv, &n, padded);
    BinbufReader reader{b};
    return evaluate(reader, n, padded, receiver, true, BINBUF_BATCH);
}

void *binbuf_make(t_binbuf *b, int32_t argc, t_atom *argv, void *receiver) noexcept
{
    if (!b) return nullptr;
    if (!argv) argc = 0;
    BinbufReader reader{b};
    return evaluate(reader, argc, argv, receiver, true, BINBUF_BATCH);
}

void *binbuf_evalwithmessage(t_binbuf *b, int32_t argc, t_atom *argv, void *receiver) noexcept
{
    if (!b) return nullptr;
    t_atom padded[10];
    int32_t n = 0;
    argpad(argc, argv, &n, padded);
    BinbufReader reader{b};
    return evaluate(reader, n, padded, receiver, true, binbuf_count(b) + 20);
}

void *binbuf_evaldocument(t_binbuf *b, int32_t argc, t_atom *argv) noexcept
{
    if (!b) return nullptr;
    t_handle table = nullptr;
    int32_t count = 0;
    if (binbuf_gethandle(b, &table, &count, gensym("table")) == 0) {
        sysmem_freehandle(table);
        return nullptr;
    }
    void *result = binbuf_make(b, argc, argv, nullptr);
    t_object *newest = creator_newest();
    return result && result == newest ? result : nullptr;
}

void *binbuf_maketable(t_binbuf *b, int32_t argc, t_atom *argv) noexcept
{
    return binbuf_evaldocument(b, argc, argv);
}

int32_t atom_substituteargument(t_atom *a, int32_t argc, t_atom *argv, char marker,
                                int32_t keep_unresolved, int32_t keep_string) noexcept
{
    if (!a) return 0;
    if (!argv) argc = 0;
    const t_atom before = *a;
    // Joined names may be long; the buffer is made only when a name is joined, on the first
    // such join of each thread. Short of memory, the atom stays as it is.
    struct Joined;
    constexpr size_t joined_size = TEXTUTIL_ATOM_MAX + 1;
    char unresolved[24];
    t_object *held = held_string(*a);
    const char *name = held ? string_getptr(reinterpret_cast<t_string *>(held))
                            : (a->a_type == atomtype_sym && a->a_w.w_sym) ? a->a_w.w_sym->s_name
                                                                         : nullptr;
    if (name) {
        if (name[0] == marker && name[1] >= '0' && name[1] <= '9') {
            t_atom_long n = name[1] - '0';
            const t_atom *arg = n < argc ? &argv[n] : nullptr;
            if (name[2] == '\0') {
                if (arg) {
                    *a = *arg;
                } else if (keep_unresolved) {
                    std::snprintf(unresolved, sizeof unresolved, "#%ld", static_cast<long>(n));
                    atom_setsym(a, gensym(unresolved));
                } else {
                    atom_setlong(a, 0);
                }
            } else if (char *joined = thread_buffer<Joined, joined_size>()) {
                join_argument(joined, joined_size, arg, n, keep_unresolved, name + 2);
                if (held) {
                    t_string *made = string_new(joined);
                    if (made) atom_setobj(a, made);
                } else {
                    atom_setsym(a, gensym(joined));
                }
            }
        }
    } else if (marker == '$' && a->a_type == atomtype_dollar) {
        t_atom_long n = a->a_w.w_long;
        if (n >= 0 && n < argc) {
            *a = argv[n];
        } else if (keep_unresolved) {
            std::snprintf(unresolved, sizeof unresolved, "#%ld", static_cast<long>(n));
            atom_setsym(a, gensym(unresolved));
        } else {
            atom_setlong(a, 0);
        }
    } else if (marker == '$' && a->a_type == atomtype_dollsym && a->a_w.w_sym) {
        const char *text = a->a_w.w_sym->s_name;
        char *joined = nullptr;
        if (text[0] >= '0' && text[0] <= '9' && (joined = thread_buffer<Joined, joined_size>())) {
            t_atom_long n = text[0] - '0';
            const t_atom *arg = n < argc ? &argv[n] : nullptr;
            join_argument(joined, joined_size, arg, n, keep_unresolved, text + 1);
            atom_setsym(a, gensym(joined));
        }
    }
    bool changed = a->a_type != before.a_type || std::memcmp(&a->a_w, &before.a_w, 8) != 0;
    if (changed && held && !keep_string) object_free(held);
    return changed ? 1 : 0;
}
