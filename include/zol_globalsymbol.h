// SPDX-License-Identifier: GPL-3.0-or-later
/* Global symbols: process-wide meeting points keyed by a name and a class name, where one
   object of that class can be bound and other objects hold counted references. A referencing
   object is told "globalsymbol_binding" and "globalsymbol_unbinding" (data: the object) through
   its "notify" method. Symbol objects: small records holding a symbol. Any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The object bound under (name, classname), or null; counts a reference and attaches x. */
ZOL_API void *globalsymbol_reference(t_object *x, const char *name,
                                     const char *classname) ZOL_NOEXCEPT;
/* Drops one reference and detaches x; the entry goes when nothing refers to it or is bound. */
ZOL_API void globalsymbol_dereference(t_object *x, const char *name,
                                      const char *classname) ZOL_NOEXCEPT;
/* Binds x under (name, x's class), replacing an object bound there before: 0, or -1 for an
   empty name or a null x. Each (name, class) pair is its own entry. flags are ignored. */
ZOL_API t_zol_err globalsymbol_bind(t_object *x, const char *name, int32_t flags) ZOL_NOEXCEPT;
/* Unbinds whatever is bound under (name, x's class); any object of that class may. */
ZOL_API void globalsymbol_unbind(t_object *x, const char *name, int32_t flags) ZOL_NOEXCEPT;
/* Sends message with data to every object attached to (name, x's class). */
ZOL_API void globalsymbol_notify(t_object *x, const char *name, t_symbol *message,
                                 void *data) ZOL_NOEXCEPT;

typedef struct symobject {
    t_object ob;
    t_symbol *sym;
    int32_t flags;  /* 0 when made */
    void *thing;    /* null when made */
} t_symobject;

/* A new symbol object holding sym (the empty symbol for null); free with object_free. */
ZOL_API t_symobject *symobject_new(t_symbol *sym) ZOL_NOEXCEPT;
/* 1 when x holds sym, else 0: a match function for searching lists of symbol objects. */
ZOL_API int32_t symobject_linklist_match(void *x, void *sym) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
