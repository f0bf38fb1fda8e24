// SPDX-License-Identifier: GPL-3.0-or-later
/* Typed calls from plain values: each member obtains an atom list from one source (format
   letters, an object's value, an attribute's value, a message buffer, parsed text, one value or
   an array of values), makes one call with it and frees the list. call_method_ calls a method
   function directly as (object, selector, count, atoms, return atom); object_method_ sends a
   typed message. The consumer only borrows the atoms. Arrays of up to 2048 values are converted
   on the stack; longer ones get one block for the call. */
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The limit is inclusive: 2048 values still fit the stack buffer, while 2049 are the first to take
// a block from sysmem_newptr.
constexpr int32_t stack_atoms = 2048;

using typed_method = t_zol_err (*)(t_object *, t_symbol *, int32_t, t_atom *, t_atom *);

/* A source's atoms: allocated by the source, or none. */
class SourceAtoms {
public:
    // A list starts as count 0 and null atoms, so a source that writes neither field leaves an
    // empty list, which the consumers can take as it is.
    SourceAtoms() = default;
    // Runs on every return path once the consumer is done, so a consumer must copy what it wants
    // to keep. It also runs with atoms still null and so relies on sysmem_freeptr accepting null.
    ~SourceAtoms() { sysmem_freeptr(atoms); }
    // The pointer has one owner. A copy would free the same list a second time.
    SourceAtoms(const SourceAtoms &) = delete;
    SourceAtoms &operator=(const SourceAtoms &) = delete;

    int32_t count = 0;
    t_atom *atoms = nullptr;
};

/* Atoms for an array source: the stack buffer or, above its size, one block. When that block
   cannot be had the consumer is called with no atoms: a count without atoms behind it would
   send it reading nothing. */
class ArrayAtoms {
public:
    // Members are initialised in the order they are declared, and the choice of atoms reads count,
    // so count must stay declared ahead of atoms. A negative n becomes 0 and uses the buffer. For
    // n = 3000 a block of 3000 atoms is asked for, and count falls back to 0 if that fails.
    explicit ArrayAtoms(int32_t n)
        : count(n < 0 ? 0 : n),
          atoms(count <= stack_atoms
                    ? buffer
                    : reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count)))
    {
        // Callers read count back from here instead of using the number they asked for, so a
        // failed block stores nothing and reads nothing.
        if (!atoms) count = 0;
    }
    ~ArrayAtoms()
    {
        // The comparison with buffer tells the two cases apart, so atoms must not be moved to
        // another address during the object's life. After a failed allocation it is null and goes
        // to sysmem_freeptr.
        if (atoms != buffer) sysmem_freeptr(atoms);
    }
    // For short arrays atoms points into this very object, so a copy would point into the other
    // object's buffer, and for long ones both would free the same block.
    ArrayAtoms(const ArrayAtoms &) = delete;
    ArrayAtoms &operator=(const ArrayAtoms &) = delete;

    int32_t count;
    t_atom *atoms;

private:
    // Left unfilled by the constructor: the elements mean nothing until the store function has
    // written the first count of them.
    t_atom buffer[stack_atoms];
};

// Final step of the whole call_method_ family. The function must really have the typed_method
// signature, since the cast checks nothing and a call through a wrong function type is undefined.
t_zol_err call_function(method fun, t_object *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv)
{
    // The test comes after the source has made its atoms, so a null function still costs the
    // conversion, and the list is freed as usual.
    if (!fun) return ZOL_ERR_INVALID_PTR;
    // Count and pointer are brought into line: a count of 0 or less reaches the function as 0 with
    // a null pointer, even if the source left a pointer behind.
    return reinterpret_cast<typed_method>(fun)(x, s, ac > 0 ? ac : 0, ac > 0 ? av : nullptr, rv);
}

