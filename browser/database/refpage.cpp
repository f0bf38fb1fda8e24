// SPDX-License-Identifier: GPL-3.0-or-later
/* Reference-page names of classes and objects, and which methods and attributes a page shows. */
#include "zol_refpage.h"

#include <cstdio>
#include <cstring>

#include "browser/database/nametab_internal.h"
#include "zol_attr.h"

namespace {

// Comparing pointers is enough, because gensym gives one symbol per text. refpage_classname asks
// this first, so these three classes keep their own page whatever help name the table holds for
// them.
bool is_own_reference(t_symbol *name)
{
    static t_symbol *const own[] = {gensym("vyx.qt.movie"), gensym("vyx.qt.grab"),
                                    gensym("vyx.qt.record")};
    for (t_symbol *s : own)
        if (s == name) return true;
    return false;
}

bool marked(t_object *item, const char *attribute)
{
    return object_attr_getlong(item, gensym(attribute)) != 0;
}

// The object's help name through its "helpname" method, or the empty text.
void object_helpname(t_object *x, char *out, size_t size)
{
    out[0] = '\0';
    method helpname = zgetfn(x, gensym("helpname"));
    if (!helpname) return;
    // The method is handed no size, so it writes into a full-length buffer here, and snprintf then
    // cuts the text to what the caller has room for.
    char buffer[NAMETAB_FILENAME_MAX] = "";
    reinterpret_cast<void (*)(t_object *, char *)>(helpname)(x, buffer);
    std::snprintf(out, size, "%s", buffer);
}

// Matches on the object's help name, not its class name, and looks at the first 32 names at most.
// An object without a help name matches nothing.
bool undocumented_for(t_object *x, t_object *item)
{
    t_symbol *names[32] = {};
    const t_atom_long n = object_attr_getsym_array(item, gensym("undocumentedfor"), 32, names);
    if (n <= 0) return false;
    char help[NAMETAB_FILENAME_MAX];
    object_helpname(x, help, sizeof help);
    if (!help[0]) return false;
    for (t_atom_long i = 0; i < n && i < 32; ++i)
        if (names[i] && std::strcmp(names[i]->s_name, help) == 0) return true;
    return false;
}

}  // namespace

t_symbol *refpage_classname(t_symbol *classname) noexcept
{
    if (!classname) return nullptr;
    if (is_own_reference(classname)) return classname;
    char help[NAMETAB_HELPNAME_MAX];
    if (!nametab_helpname(help, classname) || !help[0])
        return classname == gensym("jpatcher") ? gensym("patcher") : classname;
    // Outside the kx. names the help name is the page. A kx. class keeps its own name unless its
    // help name is recorded for the file kx.wrapper~: kx.foo~ with the help name bar~ then yields
    // kx.bar~.
    if (std::strncmp(classname->s_name, "kx.", 3) != 0) return gensym(help);
    if (nametab_helpfile(gensym(help)) != gensym("kx.wrapper~")) return classname;
    char wrapped[512];
    std::snprintf(wrapped, sizeof wrapped, "kx.%s", help);
    return gensym(wrapped);
}

void object_refpagename(t_object *x, void *, char *buffer) noexcept
{
    method own = zgetfn(x, gensym("refpagename"));  // reports a corrupt object itself
    if (!own || !buffer) return;
    buffer[0] = '\0';
    reinterpret_cast<void (*)(t_object *, char *)>(own)(x, buffer);
}

// The item's own marks are tested before the object is asked, so a null x still gets an answer.
// Each REFPAGE_KEEP flag lifts one mark only.
int32_t object_refpage_method_is_undocumented(t_object *x, t_object *item,
                                              int32_t flags) noexcept
{
    if (!item) return 0;
    if (marked(item, "undocumented") || marked(item, "obsolete")) return 1;
    if (!(flags & REFPAGE_KEEP_WRAPPERMETHODS) && marked(item, "kxwrappermethod")) return 1;
    if (!(flags & REFPAGE_KEEP_SNAPSHOTMETHODS) && marked(item, "snapshot")) return 1;
    return x && undocumented_for(x, item) ? 1 : 0;
}

int32_t object_refpage_method_is_groupreference(t_object *, t_object *item) noexcept
{
    return item && marked(item, "groupreference") ? 1 : 0;
}
