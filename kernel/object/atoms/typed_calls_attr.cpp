// SPDX-License-Identifier: GPL-3.0-or-later
/* Typed calls that make attributes from plain values: attribute_new_ makes one attribute from a
   source's atoms, and the class_addattr_, object_addattr_, class_attr_addattr_ and
   object_attr_addattr_ families make one and hand it to a class, an object or an attribute.
   When the receiver refuses it the attribute is freed here, as nobody else holds it. Also the
   posting of a symbol from any thread (post_sym, error_sym), deferred to the main thread with
   the object as owner so that freeing the object first drops the post. */
#include <cstdarg>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

/* A source's atoms, made by the source and freed here. */
struct Atoms {
    Atoms() = default;
    ~Atoms() { sysmem_freeptr(atoms); }
    Atoms(const Atoms &) = delete;
    Atoms &operator=(const Atoms &) = delete;

    int32_t count = 0;
    t_atom *atoms = nullptr;
};

/* The argument words a format letter takes from the variable list. */
int32_t letter_words(char letter)
{
    switch (letter) {
    case 'c': case 'l': case 'x': case 'f': case 'd': case 's': case 'z': case 'o': case 'a':
    case 'b': case 'p': case 'v':
        return 1;
    case 'C': case 'L': case 'X': case 'F': case 'D': case 'S': case 'Z': case 'O': case 'A':
    case '@':
        return 2;
    default:
        return 0;
    }
}

/* The leading letters of format that take at most limit argument words in all: a letter
   that would reach past them is dropped with the rest, so no word beyond them is read. */
std::string format_within(const char *format, int32_t limit)
{
    std::string kept;
    if (!format) return kept;
    int32_t used = 0;
    for (const char *c = format; *c; ++c) {
        int32_t words = letter_words(*c);
        if (used + words > limit) break;
        used += words;
        kept.push_back(*c);
    }
    return kept;
}

constexpr int32_t limited_words = 8;

/* Packs the format's values; a format of null packs nothing. */
t_zol_err typed_pack(Atoms &a, const char *format, va_list args)
{
    if (!format) return ZOL_ERR_NONE;
    return atom_setformat_va(&a.count, &a.atoms, format, args);
}