/* The single-value object_method_ members: a live receiver, a null selector meaning "list". */
t_zol_err send_one(t_object *x, t_symbol *s, t_atom *value, t_atom *rv)
{
    // A missing message list is treated like a null receiver. Both give a warning and
    // ZOL_ERR_GENERIC, and nothing is sent.
    if (!x || !x->o_messlist) {
        // The warning is posted without an owner, because x has just failed the test and cannot
        // serve as one.
        object_warn(nullptr, "method %s called on invalid object", s ? s->s_name : "list");
        return ZOL_ERR_GENERIC;
    }
    return object_method_typed(x, s ? s : gensym("list"), 1, value, rv);
}

}  // namespace

namespace {

/* Sources shared by both families: each makes the atoms and hands them to consume(ac, av). */

template <typename Consume>
t_zol_err from_objval(t_object *o, Consume consume)
{
    // The holder is declared outside the call to consume, so the list outlives the consumer's use
    // of it and is freed after the result has been computed.
    SourceAtoms a;
    // The result of the conversion is not looked at. If it leaves the list empty, the consumer is
    // still called, with no atoms.
    atom_setobjval(&a.count, &a.atoms, o);
    return consume(a.count, a.atoms);
}

template <typename Consume>
t_zol_err from_attrval(t_symbol *name, t_object *o, Consume consume)
{
    SourceAtoms a;
    // Here name is the attribute read from o; it has nothing to do with the selector held in the
    // consumer.
    atom_setattrval(&a.count, &a.atoms, name, o);
    return consume(a.count, a.atoms);
}

template <typename Consume>
t_zol_err from_binbuf(t_binbuf *b, Consume consume)
{
    SourceAtoms a;
    // The consumer runs whatever the conversion returned, so an empty buffer still leads to a call
    // rather than to an error.
    atom_setbinbuf(&a.count, &a.atoms, b);
    return consume(a.count, a.atoms);
}

template <typename Consume>
t_zol_err from_parse(const char *text, Consume consume)
{
    SourceAtoms a;
    // Text that yields no atoms still ends in a call with count 0, so the method must cope with an
    // empty list.
    atom_setparse(&a.count, &a.atoms, text);
    return consume(a.count, a.atoms);
}

template <typename Consume>
t_zol_err from_format(const char *format, va_list args, Consume consume)
{
    SourceAtoms a;
    // The one source here whose result decides the outcome: on an error the consumer is not called
    // and the caller gets that error. The holder still frees anything already stored in it.
    t_zol_err made = atom_setformat_va(&a.count, &a.atoms, format, args);
    if (made != ZOL_ERR_NONE) return made;
    return consume(a.count, a.atoms);
}

template <typename Values, typename Store, typename Consume>
t_zol_err from_array(int32_t count, Values values, Store store, Consume consume)
{
    // A null array counts as empty whatever count says, so count = 5 with null values makes a call
    // with no atoms.
    ArrayAtoms a(values ? count : 0);
    // Both counts are the clamped one from ArrayAtoms, never the caller's, so the store stays
    // inside the room that was really obtained. It is skipped for 0, which also covers null values
    // and a failed block.
    if (a.count > 0) store(a.count, a.atoms, a.count, values);
    return consume(a.count, a.atoms);
}

template <typename Consume>
t_zol_err from_one(const t_atom &value, Consume consume)
{
    // The consumer takes a pointer to a writable atom, so the constant is copied into a local.
    // That local ends with this call, and a kept pointer to it would dangle.
    t_atom a = value;
    return consume(1, &a);
}

// Final step for the object_method_ members with a list. Unlike send_one it neither tests the
// receiver nor replaces a null selector: both go to object_method_typed as they came.
t_zol_err send_typed(t_object *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv)
{
    return object_method_typed(x, s, ac > 0 ? ac : 0, ac > 0 ? av : nullptr, rv);
}

}  // namespace

/* call_method_: the function called directly */
t_zol_err call_method_objval(method fun, t_object *x, t_symbol *s, t_object *o, t_atom *rv) noexcept
{
    // The lambda holds references to the parameters, which is sound because from_objval calls it
    // before returning and does not store it. The same holds for the other consumers below.
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_objval(o, consume);
}

t_zol_err call_method_attrval(method fun, t_object *x, t_symbol *s, t_symbol *name, t_object *o,
                              t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    // Two symbols are in play: s is already inside the consumer as the selector, and name picks
    // the attribute of o that supplies the atoms.
    return from_attrval(name, o, consume);
}

