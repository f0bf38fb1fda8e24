// SPDX-License-Identifier: GPL-3.0-or-later
/* Messages of the class "defaults": factory values back ("defaultdefaults"), settings files
   in and out ("loadskin", "saveskin", whose name is asked for), a class's defaultable
   attributes written out as a definitions file ("dumpclass"), one default copied from the
   global store ("initnameddefault"), and a class's prototype with a store's values over it
   ("createoverriddenprototype"). Names that become file names come from messages, dialogs
   and class names, so a name with a "/" or starting with "." is refused before it names a
   file. Main thread. */
#include "app/prefs/defaults/defaults_messages_internal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/prefsfile_internal.h"
#include "app/shell/system/sysdialog_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

// The handlers here keep no defaults of their own: they read names, values and factory values from
// a store through the defaults_ functions and put values back through its setter, so the store's
// clients hear of them. Settings files pass between a store and the settings folder, while a class
// dump builds dictionaries from the class's attributes and writes them to the definitions folder,
// which the variable below overrides when it is not 0. defaults_addmessages must run on the class
// before any message reaches them. String and vector work sits in catch blocks because an
// exception leaving a noexcept function ends the program.
int16_t definitions_folder_override = 0;

// The text of a symbol or string atom, or null.
const char *name_of(int32_t ac, t_atom *av)
{
    // The first atom alone counts, and a number gives null. The text belongs to the symbol or
    // string object, so callers use it during the message and do not free it.
    if (ac < 1 || !av) return nullptr;
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av)->s_name;
    if (atom_gettype(av) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(av));
        if (o && object_classname(o) == gensym("string"))
            return string_getptr(reinterpret_cast<t_string *>(o));
    }
    return nullptr;
}

// The shared gate before a name becomes part of a file name: "warm" passes, "a/b" and ".warm" are
// reported on x and answered with false, so callers just stop. A null name is printed as empty
// text because %s must not be given null.
bool checked_name(t_object *x, const char *name)
{
    if (prefs_isplainname(name)) return true;
    object_error(x, "%s: not a file name", name ? name : "");
    return false;
}

void defaults_defaultdefaults(t_object *x) noexcept
{
    int32_t count = 0;
    t_symbol **names = nullptr;
    if (defaults_getnames(x, &count, &names) != ZOL_ERR_NONE) return;
    // names is a copy of the list, so setting values cannot disturb the loop. Each set notifies by
    // itself unless the sender has opened an update transaction around the message.
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        t_atom *factory = nullptr;
        if (defaults_getfactory(x, names[i], &n, &factory) == ZOL_ERR_NONE)
            defaults_setvalue(x, names[i], n, factory);
        if (factory) sysmem_freeptr(factory);
    }
    if (names) sysmem_freeptr(names);
}

void defaults_loadskin(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const char *name = name_of(ac, av);
    if (!name || !checked_name(x, name)) return;
    int16_t folder = defaults_settingsfolder();
    if (!folder) return;
    try {
        // The suffix is added here, so the message gives the bare name: "warm" reads
        // "warm.zoldefaults".
        std::string file = std::string(name) + ".zoldefaults";
        defaults_readvalues(x, file.c_str(), folder);
    } catch (...) {
    }
}

// The name is asked for; a dialog that is not shown (suppressed, headless) saves nothing.
void defaults_saveskin_message(t_object *x) noexcept
{
    // The folder is checked before the dialog opens, so no one is asked for a name that could not
    // be saved.
    if (!defaults_settingsfolder() || dialog_getsuppressed()) return;
    char name[ZOL_PATH_MAX];
    if (!sysdialog_textentry(str_tr("Settings Filename"), "untitled", name, sizeof name)) return;
    defaults_saveskin(x, name);
    jmenu_command_invalidate(gensym("loadskin"));  // its menu lists the settings files
}

