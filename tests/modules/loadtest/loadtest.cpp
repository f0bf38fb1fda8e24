// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in module for the loader's tests, built as modules are: zol_loadtest.zxt64. Its entry
   point counts its calls (read back through zol_loadtest_entry_calls) and registers two box
   classes. In between it asks for its own class before registering it, which the loader must not
   answer by entering the module again, and for the class of another module, which loads inside
   this one's entry: the second class must still record this module's file. */
#include "zol_object.h"

namespace {

typedef struct _loadtest {
    t_object ob;
    t_atom_long value;
} t_loadtest;

int32_t entry_calls = 0;
t_class *loadtest_class = nullptr;
t_class *second_class = nullptr;

void *loadtest_new(t_symbol *, int32_t, void *) noexcept
{
    return object_alloc(loadtest_class);
}

void *second_new(t_symbol *, int32_t, void *) noexcept
{
    return object_alloc(second_class);
}

void loadtest_int(t_loadtest *x, t_atom_long n) noexcept
{
    x->value = n;
}

// Methods are stored under one prototype; the cast goes through the generic function type.
template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

t_class *make_box_class(const char *name, method constructor)
{
    t_class *c = class_new(name, constructor, nullptr, sizeof(t_loadtest), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(loadtest_int), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("box"), c);
    return c;
}

}  // namespace

extern "C" {
ZOL_API void ext_main(void *module) noexcept;
ZOL_API int32_t zol_loadtest_entry_calls(void) noexcept;
}

void ext_main(void *) noexcept
{
    ++entry_calls;
    // Opening the module again runs this again; its classes are made once, as a module that
    // keeps them in statics does (a second, duplicate box class would stay unregistered).
    if (loadtest_class) return;
    class_findbyname(gensym("box"), gensym("zol_loadtest"));
    loadtest_class = make_box_class("zol_loadtest", as_method(loadtest_new));
    class_findbyname(gensym("box"), gensym("zol_loadtest_main"));
    second_class = make_box_class("zol_loadtest_second", as_method(second_new));
}

int32_t zol_loadtest_entry_calls(void) noexcept
{
    return entry_calls;
}
