// SPDX-License-Identifier: GPL-3.0-or-later
/* The file-usage lines objects write into a report: one message to "#CX" per call. Only
   "addfile" resolves anything (the file's folder, found the way a load would find it) and
   only "addpackage" checks anything (that the package is installed), so the list that
   evaluates the report sees what the object would use. Main thread. */
#include "zol_fileusage.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "kernel/data/text/unicode_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Each public function appends one message to the report w, starting with the "#CX" symbol, and
// does nothing when w is null. Nothing is carried out here: a line takes effect when the report is
// evaluated with that symbol bound to a receiver, as the dependency list does. The order of the
// calls is therefore the order in which the receiver gets the messages.
constexpr size_t name_limit = 511;

t_symbol *receiver()
{
    static t_symbol *const cx = gensym("#CX");
    return cx;
}

t_symbol *sym(const char *text)
{
    return gensym(text ? text : "");
}

// The name to look up: at most 511 bytes, in NFC when it holds more than ASCII.
void lookup_name(const char *name, char *out)
{
    // The caller's buffer must hold at least 512 bytes, the limit plus the terminator.
    std::snprintf(out, name_limit + 1, "%s", name);
    char *normal = nullptr;
    int32_t length = 0;
    // When no normalized copy comes back, out keeps the text as first copied. A copy that does
    // come back is cut to the same limit and must be freed here.
    if (utf8_normalize_nfc(out, static_cast<int32_t>(std::strlen(out)), &normal, &length) &&
        normal) {
        std::snprintf(out, name_limit + 1, "%s", normal);
        sysmem_freeptr(normal);
    }
}

int16_t find_path(char *name)
{
    int16_t path = 0;
    t_fourcc type = 0;
    if (xpcoll_locatefile_incontext(name, &path, &type, nullptr, 0) == 0) return path;
    // With a project in context its answer is final: a file the project does not find gives 0, and
    // the general search is not tried.
    if (t_object *project = project_hooks.project_fromcontext()) {
        return project_hooks.project_locatefile(project, name, &path, &type, nullptr, 0, 0, 0) == 0
                   ? path
                   : 0;
    }
    return locatefile_search(name, &path, &type, nullptr, 0, 0) == 0 ? path : 0;
}

// Anything other than a symbol or a "string" object, such as a number, gives an empty text.
const char *item_text(const t_atom &a)
{
    if (atom_gettype(&a) == atomtype_sym) return atom_getsym(&a)->s_name;
    if (atom_gettype(&a) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(&a));
        if (o && object_classname(o) == gensym("string"))
            return string_getptr(reinterpret_cast<t_string *>(o));
    }
    return "";
}

}  // namespace

void fileusage_addfile(t_binbuf *w, t_atom_long flags, const char *name, int16_t path) noexcept
{
    if (!w || !name) return;
    // A known folder needs no search, and only the part after the last slash is written:
    // "media/drum.wav" becomes "drum.wav".
    if (path) {
        const char *last = std::strrchr(name, '/');
        binbuf_vinsert(w, "sslsl", receiver(), gensym("addfile"), flags,
                       gensym(last ? last + 1 : name), static_cast<t_atom_long>(path));
        return;
    }
    char looked[ZOL_PATH_MAX];
    lookup_name(name, looked);
    // The lookup works on the buffer itself, so any change it makes to the name goes into the
    // line. A file not found is still reported, with path 0.
    int16_t found = find_path(looked);
    binbuf_vinsert(w, "sslsl", receiver(), gensym("addfile"), flags, gensym(looked),
                   static_cast<t_atom_long>(found));
}

void fileusage_addfilename(t_binbuf *w, t_atom_long flags, const char *name) noexcept
{
    if (w) binbuf_vinsert(w, "ssls", receiver(), gensym("addfilename"), flags, sym(name));
}

void fileusage_addpathname(t_binbuf *w, t_atom_long flags, const char *name) noexcept
{
    if (w) binbuf_vinsert(w, "ssls", receiver(), gensym("addpathname"), flags, sym(name));
}

void fileusage_addfolder(t_binbuf *w, int16_t path, t_atom_long flag) noexcept
{
    if (w)
        binbuf_vinsert(w, "ssll", receiver(), gensym("addfolder"),
                       static_cast<t_atom_long>(path), flag);
}

void fileusage_makefolder(t_binbuf *w, const char *name) noexcept
{
    if (w) binbuf_vinsert(w, "sss", receiver(), gensym("makefolder"), sym(name));
}

void fileusage_copyfolder(t_binbuf *w, const char *name, t_atom_long value) noexcept
{
    if (w) binbuf_vinsert(w, "sssl", receiver(), gensym("copyfolder"), sym(name), value);
}

void fileusage_addpackage(t_binbuf *w, const char *name, t_atomarray *subfolders) noexcept
{
    if (!w || !name) return;
    t_dictionary *record = packages_getentry(gensym(name));
    t_atom_long vol = 0;
    // A missing record, a missing "vol" and a "vol" of 0 all count as not installed: an error is
    // posted and no line is written.
    if (!record || dictionary_getlong(record, gensym("vol"), &vol) != ZOL_ERR_NONE || !vol) {
        error("unable to locate package '%s', could not add to standalone", name);
        return;
    }
    t_symbol *joined = gensym("");
    try {
        // Package "Kit" with subfolders "media" and "docs" gives "Kit_media_docs". An empty array
        // gives "Kit", while a null one leaves the last item empty.
        if (subfolders) {
            std::string text = name;
            t_atom_long count = 0;
            t_atom *items = nullptr;
            atomarray_getatoms(subfolders, &count, &items);
            for (t_atom_long i = 0; i < count && items; ++i) text += std::string("_") + item_text(items[i]);
            joined = gensym(text.c_str());
        }
    } catch (...) {
        return;  // out of memory: no line rather than a wrong one
    }
    binbuf_vinsert(w, "ssss", receiver(), gensym("addpackage"), gensym(name), joined);
}
