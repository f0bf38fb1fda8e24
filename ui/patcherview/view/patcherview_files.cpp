// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's file queries: the type, suffix and type list a save dialog offers, and
   whether the owner saves the document raw, and the saving itself. An owner with a method of the same name answers
   instead of the view. A patcher never saved and named "....help" is a help file being made,
   so it gets the help suffix. A sub-patcher saves the document it lies in. Main thread. */
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_patcher.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t suffix_max = 16;  // the out text of "getdefext" holds at least this much

namespace patcherview_files_local {
t_symbol *owner_method(PatcherView *x, const char *name)
{
    t_symbol *s = gensym(name);
    return x->owner && zgetfn(x->owner, s) ? s : nullptr;
}
}  // namespace patcherview_files_local

t_fourcc patcher_type(PatcherView *x)
{
    t_symbol *type = x->patcher ? object_attr_getsym(x->patcher, gensym("filetype")) : nullptr;
    return type && *type->s_name ? fileformat_symboltotype(type) : 0;
}

bool ends_in_help(t_symbol *name)
{
    static constexpr char help[] = ".help";
    const size_t n = name ? std::strlen(name->s_name) : 0;
    return n >= sizeof(help) - 1 && std::strcmp(name->s_name + n - (sizeof(help) - 1), help) == 0;
}

// Never saved and not read from a document file: no folder yet.
bool unsaved(PatcherView *x)
{
    return object_attr_getlong(x->patcher, gensym("vol")) == 0;
}

void *view_getdeftype(PatcherView *x, t_fourcc *type) noexcept
{
    if (t_symbol *s = patcherview_files_local::owner_method(x, "getdeftype"))
        return object_method(x->owner, s, type);
    if (!type) return reinterpret_cast<void *>(t_ptr_int(-1));
    *type = patcher_type(x);
    return nullptr;
}

void *view_getdefext(PatcherView *x, char *out) noexcept
{
    if (t_symbol *s = patcherview_files_local::owner_method(x, "getdefext"))
        return object_method(x->owner, s, out);
    if (!out || !x->patcher) return reinterpret_cast<void *>(t_ptr_int(-1));
    const char *suffix = ".zolpat";
    t_symbol *registered = nullptr;
    if (t_fourcc type = patcher_type(x)) fileformat_firstsuffix(type, &registered);
    if (registered && *registered->s_name) suffix = registered->s_name;
    if (unsaved(x) && ends_in_help(object_attr_getsym(x->patcher, gensym("filename"))))
        suffix = ".zolhelp";
    string_copywhole(out, suffix_max, suffix);
    return nullptr;
}

// The list is the asker's to free (sysmem_freeptr), as the window's save-as does.
void *view_gettypelist(PatcherView *x, int16_t *count, t_fourcc **types) noexcept
{
    if (t_symbol *s = patcherview_files_local::owner_method(x, "gettypelist"))
        return object_method(x->owner, s, count, types);
    if (!count || !types) return reinterpret_cast<void *>(t_ptr_int(-1));
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types) return reinterpret_cast<void *>(t_ptr_int(-1));
    *count = 1;
    (*types)[0] = patcher_type(x);
    return nullptr;
}

void *view_rawsave(PatcherView *x, t_ptr_int *flag) noexcept
{
    t_symbol *s = patcherview_files_local::owner_method(x, "rawsave");
    if (!s) return reinterpret_cast<void *>(t_ptr_int(-1));
    if (flag) *flag = 1;
    return object_method(x->owner, s, flag);
}

// The patcher whose file holds this one: a sub-patcher without a file of its own lives in its
// parent's, and writing it alone there would lose the rest of that document.
t_object *document_of(t_object *patcher)
{
    t_object *p = patcher;
    for (int guard = 0; guard < 10000; ++guard) {
        t_symbol *file = object_attr_getsym(p, gensym("filepath"));
        if ((file && *file->s_name) || object_attr_getlong(p, gensym("editedabstraction")))
            break;
        t_object *parent =
            object_attr_getobj(p, gensym("box")) ? jpatcher_get_parentpatcher(p) : nullptr;
        if (!parent) break;
        p = parent;
    }
    return p;
}

// The window saves the view's document here ("save", "saveas"): the patcher writes itself, so
// a save the window reports as done has written the file. 0 on success, else the error.
void *view_saveto(PatcherView *x, char *name, t_ptr_int path, t_ptr_int) noexcept
{
    if (!x->patcher || !name) return reinterpret_cast<void *>(t_ptr_int(-1));
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        jpatcher_saveto(document_of(x->patcher), nullptr, name, static_cast<int16_t>(path))));
}

}  // namespace

void patcherview_addfilemessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_getdeftype), "getdeftype");
    class_addcodemethod(c, as_method(view_getdefext), "getdefext");
    class_addcodemethod(c, as_method(view_gettypelist), "gettypelist");
    class_addcodemethod(c, as_method(view_rawsave), "rawsave");
    class_addcodemethod(c, as_method(view_saveto), "saveto");
}