t_zol_err call_method_binbuf(method fun, t_object *x, t_symbol *s, t_binbuf *b, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_binbuf(b, consume);
}

t_zol_err call_method_parse(method fun, t_object *x, t_symbol *s, const char *text,
                            t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_parse(text, consume);
}

t_zol_err call_method_format(method fun, t_object *x, t_symbol *s, t_atom *rv, const char *format,
                             ...) noexcept
{
    va_list args;
    // The variable list starts after format, which is why rv stands before format here while the
    // other members take it last.
    va_start(args, format);
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    // The result is kept in a variable so that va_end runs on both outcomes of from_format. After
    // this call args has been read from and may only be ended.
    t_zol_err result = from_format(format, args, consume);
    va_end(args);
    return result;
}

t_zol_err call_method_obj_array(method fun, t_object *x, t_symbol *s, int32_t count,
                                t_object *const *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    // Only the store function and the element type differ between the array members; clamping,
    // allocation and the empty case are settled in from_array.
    return from_array(count, values, atom_setobj_array, consume);
}

t_zol_err call_method_sym_array(method fun, t_object *x, t_symbol *s, int32_t count,
                                t_symbol *const *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_array(count, values, atom_setsym_array, consume);
}

t_zol_err call_method_double_array(method fun, t_object *x, t_symbol *s, int32_t count,
                                   const double *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_array(count, values, atom_setdouble_array, consume);
}

t_zol_err call_method_float_array(method fun, t_object *x, t_symbol *s, int32_t count,
                                  const float *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_array(count, values, atom_setfloat_array, consume);
}

t_zol_err call_method_long_array(method fun, t_object *x, t_symbol *s, int32_t count,
                                 const t_atom_long *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_array(count, values, atom_setlong_array, consume);
}

t_zol_err call_method_char_array(method fun, t_object *x, t_symbol *s, int32_t count,
                                 const unsigned char *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_array(count, values, atom_setchar_array, consume);
}

t_zol_err call_method_obj(method fun, t_object *x, t_symbol *s, t_object *value,
                          t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    // No list is allocated for a single value, so these members cannot fail for lack of memory
    // before the call.
    return from_one(atom_fromobj(value), consume);
}

t_zol_err call_method_sym(method fun, t_object *x, t_symbol *s, t_symbol *value,
                          t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_one(atom_fromsym(value), consume);
}

t_zol_err call_method_double(method fun, t_object *x, t_symbol *s, double value,
                             t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_one(atom_fromfloat(value), consume);
}

t_zol_err call_method_float(method fun, t_object *x, t_symbol *s, float value, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    return from_one(atom_fromfloat(value), consume);
}

t_zol_err call_method_long(method fun, t_object *x, t_symbol *s, int32_t value, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    // The single value is an int32_t, whereas call_method_long_array takes t_atom_long elements: a
    // wider number has to go through the array member.
    return from_one(atom_fromlong(value), consume);
}

t_zol_err call_method_char(method fun, t_object *x, t_symbol *s, unsigned char value,
                           t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return call_function(fun, x, s, ac, av, rv); };
    // The value is unsigned, so a byte of 200 arrives as the integer 200 and not as a negative
    // number.
    return from_one(atom_fromlong(value), consume);
}

t_zol_err call_method_typed(method fun, t_object *x, t_symbol *s, int32_t ac, t_atom *av,
                            t_atom *rv) noexcept
{
    // The caller's own atoms are passed on without a copy, so the function may write to them, and
    // they stay the caller's to free.
    return call_function(fun, x, s, ac, av, rv);
}

/* object_method_: a typed message */
t_zol_err object_method_objval(t_object *x, t_symbol *s, t_object *o, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_objval(o, consume);
}

t_zol_err object_method_attrval(t_object *x, t_symbol *s, t_symbol *name, t_object *o,
                                t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_attrval(name, o, consume);
}

t_zol_err object_method_binbuf(t_object *x, t_symbol *s, t_binbuf *b, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_binbuf(b, consume);
}

