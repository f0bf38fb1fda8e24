// SPDX-License-Identifier: GPL-3.0-or-later
/* Saving from a window: the owner saves itself ("rawsave") or is told where ("saveto"); a
   document without a writable place of its own (no file, a folder the runtime does not know
   outside a writable project, the shared Examples folder, a failed save) goes through the
   save-as dialog, which proposes the document's name with its type's extension. A save that
   fails is told in an alert naming the file and the reason before anything else. Main
   thread. */
#include "ui/windows/frames/windowsave_internal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/dialogs/savedialog.h"
#include "kernel/files/paths/specialfolders.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_app.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

namespace windowsave_local {
bool live(t_object *x)
{
    return x && liveobject_check(x);
}
}  // namespace windowsave_local

t_ptr_int as_long(void *v)
{
    return reinterpret_cast<t_ptr_int>(v);
}

std::string symbol_text(t_object *owner, const char *attribute)
{
    t_symbol *s = object_attr_getsym(owner, gensym(attribute));
    return s ? s->s_name : "";
}

// The folder's full name ends with a separator, so "Examples2" is not inside "Examples".
bool inside_examples(int16_t path)
{
    int16_t examples = path_examplesfolder();
    if (!examples || !path) return false;
    char outer[ZOL_PATH_MAX], folder[ZOL_PATH_MAX];
    if (path_topathname(examples, "", outer) != 0 || path_topathname(path, "", folder) != 0)
        return false;
    std::string o(outer), f(folder);
    if (o.empty() || o.back() != '/') o += '/';
    if (f.empty() || f.back() != '/') f += '/';
    return f.compare(0, o.size(), o) == 0;
}

// At the last separator: a name ending with one has an empty file name.
void split(const std::string &full, char *folder, char *file)
{
    size_t at = full.rfind('/');
    std::string f = at == std::string::npos ? std::string() : full.substr(0, at ? at : 1);
    std::string n = at == std::string::npos ? full : full.substr(at + 1);
    std::snprintf(folder, ZOL_PATH_MAX, "%s", f.c_str());
    std::snprintf(file, ZOL_PATH_MAX, "%s", n.c_str());
}

// A failed save is shown, not only posted: the person must know the edits are not on disk.
// A positive error is the system's error number.
void tell_failure(t_jwind *x, const char *name, t_atom_long error)
{
    char message[512];
    strnformat_tr(message, sizeof message, "The document %s could not be saved.", name);
    const char *reason = error > 0 && error < 4096 ? std::strerror(static_cast<int>(error))
                                                   : str_tr("It could not be written.");
    wind_advise_explain(&x->ob, message, reason, "OK", nullptr, nullptr);
}

t_atom_long saveto(t_jwind *x, const char *name, int16_t path, t_atom_long mark)
{
    void *folder = reinterpret_cast<void *>(static_cast<t_ptr_int>(path));
    void *marked = reinterpret_cast<void *>(static_cast<t_ptr_int>(mark));
    t_atom_long result = as_long(
        object_method(x->owner, gensym("saveto"), const_cast<char *>(name), folder, marked));
    if (result != 0 && windowsave_local::live(&x->ob)) tell_failure(x, name, result);
    return result;
}

t_atom_long save_in(t_jwind *x, int16_t path, const char *file, t_atom_long mark)
{
    if (inside_examples(path)) {
        object_warn(&x->ob, "%s", str_tr("Please save Examples to a new location"));
        return jwind_saveas(x);
    }
    if (!file[0]) return jwind_saveas(x);
    t_atom_long result = saveto(x, file, path, mark);
    if (result != 0 && windowsave_local::live(&x->ob) && windowsave_local::live(x->owner))
        return jwind_saveas(x);
    return result;
}

// The name the dialog proposes when the document has no file of its own.
std::string proposed_name(t_object *owner, const t_fourcc *types, int16_t count,
                          const char *ext)
{
    std::string name = symbol_text(owner, "filename");
    if (name.empty()) name = symbol_text(owner, "name");
    if (name.empty()) return std::string("Untitled") + ext;
    char suffix[ZOL_SUFFIX_MAX] = "";
    if (types && count > 0) fileformat_typesuffix(name.c_str(), suffix, types, count);
    return suffix[0] ? name : name + ext;
}

}  // namespace

t_atom_long jwind_save(t_jwind *x) noexcept
{
    t_object *owner = x->owner;
    if (!windowsave_local::live(owner)) return -1;
    t_symbol *raw = gensym("rawsave");
    if (zgetfn(owner, raw)) {
        t_atom_long flag = 0;
        t_atom_long result = as_long(object_method(owner, raw, &flag));
        if (flag) return result;
    }
    std::string file = symbol_text(owner, "filepath");
    t_atom_long mark = 0;
    if (file.empty()) {
        file = symbol_text(owner, "savefilepath");
        mark = 1;
    }
    if (file.empty()) return jwind_saveas(x);
    char folder[ZOL_PATH_MAX] = "", name[ZOL_PATH_MAX] = "";
    split(file, folder, name);
    int16_t path = 0;
    if (folder[0] && path_frompathname(folder, &path, nullptr) != 0) path = 0;
    if (path) return save_in(x, path, name, mark);
    t_object *project = project_hooks.project_fromcontext ? project_hooks.project_fromcontext()
                                                          : nullptr;
    if (!windowsave_local::live(project) || object_attr_getlong(project, gensym("readonly")) != 0) {
        return jwind_saveas(x);
    }
    auto volume = static_cast<int16_t>(object_attr_getlong(project, gensym("pluginvol")));
    if (volume == 0) return jwind_saveas(x);
    return save_in(x, volume, name, mark);
}

t_atom_long jwind_saveas(t_jwind *x) noexcept
{
    t_object *owner = x->owner;
    if (!windowsave_local::live(owner)) return -1;
    t_fourcc deftype = 0;
    object_method(owner, gensym("getdeftype"), &deftype);
    int16_t count = 0;
    t_fourcc *types = nullptr;
    object_method(owner, gensym("gettypelist"), &count, &types);
    char ext[64] = "";
    object_method(owner, gensym("getdefext"), ext);
    ext[sizeof ext - 1] = '\0';
    // The dialog remembers its folder apart for the runtime's own documents.
    const t_fourcc azod = ZOL_FOURCC('a', 'z', 'o', 'd');
    dialog_setkey(deftype == azod ? azod : ZOL_FOURCC('m', 's', 'a', 'v'));
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    std::string file = symbol_text(owner, "filepath");
    char folder[ZOL_PATH_MAX] = "", filename[ZOL_PATH_MAX] = "";
    if (!file.empty()) {
        split(file, folder, filename);
        if (folder[0] && path_frompathname(folder, &path, nullptr) != 0) path = 0;
    }
    if (path) {
        // Examples stay where they are: the dialog offers the user's own folder instead.
        // Either start folder is taken only while the "setdlgtofilepath" setting is on.
        saveasdialog_pathset(inside_examples(path) ? path_userzolfolder() : path, 0);
        if (filename[0]) string_copywhole(name, sizeof name, filename);
    } else {
        std::string proposed = proposed_name(owner, types, count, ext);
        string_copywhole(name, sizeof name, proposed.c_str());
    }
    path = 0;  // the dialog's own start unless one was set above
    t_fourcc type = deftype;
    int16_t cancelled =
        saveasdialog_extended(name, &path, &type, types, types ? count : 0);
    if (types) sysmem_freeptr(types);
    if (cancelled) return -1;
    if (!windowsave_local::live(owner)) return -1;
    return saveto(x, name, path, 0);
}
