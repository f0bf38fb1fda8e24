// SPDX-License-Identifier: GPL-3.0-or-later
/* The object browser's least form: one open browser and the location it shows. */
#include "browser/search/unibrowser.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"

namespace {

struct unibrowser {
    t_object ob;
    t_symbol *location;
};

t_class *browser_class = nullptr;
t_object *open_browser = nullptr;  // main thread

void *browser_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<unibrowser *>(object_alloc(browser_class));
    if (!x) return nullptr;
    x->location = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
    unibrowser_close();  // one browser: the new location replaces the old
    open_browser = &x->ob;
    return x;
}

void browser_free(unibrowser *x) noexcept
{
    if (open_browser == &x->ob) open_browser = nullptr;
}

}  // namespace

void unibrowser_initclass(void) noexcept
{
    if (browser_class) return;
    t_class *c = class_new("unibrowser", as_method(browser_new), as_method(browser_free),
                           sizeof(unibrowser), nullptr, ZOL_ARG_GIMME, 0);
    if (c && class_register(gensym("nobox"), c) == ZOL_ERR_NONE) browser_class = c;
}

t_object *unibrowser_open(void) noexcept
{
    return open_browser;
}

t_symbol *unibrowser_location(t_object *browser) noexcept
{
    return browser ? reinterpret_cast<unibrowser *>(browser)->location : nullptr;
}

void unibrowser_close(void) noexcept
{
    if (t_object *old = open_browser) {
        open_browser = nullptr;
        object_free(old);
    }
}