// Builds one entry of a definitions file from a class attribute. Null means the attribute has no
// "defaultname" value, and the dump passes over it; otherwise the caller owns the dictionary.
t_dictionary *describe(t_symbol *classname, t_symbol *attrname, t_object *attr)
{
    int32_t count = 0;
    t_atom *defaultname = nullptr;
    if (object_attr_getvalueof(attr, gensym("defaultname"), &count, &defaultname) !=
            ZOL_ERR_NONE ||
        count < 1) {
        if (defaultname) sysmem_freeptr(defaultname);
        return nullptr;
    }
    t_dictionary *d = dictionary_new();
    if (d) {
        dictionary_appendatoms(d, gensym("default"), count, defaultname);
        dictionary_appendsym(d, gensym("class"), classname);
        dictionary_appendsym(d, gensym("attr"), attrname);
        for (const char *key : {"label", "style"}) {
            // An empty label or style is left out, so the key is present only when it says
            // something.
            t_symbol *value = object_attr_getsym(attr, gensym(key));
            if (value && value->s_name[0]) dictionary_appendsym(d, gensym(key), value);
        }
        int32_t n = 0;
        t_atom *choices = nullptr;
        if (object_attr_getvalueof(attr, gensym("enumvals"), &n, &choices) == ZOL_ERR_NONE &&
            n > 0)
            dictionary_appendatoms(d, gensym("enumvals"), n, choices);
        if (choices) sysmem_freeptr(choices);
    }
    sysmem_freeptr(defaultname);
    return d;
}

int16_t definitions_folder()
{
    // The override wins; otherwise the first folder of the list is used, and 0 tells the caller
    // there is none.
    if (definitions_folder_override) return definitions_folder_override;
    try {
        std::vector<int16_t> folders = packages_createsubpathlist("default-definitions");
        return folders.empty() ? 0 : folders.front();
    } catch (...) {
        return 0;
    }
}

void defaults_dumpclass(t_object *x, t_symbol *classname, t_symbol *name_space) noexcept
{
    if (!classname) return;
    // An omitted or empty namespace means "box", so naming the class is enough for box classes.
    if (!name_space || !name_space->s_name[0]) name_space = gensym("box");
    t_class *c = class_findbyname(name_space, classname);
    if (!c) {
        object_error(x, "defaults dump: unknown class %s", classname->s_name);
        return;
    }
    // A class can be found and still be refused: one named "/" may exist, but cannot name a file.
    if (!checked_name(x, classname->s_name)) return;
    // The store learns the definitions the files hold before it writes another.
    if (!defaults_definitionsloaded()) defaults_loaddefinitions();
    int16_t folder = definitions_folder();
    if (!folder) {
        object_error(x, "defaults dump: no default-definitions folder");
        return;
    }
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (!c->c_attributes || hashtab_getkeys(c->c_attributes, &count, &keys) != ZOL_ERR_NONE)
        return;
    std::vector<t_atom> items;
    try {
        std::vector<t_symbol *> names(keys, keys + count);
        // The table's key order is not one to rely on; sorting by text gives the same file for the
        // same attributes, "bgcolor" before "textcolor".
        std::sort(names.begin(), names.end(),
                  [](t_symbol *a, t_symbol *b) { return std::string(a->s_name) < b->s_name; });
        for (t_symbol *attrname : names) {
            t_object *attr = class_attr_get(c, attrname);
            t_dictionary *d = attr ? describe(classname, attrname, attr) : nullptr;
            if (!d) continue;
            t_atom a;
            atom_setobj(&a, d);
            items.push_back(a);
        }
    } catch (...) {
    }
    if (keys) sysmem_freeptr(keys);
    if (items.empty()) return;
    t_atomarray *list = atomarray_new(static_cast<t_atom_long>(items.size()), items.data());
    t_dictionary *top = dictionary_new();
    if (!list || !top) {
        // The list has not yet been told that it owns the dictionaries, so they are freed one by
        // one before the containers.
        for (t_atom &a : items) object_free(atom_getobj(&a));
        if (list) object_free(list);
        if (top) object_free(top);
        return;
    }
    // From here the list owns its dictionaries and top holds the list, so freeing top at the end
    // is enough.
    atomarray_flags(list, ZOL_ATOMARRAY_OWNS_OBJECTS);
    dictionary_appendatomarray(top, gensym("definitions"), reinterpret_cast<t_object *>(list));
    try {
        std::string file = std::string(classname->s_name) + ".zoldefines";
        dictionary_write(top, file.c_str(), folder);
    } catch (...) {
    }
    object_free(top);
}