t_zol_err object_method_parse(t_object *x, t_symbol *s, const char *text, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_parse(text, consume);
}

t_zol_err object_method_format(t_object *x, t_symbol *s, t_atom *rv, const char *format,
                               ...) noexcept
{
    va_list args;
    va_start(args, format);
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    // A format that cannot be converted returns its error here and no message is sent.
    t_zol_err result = from_format(format, args, consume);
    va_end(args);
    return result;
}

t_zol_err object_method_obj_array(t_object *x, t_symbol *s, int32_t count, t_object *const *values,
                                  t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_array(count, values, atom_setobj_array, consume);
}

t_zol_err object_method_sym_array(t_object *x, t_symbol *s, int32_t count, t_symbol *const *values,
                                  t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_array(count, values, atom_setsym_array, consume);
}

t_zol_err object_method_double_array(t_object *x, t_symbol *s, int32_t count, const double *values,
                                     t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_array(count, values, atom_setdouble_array, consume);
}

t_zol_err object_method_float_array(t_object *x, t_symbol *s, int32_t count, const float *values,
                                    t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_array(count, values, atom_setfloat_array, consume);
}

t_zol_err object_method_long_array(t_object *x, t_symbol *s, int32_t count,
                                   const t_atom_long *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_array(count, values, atom_setlong_array, consume);
}

t_zol_err object_method_char_array(t_object *x, t_symbol *s, int32_t count,
                                   const unsigned char *values, t_atom *rv) noexcept
{
    auto consume = [&](int32_t ac, t_atom *av) { return send_typed(x, s, ac, av, rv); };
    return from_array(count, values, atom_setchar_array, consume);
}

t_zol_err object_method_obj(t_object *x, t_symbol *s, t_object *value, t_atom *rv) noexcept
{
    t_atom a;
    // Single values take the send_one path, so they get the receiver test and the "list" default
    // that the members with a list go without.
    atom_setobj(&a, value);
    return send_one(x, s, &a, rv);
}

/* A null selector makes the symbol itself the message, with no atoms. */
t_zol_err object_method_sym(t_object *x, t_symbol *s, t_symbol *value, t_atom *rv) noexcept
{
    // With a null selector and the value "bang", the message sent is bang with no atoms; with the
    // selector "set" it is set with the one atom bang. If both are null the test fails, and
    // send_one sends "list" with an atom made from the null symbol.
    if (!s && value) {
        // This branch goes round send_one, so it repeats the receiver test before calling
        // object_method_typed.
        if (!x || !x->o_messlist) {
            object_warn(nullptr, "method %s called on invalid object", value->s_name);
            return ZOL_ERR_GENERIC;
        }
        return object_method_typed(x, value, 0, nullptr, rv);
    }
    t_atom a;
    atom_setsym(&a, value);
    return send_one(x, s, &a, rv);
}

t_zol_err object_method_double(t_object *x, t_symbol *s, double value, t_atom *rv) noexcept
{
    t_atom a;
    atom_setfloat(&a, value);
    return send_one(x, s, &a, rv);
}

t_zol_err object_method_float(t_object *x, t_symbol *s, float value, t_atom *rv) noexcept
{
    // Widening a float to double is exact, so the forward loses nothing.
    return object_method_double(x, s, value, rv);
}

t_zol_err object_method_long(t_object *x, t_symbol *s, int32_t value, t_atom *rv) noexcept
{
    t_atom a;
    atom_setlong(&a, value);
    return send_one(x, s, &a, rv);
}

t_zol_err object_method_char(t_object *x, t_symbol *s, unsigned char value, t_atom *rv) noexcept
{
    // The byte is widened without a sign, so 255 is sent as 255.
    return object_method_long(x, s, value, rv);
}

/* object_new_: a new object of the class with the atoms as its arguments */

