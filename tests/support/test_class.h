// SPDX-License-Identifier: GPL-3.0-or-later
/* A small class for tests: objects of a test's own struct, with no constructor or destructor,
   registered among the classes without a box. */
#pragma once

#include <memory>

#include "zol_object.h"

/* Makes and registers the class; setup, when given, adds its methods and attributes first (a
   class takes none once registered). A name is registered once per process, so callers keep
   the class in a function-local static. Main thread. */
inline t_class *test_class_new(const char *name, t_ptr_size size,
                               void (*setup)(t_class *c) = nullptr)
{
    t_class *c = class_new(name, nullptr, nullptr, size, nullptr, 0);
    if (setup) setup(c);
    class_register(gensym("nobox"), c);
    return c;
}

/* A class a test makes afresh on every run and frees at its end, so the next run registers its
   own under the same name. Declared before the objects of the class, so it goes after them. */
struct ClassFree {
    void operator()(t_class *c) const { class_free(c); }
};
using OwnedClass = std::unique_ptr<t_class, ClassFree>;
