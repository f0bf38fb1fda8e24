// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's file type and file name. The type is "azod" for a patcher holding a device,
   "mSnp" for a snippet, "JSON" in the "box" namespace, else what the owning object says, else a
   code made from the namespace name; the file name keeps its suffix while the patcher's name
   loses the one of its type. Naming the file also makes the patcher follow it. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {

constexpr size_t name_max = 512;  // a file name with its terminator

// The namespace's fifth character, then its first three in upper case; missing characters
// count as blanks, so short names never read past their end.
t_symbol *namespace_code(t_symbol *space)
{
    const char *text = space ? space->s_name : "";
    size_t length = std::strlen(text);
    auto at = [&](size_t i) { return i < length ? text[i] : ' '; };
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char code[5] = {at(4), upper(at(0)), upper(at(1)), upper(at(2)), '\0'};
    return gensym(code);
}

// A four-character code as the owner answers it: trailing blanks dropped.
t_symbol *code_symbol(uint32_t code)
{
    char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                    static_cast<char>(code >> 8), static_cast<char>(code), '\0'};
    for (int i = 3; i >= 0 && (text[i] == ' ' || text[i] == '\0'); --i) text[i] = '\0';
    return gensym(text);
}

void *patcher_holdsazod(t_jpatcher *x) noexcept
{
    t_object *entry = nullptr;
    bool device = x->project && object_obex_lookup(x, gensym("##azod##"), &entry) == ZOL_ERR_NONE;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(device ? 1 : 0));
}

}  // namespace

t_symbol *jpatcher_filetype(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return gensym("");
    if (patcher_holdsazod(x)) return gensym("azod");
    if (x->snippetinfo) return gensym("mSnp");
    if (x->classnamespace == gensym("box")) return gensym("JSON");
    t_symbol *ask = gensym("getpatcherfiletype");
    if (x->assoc && zgetfn(x->assoc, ask)) {
        auto code =
            static_cast<uint32_t>(reinterpret_cast<t_ptr_uint>(object_method(x->assoc, ask)));
        return code ? code_symbol(code) : gensym("");
    }
    return namespace_code(x->classnamespace);
}

t_fourcc jpatcher_getfiletype(t_object *patcher) noexcept
{
    t_symbol *type = jpatcher_filetype(patcher);
    return *type->s_name ? fileformat_symboltotype(type) : 0;
}

void jpatcher_setfilename(t_object *patcher, const char *name, int16_t path) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name) return;
    char stripped[name_max];
    std::strncpy(stripped, name, name_max - 1);
    stripped[name_max - 1] = '\0';
    x->pathid = path;
    if (x->oldformat) {
        static const char *const older[] = {"JSON", "zolb", "TEXT", "QubX",
                                            "zPrj", "zZip", "zLsn", "zPak"};
        t_fourcc types[8];
        for (int i = 0; i < 8; ++i) types[i] = fileformat_symboltotype(gensym(older[i]));
        fileformat_stripsuffix_fortypes(stripped, types, 8, 0);
        object_attr_setsym(x, gensym("name"), gensym(stripped));
        x->importedfilename = gensym(name);
    } else {
        t_fourcc type = fileformat_symboltotype(jpatcher_filetype(patcher));
        fileformat_stripsuffix_fortypes(stripped, &type, 1, 0);
        object_attr_setsym(x, gensym("name"), gensym(stripped));
        object_attr_setsym(x, gensym("filename"), gensym(name));
    }
    for (const char *kind : {"filepath", "title"}) {
        t_atom a;
        atom_setsym(&a, gensym(kind));
        jpatcher_patchernotify(patcher, 1, &a);
    }
    jpatcher_followfile(patcher, name, path);
}

void jpatcher_filetype_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_holdsazod), "holdsazod");
}