void defaults_initnameddefault(t_object *x, t_symbol *classname, t_symbol *attrname) noexcept
{
    t_object *global = defaults_store();
    // The global store has nothing to copy from itself, and a default that x already has keeps its
    // value, so sending the message again changes nothing.
    if (x == global || defaults_lookup(x, classname, attrname)) return;
    t_symbol *name = defaults_lookup(global, classname, attrname);
    if (!name) return;
    t_defaults_info info{};
    int32_t n = 0, m = 0;
    t_atom *value = nullptr;
    t_atom *factory = nullptr;
    if (defaults_getinfo(global, name, &info) == ZOL_ERR_NONE &&
        defaults_getfactory(global, name, &m, &factory) == ZOL_ERR_NONE &&
        defaults_getvalue(global, name, &n, &value) == ZOL_ERR_NONE) {
        // Defining must come before setting, as a value set under an unknown name is kept but
        // never applied. With factory value 12 and current value 14 in the global store, x gets
        // both: it holds 14 now, and "defaultdefaults" takes it back to 12.
        defaults_define(x, classname, attrname, info.label->s_name, info.style, 0, nullptr, m,
                        factory, info.islist);
        defaults_setvalue(x, name, n, value);
    }
    if (value) sysmem_freeptr(value);
    if (factory) sysmem_freeptr(factory);
}

// A new dictionary the caller owns: the class's prototype with this store's values over it.
void *defaults_createoverriddenprototype(t_object *x, t_class *c) noexcept
{
    if (!c) return nullptr;
    t_dictionary *d = class_cloneprototype(c);
    if (!d) return nullptr;
    // A prototype that could not be overlaid is freed, not handed out half done.
    if (defaults_overprototype(x, class_nameget(c), d) != ZOL_ERR_NONE) {
        object_free(d);
        return nullptr;
    }
    return d;
}

}  // namespace

void defaults_addmessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(defaults_defaultdefaults), "defaultdefaults", 0);
    // Raw atoms let name_of accept a string object as well as a symbol.
    class_addmethod(c, as_method(defaults_loadskin), "loadskin", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(defaults_saveskin_message), "saveskin", 0);
    class_addmethod(c, as_method(defaults_dumpclass), "dumpclass", ZOL_ARG_SYM, ZOL_ARG_DEFSYM,
                    0);
    class_addmethod(c, as_method(defaults_initnameddefault), "initnameddefault", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, as_method(defaults_createoverriddenprototype),
                    "createoverriddenprototype", ZOL_ARG_CANT, 0);
}

t_zol_err defaults_saveskin(t_object *store, const char *name) noexcept
{
    if (!store || !checked_name(store, name)) return ZOL_ERR_GENERIC;
    int16_t folder = defaults_settingsfolder();
    if (!folder) return ZOL_ERR_GENERIC;
    // The 1 asks for every default, including those at their factory value. If size is 12 by
    // factory and is saved as 12, loading the file later brings a changed 14 back to 12; leaving
    // it out would let the 14 stand.
    t_dictionary *top = defaults_todictionary(store, 1);
    if (!top) return ZOL_ERR_OUT_OF_MEMORY;
    // Stays the answer if building the file name throws, so the caller does not take that for
    // success.
    t_zol_err result = ZOL_ERR_GENERIC;
    try {
        std::string file = std::string(name) + ".zoldefaults";
        result = dictionary_write(top, file.c_str(), folder);
        if (result != ZOL_ERR_NONE)
            object_error(store, "error %d writing %s", static_cast<int>(result), file.c_str());
    } catch (...) {
    }
    object_free(top);
    return result;
}

void defaults_setdefinitionsfolder(int16_t path) noexcept
{
    // Setting 0 returns "dumpclass" to the first folder of the package list.
    definitions_folder_override = path;
}

int16_t defaults_definitionsfolder(void) noexcept
{
    return definitions_folder_override;
}