t_zol_err pack_limited(Atoms &a, const char *format, va_list args)
{
    if (!format) return ZOL_ERR_NONE;
    try {
        std::string kept = format_within(format, limited_words);
        return atom_setformat_va(&a.count, &a.atoms, kept.c_str(), args);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

/* Hands a new attribute to a receiver that owns it on success; freed when refused. */
template <typename Add>
t_zol_err give(t_object *attribute, Add add)
{
    if (!attribute) return ZOL_ERR_GENERIC;
    t_zol_err result = add(attribute);
    if (result != ZOL_ERR_NONE) object_free(attribute);
    return result;
}

t_zol_err add_to_class(t_class *c, t_object *attribute)
{
    return give(attribute, [&](t_object *a) { return class_addattr(c, a); });
}

t_zol_err add_to_object(void *x, t_object *attribute)
{
    return give(attribute, [&](t_object *a) { return object_addattr(x, a); });
}

t_zol_err add_to_class_attr(t_class *c, const char *name, t_object *attribute)
{
    return give(attribute, [&](t_object *a) {
        t_object *shared = name ? class_attr_get(c, gensym(name)) : nullptr;
        if (!shared) return t_zol_err{ZOL_ERR_GENERIC};
        return object_addattr(shared, a);
    });
}

t_zol_err add_to_object_attr(void *x, const char *name, t_object *attribute)
{
    return give(attribute, [&](t_object *a) {
        if (!name) return t_zol_err{ZOL_ERR_GENERIC};
        return object_attr_addattr(x, gensym(name), a);
    });
}

void post_deferred(t_object *x, t_symbol *s, int32_t, t_atom *) noexcept
{
    object_post(x, "%s", s ? s->s_name : "");
}

void error_deferred(t_object *x, t_symbol *s, int32_t, t_atom *) noexcept
{
    object_error(x, "%s", s ? s->s_name : "");
}

}  // namespace

/* attribute_new_ */

t_object *attribute_new_format(const char *name, t_symbol *type, int32_t flags,
                               const char *format, ...) noexcept
{
    Atoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = typed_pack(a, format, args);
    va_end(args);
    if (made != ZOL_ERR_NONE) return nullptr;
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

t_object *attribute_new_objval(const char *name, t_symbol *type, int32_t flags,
                               t_object *o) noexcept
{
    Atoms a;
    atom_setobjval(&a.count, &a.atoms, o);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

t_object *attribute_new_attrval(const char *name, t_symbol *type, int32_t flags,
                                t_symbol *attribute, t_object *o) noexcept
{
    Atoms a;
    atom_setattrval(&a.count, &a.atoms, attribute, o);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

t_object *attribute_new_binbuf(const char *name, t_symbol *type, int32_t flags,
                               t_binbuf *b) noexcept
{
    Atoms a;
    atom_setbinbuf(&a.count, &a.atoms, b);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

t_object *attribute_new_parse(const char *name, t_symbol *type, int32_t flags,
                              const char *text) noexcept
{
    Atoms a;
    atom_setparse(&a.count, &a.atoms, text);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

/* class_addattr_ */

t_zol_err class_addattr_atoms(t_class *c, const char *name, t_symbol *type, int32_t flags,
                              int32_t ac, t_atom *av) noexcept
{
    return add_to_class(c, attribute_new_atoms(name, type, flags, ac, av));
}

t_zol_err class_addattr_parse(t_class *c, const char *name, t_symbol *type, int32_t flags,
                              const char *text) noexcept
{
    return add_to_class(c, attribute_new_parse(name, type, flags, text));
}

t_zol_err class_addattr_format(t_class *c, const char *name, t_symbol *type, int32_t flags,
                               const char *format, ...) noexcept
{
    Atoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = pack_limited(a, format, args);
    va_end(args);
    if (made != ZOL_ERR_NONE) return made;
    return class_addattr_atoms(c, name, type, flags, a.count, a.atoms);
}

/* object_addattr_ */

t_zol_err object_addattr_atoms(void *x, const char *name, t_symbol *type, int32_t flags,
                               int32_t ac, t_atom *av) noexcept
{
    return add_to_object(x, attribute_new_atoms(name, type, flags, ac, av));
}

t_zol_err object_addattr_parse(void *x, const char *name, t_symbol *type, int32_t flags,
                               const char *text) noexcept
{
    return add_to_object(x, attribute_new_parse(name, type, flags, text));
}

t_zol_err object_addattr_format(void *x, const char *name, t_symbol *type, int32_t flags,
                                const char *format, ...) noexcept
{
    Atoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = typed_pack(a, format, args);
    va_end(args);
    if (made != ZOL_ERR_NONE) return made;
    return object_addattr_atoms(x, name, type, flags, a.count, a.atoms);
}

/* class_attr_addattr_ */

t_zol_err class_attr_addattr_atoms(t_class *c, const char *name, const char *name2,
                                   t_symbol *type, int32_t flags, int32_t ac,
                                   t_atom *av) noexcept
{
    return add_to_class_attr(c, name, attribute_new_atoms(name2, type, flags, ac, av));
}

t_zol_err class_attr_addattr_parse(t_class *c, const char *name, const char *name2,
                                   t_symbol *type, int32_t flags, const char *text) noexcept
{
    return add_to_class_attr(c, name, attribute_new_parse(name2, type, flags, text));
}

t_zol_err class_attr_addattr_format(t_class *c, const char *name, const char *name2,
                                    t_symbol *type, int32_t flags, const char *format,
                                    ...) noexcept
{
    Atoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = typed_pack(a, format, args);
    va_end(args);
    if (made != ZOL_ERR_NONE) return made;
    return class_attr_addattr_atoms(c, name, name2, type, flags, a.count, a.atoms);
}

/* object_attr_addattr_ */

t_zol_err object_attr_addattr_atoms(void *x, const char *name, const char *name2,
                                    t_symbol *type, int32_t flags, int32_t ac,
                                    t_atom *av) noexcept
{
    return add_to_object_attr(x, name, attribute_new_atoms(name2, type, flags, ac, av));
}

t_zol_err object_attr_addattr_parse(void *x, const char *name, const char *name2,
                                    t_symbol *type, int32_t flags, const char *text) noexcept
{
    return add_to_object_attr(x, name, attribute_new_parse(name2, type, flags, text));
}

t_zol_err object_attr_addattr_format(void *x, const char *name, const char *name2,
                                     t_symbol *type, int32_t flags, const char *format,
                                     ...) noexcept
{
    Atoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = pack_limited(a, format, args);
    va_end(args);
    if (made != ZOL_ERR_NONE) return made;
    return object_attr_addattr_atoms(x, name, name2, type, flags, a.count, a.atoms);
}

/* Posting a symbol */

void post_sym(t_object *x, t_symbol *s) noexcept
{
    defer(x, as_method(post_deferred), s, 0, nullptr);
}

void error_sym(t_object *x, t_symbol *s) noexcept
{
    defer(x, as_method(error_deferred), s, 0, nullptr);
}