void *object_new_objval(t_symbol *name_space, t_symbol *classname, t_object *o) noexcept
{
    SourceAtoms a;
    atom_setobjval(&a.count, &a.atoms, o);
    // The list is released only after object_new_typed has returned, so it is valid for the whole
    // construction; the new object must not keep a pointer into it.
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_attrval(t_symbol *name_space, t_symbol *classname, t_symbol *name,
                         t_object *o) noexcept
{
    SourceAtoms a;
    atom_setattrval(&a.count, &a.atoms, name, o);
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_binbuf(t_symbol *name_space, t_symbol *classname, t_binbuf *b) noexcept
{
    SourceAtoms a;
    atom_setbinbuf(&a.count, &a.atoms, b);
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_parse(t_symbol *name_space, t_symbol *classname, const char *text) noexcept
{
    SourceAtoms a;
    atom_setparse(&a.count, &a.atoms, text);
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_format(t_symbol *name_space, t_symbol *classname, const char *format,
                        ...) noexcept
{
    SourceAtoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = atom_setformat_va(&a.count, &a.atoms, format, args);
    // Ended before the result is tested, so both returns below leave the variable list closed.
    va_end(args);
    // A bad format yields null, the same answer as a failed construction: the caller cannot tell
    // the two apart from the result.
    if (made != ZOL_ERR_NONE) return nullptr;
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

/* object_attr_set: the attribute set from the atoms */

t_zol_err object_attr_setobjval(t_object *x, t_symbol *attribute, t_object *o) noexcept
{
    SourceAtoms a;
    atom_setobjval(&a.count, &a.atoms, o);
    // The atoms are lent to the setter for this one call and freed on return.
    return object_attr_setvalueof(x, attribute, a.count, a.atoms);
}

t_zol_err object_attr_setattrval(t_object *x, t_symbol *attribute, t_symbol *name,
                                 t_object *o) noexcept
{
    SourceAtoms a;
    // The value is read from the attribute called name on o and written to the one called
    // attribute on x; the two may differ.
    atom_setattrval(&a.count, &a.atoms, name, o);
    return object_attr_setvalueof(x, attribute, a.count, a.atoms);
}

t_zol_err object_attr_setbinbuf(t_object *x, t_symbol *attribute, t_binbuf *b) noexcept
{
    SourceAtoms a;
    atom_setbinbuf(&a.count, &a.atoms, b);
    return object_attr_setvalueof(x, attribute, a.count, a.atoms);
}

t_zol_err object_attr_setparse(t_object *x, t_symbol *attribute, const char *text) noexcept
{
    SourceAtoms a;
    atom_setparse(&a.count, &a.atoms, text);
    return object_attr_setvalueof(x, attribute, a.count, a.atoms);
}

t_zol_err object_attr_setformat(t_object *x, t_symbol *attribute, const char *format,
                                ...) noexcept
{
    SourceAtoms a;
    va_list args;
    va_start(args, format);
    t_zol_err made = atom_setformat_va(&a.count, &a.atoms, format, args);
    va_end(args);
    // On a format error the attribute keeps its present value, because the setter has not been
    // called yet.
    if (made != ZOL_ERR_NONE) return made;
    return object_attr_setvalueof(x, attribute, a.count, a.atoms);
}

/* A text in one pair of double quotes loses them; any other symbol is given back. */
t_symbol *symbol_stripquotes(t_symbol *s) noexcept
{
    // Handles both a null symbol and a symbol without text, so strlen below gets a real string.
    if (!s || !s->s_name) return s;
    const char *text = s->s_name;
    size_t length = std::strlen(text);
    // The length test keeps a lone quote from counting as both the opening and the closing one. A
    // text of exactly two quotes passes and gives the symbol of the empty text.
    if (length < 2 || text[0] != '"' || text[length - 1] != '"') return s;
    try {
        // For "ab" with its quotes the length is 4, so two characters are taken from index 1. The
        // copy is needed because gensym wants terminated text and the inner part still has the
        // closing quote behind it. Only the outer pair goes; quotes further in stay.
        return gensym(std::string(text + 1, length - 2).c_str());
    } catch (const std::bad_alloc &) {
        // Keeps the noexcept promise: without memory for the copy the symbol comes back with its
        // quotes instead of ending the program.
        return s;
    }
}
