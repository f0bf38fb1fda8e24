// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a package may load on this system. Its "package-info.json" may hold "os" with a
   "linux" entry naming the architectures it was built for ("platform") and the lowest kernel
   version it needs ("min_version", dotted, compared as a version). A package without "os"
   loads anywhere; one with "os" but no "linux" entry was made for other systems only. Main
   thread. */
#include "app/prefs/packages/packages_internal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell/version_internal.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_string.h"
#include "zol_sysinfo.h"

namespace {

const char *atom_text(const t_atom &a)
{
    if (atom_gettype(&a) == atomtype_sym) return atom_getsym(&a)->s_name;
    if (atom_gettype(&a) == atomtype_obj) {
        auto *value = static_cast<t_object *>(atom_getobj(&a));
        if (value && object_classname(value) == gensym("string"))
            return string_getptr(reinterpret_cast<t_string *>(value));
    }
    return nullptr;
}

bool holds_architecture(t_dictionary *linux_entry, const char *architecture)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(linux_entry, gensym("platform"), 1, &count, &atoms) !=
        ZOL_ERR_NONE)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const char *text = atom_text(atoms[i]);
        if (text && std::strcmp(text, architecture) == 0) return true;
    }
    return false;
}

// "" when the key is absent.
std::string entry_text(t_dictionary *d, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(d, gensym(key), 1, &count, &atoms) != ZOL_ERR_NONE || count < 1)
        return {};
    const char *text = atom_text(atoms[0]);
    if (text) return text;
    return "?";  // a number or other value: no version text
}

}  // namespace

int32_t packages_checkplatform(t_symbol *name, t_dictionary *info) noexcept
{
    if (!name || !info) return 1;
    t_object *value = nullptr;
    if (!dictionary_hasentry(info, gensym("os"))) return 1;
    if (dictionary_getdictionary(info, gensym("os"), &value) != ZOL_ERR_NONE) value = nullptr;
    auto *os = reinterpret_cast<t_dictionary *>(value);
    t_object *linux_value = nullptr;
    if (!os || dictionary_getdictionary(os, gensym("linux"), &linux_value) != ZOL_ERR_NONE) {
        object_warn(nullptr, "Could not load package '%s', unsupported platform '%s'.",
                    name->s_name, "linux");
        return 0;
    }
    auto *linux_entry = reinterpret_cast<t_dictionary *>(linux_value);
    try {
        std::string required = entry_text(linux_entry, "min_version");
        if (!required.empty() && required != "none") {
            int32_t major = 0;
            int32_t minor = 0;
            int32_t bugfix = 0;
            sysinfo_getosversion(&major, &minor, &bugfix);
            char running[64];
            std::snprintf(running, sizeof running, "%d.%d.%d", major, minor, bugfix);
            if (!versioncanparse(required.c_str()) ||
                versioncmp(running, required.c_str()) == 1) {
                object_warn(nullptr, "Could not load package '%s', OS version unsupported.",
                            name->s_name);
                return 0;
            }
        }
    } catch (...) {
        return 0;
    }
    if (dictionary_hasentry(linux_entry, gensym("platform")) &&
        !holds_architecture(linux_entry, zol_architecture())) {
        object_warn(nullptr, "Could not load package '%s', %s architecture unsupported.",
                    name->s_name, zol_architecture());
        return 0;
    }
    return 1;
}
