// SPDX-License-Identifier: GPL-3.0-or-later
/* The object that remote requests reach in these tests: it sums its arguments, makes a
   dictionary, a plain object or a blob object for its return value, reads the request's
   content, refuses with an error, and has an array attribute "values"; a counter tells how
   many were freed. */
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_remote.h"
#include "zol_sysmem.h"

namespace remote_test {

/* The object the requests reach. */
struct Target {
    // The object header stays first, since pointers to the object and to its header are cast into
    // each other.
    t_object ob;
    // The "values" attribute finds this field by its offset; it tells how many of the eight slots
    // are in use.
    t_atom_long count;      /* of values */
    t_atom_long values[8];
    t_dictionary *held;     /* made with the object, handed back by "held" */
};

// It only grows and is shared by all tests in the program, so compare it before and after a step.
inline int targets_freed = 0;

inline void target_free(Target *x) noexcept
{
    // The dictionary belongs to the target and goes with it, so whoever received it through "held"
    // must not free it.
    if (x->held) object_free(x->held);
    ++targets_freed;
}

inline t_zol_err target_held(Target *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    // Hands out a borrowed pointer: the target still owns the dictionary, unlike the new objects
    // the "make" methods return.
    atom_setobj(rv, x->held);
    return ZOL_ERR_NONE;
}

inline t_zol_err target_sum(Target *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // With no arguments the result is 0; with 1, 2 and 3 it is 6.
    t_atom_long sum = 0;
    for (int32_t i = 0; i < ac; ++i) sum += atom_getlong(av + i);
    atom_setlong(rv, sum);
    return ZOL_ERR_NONE;
}

inline t_zol_err target_makedict(Target *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    // A new dictionary on each call, to which the target keeps no pointer, so releasing it falls
    // to the receiver.
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("k"), 42);
    atom_setobj(rv, d);
    return ZOL_ERR_NONE;
}

// Declared ahead because target_makeplain allocates this class, while the definition below needs
// the methods to exist first.
inline t_class *target_class();

/* A class whose blob restores only from the text "good". */
struct Blob {
    t_object ob;
};

inline t_class *blob_class();

inline t_zol_err blob_serialize(Blob *, t_handle *out) noexcept
{
    *out = sysmem_newhandle(3);
    // Three bytes with no terminating NUL, so the handle's size is the only mark of where the text
    // ends. As the text is not "good", what a blob writes can never be restored by its own reader.
    std::memcpy(**out, "bad", 3);
    return ZOL_ERR_NONE;
}

inline void *blob_serializeblob(Blob *x, t_handle *out) noexcept
{
    // The method returns a pointer-sized value, so the error code is widened and carried in the
    // pointer itself.
    return reinterpret_cast<void *>(static_cast<intptr_t>(blob_serialize(x, out)));
}

inline void *blob_deserializeblob(Blob *, t_atom_long size, const char *text) noexcept
{
    // The length is compared first, so memcmp reads four bytes only when there are four; the text
    // needs no terminator. "bad" has size 3 and gets the error code 3.
    bool good = size == 4 && std::memcmp(text, "good", 4) == 0;
    return reinterpret_cast<void *>(static_cast<intptr_t>(good ? 0 : 3));
}

inline t_class *blob_class()
{
    // The class is built once, on first use. The constructor inside calls blob_class() again,
    // which is fine because it runs only when an object is made, after c is set; calling it while
    // this initialiser runs would re-enter it.
    static t_class *c = [] {
        t_class *made = class_new("remotetest_blob", as_method(+[]() noexcept -> void * {
                                      return object_alloc(blob_class());
                                  }),
                                  nullptr, sizeof(Blob), nullptr, 0);
        class_addmethod(made, as_method(blob_serializeblob), "serializeblob", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(blob_deserializeblob), "deserializeblob", ZOL_ARG_CANT,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline t_zol_err target_makeblob(Target *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    atom_setobj(rv, object_alloc(blob_class()));
    return ZOL_ERR_NONE;
}


inline t_zol_err target_makeplain(Target *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    // Allocates directly and so skips the constructor registered in target_class(): this target
    // gets no dictionary of its own. Its release still raises targets_freed.
    atom_setobj(rv, object_alloc(target_class()));
    return ZOL_ERR_NONE;
}

inline t_zol_err target_content(Target *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    t_atom_long length = -1;
    char *content = nullptr;
    t_zol_err err = zolserver_getcontent(&length, &content);
    // The text is built from the reported length, not up to a NUL, and a null pointer becomes
    // "(none)", so the reply shows a request without content. The symbol made from it ends at the
    // first NUL, if there is one.
    std::string text = content ? std::string(content, static_cast<size_t>(length)) : "(none)";
    atom_setsym(rv, gensym(text.c_str()));
    return err;
}

inline t_zol_err target_refuse(Target *, t_symbol *, int32_t, t_atom *, t_atom *) noexcept
{
    // A nonzero code with the return atom left untouched, so the caller has only the error to pass
    // on.
    return 5;
}

inline t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("remotetest_target", as_method(+[]() noexcept -> void * {
                                      auto *x = static_cast<Target *>(object_alloc(target_class()));
                                      if (!x) return nullptr;
                                      // Each target made through the constructor starts with its
                                      // own dictionary, holding 7 under "kept", ready for "held"
                                      // to return.
                                      x->held = dictionary_new();
                                      dictionary_appendlong(x->held, gensym("kept"), 7);
                                      return x;
                                  }),
                                  as_method(target_free), sizeof(Target), nullptr, 0);
        // These methods share the signature with a trailing return atom, which is what the
        // gimmeback type stands for; a method without it must not be added this way.
        class_addmethod(made, as_method(target_sum), "sum", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(target_makedict), "makedict", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(target_makeplain), "makeplain", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(target_content), "content", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(target_refuse), "refuse", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(target_makeblob), "makeblob", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(target_held), "held", ZOL_ARG_GIMMEBACK, 0);
        // The 8 must match the length of Target::values, or a long list would be written past the
        // array. The two offsets lead to the count and to the first value.
        class_addattr(made, attr_offset_array_new("values", gensym("atom_long"), 8, 0, nullptr,
                                                  nullptr, offsetof(Target, count),
                                                  offsetof(Target, values)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace remote_test
