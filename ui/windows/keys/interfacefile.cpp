// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading and building the interface definition file. Commands come before the menus that show
   them and menus before the menus and bar that hold them, so the file's sections are built in
   one fixed order whatever order they are written in. Entries of the wrong kind are passed
   over without a word; a "commands" or "menus" section that is not a list is reported. At
   start-up a file that is missing, is no regular file, cannot be read or has either section of
   the wrong type is reported once and the program's own definitions are built in its place, so
   the menus and key commands never go with it. Main thread. */
#include "ui/windows/keys/interfacefile_internal.h"

#include <memory>
#include <new>
#include <vector>

#include "app/shell/receiver/style_hooks.h"
#include "platform/file_os.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

constexpr t_fourcc json_type = 0x4A534F4E;  // 'JSON'
constexpr t_fourcc text_type = 0x54455854;  // 'TEXT'

namespace interfacefile_local {
t_dictionary *kept = nullptr;  // the "interface" object of the last file read
}  // namespace interfacefile_local
std::vector<std::unique_ptr<t_jmenubar, void (*)(t_jmenubar *)>> *bars = nullptr;

namespace interfacefile_local {
t_symbol *translated(t_symbol *s)
{
    return s && *s->s_name ? symbol_tr(s) : s;
}
}  // namespace interfacefile_local

int32_t first_character(t_symbol *s)
{
    return s && *s->s_name ? static_cast<unsigned char>(s->s_name[0]) : 0;
}

// Each object of the array under key; nothing when the section is absent or not an array.
template <typename Step>
void each_entry(t_dictionary *interface, const char *key, Step step)
{
    if (!dictionary_entryisatomarray(interface, gensym(key))) return;
    std::vector<t_atom> entries;
    interfacekey_atoms(interface, key, entries);
    for (const t_atom &a : entries)
        if (t_dictionary *entry = interfacekey_dictionary(&a)) step(entry);
}

// The sections without which no menu or key command would be made.
constexpr const char *list_sections[] = {"commands", "menus"};

bool present_but_no_list(t_dictionary *interface, const char *key)
{
    return dictionary_hasentry(interface, gensym(key)) &&
           !dictionary_entryisatomarray(interface, gensym(key));
}

t_dictionary *section_object(t_dictionary *interface, const char *key)
{
    t_object *o = nullptr;
    if (!dictionary_entryisdictionary(interface, gensym(key))) return nullptr;
    if (dictionary_getdictionary(interface, gensym(key), &o) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(o);
}

void make_command(t_dictionary *entry)
{
    t_symbol *message = interfacekey_symbol(entry, "message", nullptr);
    if (!message || !*message->s_name) {
        cpost("jmenu: a command without a message is skipped\n");
        return;
    }
    t_jcommand_fields f = {};
    f.name = message;
    f.label = interfacefile_local::translated(interfacekey_variant_symbol(entry, "label"));
    f.target = interfacekey_symbol(entry, "target", gensym("zol"));
    f.enumtarget = interfacekey_symbol(entry, "enumtarget", nullptr);
    f.enummsg = interfacekey_symbol(entry, "enummsg", nullptr);
    f.invmsg = interfacekey_symbol(entry, "invmsg", nullptr);
    f.invlabel = interfacefile_local::translated(interfacekey_variant_symbol(entry, "invlabel"));
    f.shortcut = interfacekey_variant_symbol(entry, "shortcut");
    f.flags = static_cast<int32_t>(interfacekey_integer(entry, "flags", 0));
    f.icon = interfacekey_symbol(entry, "icon", nullptr);
    f.downicon = interfacekey_symbol(entry, "downicon", nullptr);
    f.caption = interfacefile_local::translated(interfacekey_symbol(entry, "caption", nullptr));
    f.downcaption =
        interfacefile_local::translated(interfacekey_symbol(entry, "downcaption", nullptr));
    f.cluename = interfacekey_symbol(entry, "cluename", nullptr);
    f.mnemonic = first_character(interfacekey_symbol(entry, "navkey", nullptr));
    f.colorname = interfacekey_symbol(entry, "color", nullptr);
    t_jcommand *command = jcommand_new(&f);
    if (!command || !dictionary_entryisatomarray(entry, gensym("attributes"))) return;
    std::vector<t_atom> attributes;
    interfacekey_atoms(entry, "attributes", attributes);
    for (const t_atom &a : attributes) {
        t_dictionary *attribute = interfacekey_dictionary(&a);
        t_symbol *name = attribute ? interfacekey_symbol(attribute, "name", nullptr) : nullptr;
        if (name) jcommand_addattribute(command, name, interfacekey_symbol(attribute, "type", nullptr));
    }
}

void make_menu(t_dictionary *entry)
{
    t_symbol *name = interfacekey_symbol(entry, "id", gensym(""));
    t_jmenu *menu = jmenu_new(
        name, interfacefile_local::translated(interfacekey_variant_symbol(entry, "label")), 0,
        nullptr);
    if (!menu) return;
    jmenu_setenabler(menu, interfacekey_symbol(entry, "enabler", gensym("")));
    jmenu_setflags(menu, static_cast<int32_t>(interfacekey_integer(entry, "flags", 0)));
    jmenu_setmnemonic(menu, first_character(interfacekey_symbol(entry, "navkey", nullptr)));
    menu->icon = interfacekey_symbol(entry, "icon", nullptr);
    menu->downicon = interfacekey_symbol(entry, "downicon", nullptr);
    menu->caption = interfacefile_local::translated(interfacekey_symbol(entry, "caption", nullptr));
    menu->downcaption =
        interfacefile_local::translated(interfacekey_symbol(entry, "downcaption", nullptr));
    std::vector<t_atom> names;
    if (interfacekey_list(entry, "commands", names))
        jmenu_appendnames(menu, static_cast<int32_t>(names.size()), names.data());
    if (t_symbol *chosen = interfacekey_symbol(entry, "defaultcommand", nullptr))
        menu->defaultcommand = chosen;
}

void make_menubar(t_dictionary *entry)
{
    std::vector<t_atom> names;
    interfacekey_list(entry, "menus_runtime", names);
    // "insertid" is read and has no effect.
    (void)interfacekey_symbol(entry, "insertid", nullptr);
    t_jmenubar *bar = jmenubar_new(interfacekey_symbol(entry, "id", gensym("")),
                                   static_cast<int32_t>(names.size()), names.data());
    if (!bar) return;
    if (!bars) bars = new std::vector<std::unique_ptr<t_jmenubar, void (*)(t_jmenubar *)>>;
    bars->emplace_back(bar, jmenubar_free);
}

}  // namespace

void jmenu_init(void) noexcept
{
    static bool done = false;
    if (done) return;
    done = true;
    jmenu_enum_initclasses();
    for (const char *name : {"__jmenu_proxy__", "proxypop", "invoke", "enumerate", "standin",
                             "owner", "zol", "update", "object"})
        gensym(name);
}

void jmenu_interface_build(t_dictionary *interface) noexcept
{
    if (!interface) return;
    for (const char *key : list_sections)
        if (present_but_no_list(interface, key))
            error("interface definitions: \"%s\" is not a list; it is passed over", key);
    sysmenu_holdidrefusals();  // a file of thousands of items is told once, not once each
    try {
        each_entry(interface, "colors", [](t_dictionary *e) { jcolor_fromdictionary(e); });
        if (t_dictionary *style = section_object(interface, "styledefaults"))
            if (t_dictionary *copy = dictionary_clone(style)) style_hooks.style_setdefaults(copy);
        each_entry(interface, "commands", make_command);
        each_entry(interface, "menus", make_menu);
        if (t_dictionary *bar = section_object(interface, "menubar")) make_menubar(bar);
        each_entry(interface, "controls", [](t_dictionary *e) { jcontrol_fromdictionary(e); });
        each_entry(interface, "commandgroups",
                   [](t_dictionary *e) { jcommandgroup_fromdictionary(e); });
        each_entry(interface, "toolbars", [](t_dictionary *e) { toolbar_fromdictionary(e); });
        each_entry(interface, "toolbargroups",
                   [](t_dictionary *e) { toolbargroup_fromdictionary(e); });
    } catch (const std::bad_alloc &) {
        // What was built stays; the shortcut table follows it.
    }
    sysmenu_releaseidrefusals();
    jmenu_buildaccelerators();
}

namespace {

// The "interface" object of root, taken out of it; root is freed. Null when it has none.
t_dictionary *take_interface(t_dictionary *root)
{
    if (!root) return nullptr;
    t_object *found = nullptr;
    t_symbol *key = gensym("interface");
    if (!dictionary_entryisdictionary(root, key) ||
        dictionary_getdictionary(root, key, &found) != ZOL_ERR_NONE || !found) {
        object_free(root);
        return nullptr;
    }
    dictionary_chuckentry(root, key);
    object_free(root);
    return reinterpret_cast<t_dictionary *>(found);
}

// Builds interface and keeps it as the last one read.
void build_and_keep(t_dictionary *interface)
{
    jmenu_interface_build(interface);
    t_dictionary *earlier = interfacefile_local::kept;
    interfacefile_local::kept = interface;
    if (earlier) object_free(earlier);
}

// The file's "interface" object into *out: 0, -1 when the file is missing, else the reader's
// error or -1 for a file without "interface"; 0 with *out null for a file of another type.
t_zol_err read_interface(const char *file, int16_t path, t_dictionary **out)
{
    *out = nullptr;
    t_extfileinfo info = {};
    if (!*file || path_fileinfo(file, path, &info) != 0) return -1;
    if (info.type != json_type && info.type != text_type) return ZOL_ERR_NONE;
    t_dictionary *root = nullptr;
    t_zol_err read = dictionary_read(file, path, &root);
    if (read != ZOL_ERR_NONE) return read;
    *out = take_interface(root);
    return *out ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

// What keeps the named file from serving at start-up, in words; null when nothing does.
const char *load_problem(const char *file, int16_t path, t_dictionary **interface)
{
    *interface = nullptr;
    char fullname[ZOL_PATH_MAX];
    if (!path) return "no interfaces folder was found";
    if (!*file || path_topathname(path, file, fullname) != 0 ||
        os_file_kind(fullname) == OS_FILE_NONE)
        return "the file is missing";
    if (!os_file_isregular(fullname)) return "it is not a regular file";
    if (read_interface(file, path, interface) != ZOL_ERR_NONE || !*interface)
        return "it holds no readable \"interface\" object";
    for (const char *key : list_sections) {
        if (!present_but_no_list(*interface, key)) continue;
        object_free(*interface);
        *interface = nullptr;
        return key == list_sections[0] ? "its \"commands\" is not a list"
                                        : "its \"menus\" is not a list";
    }
    return nullptr;
}

}  // namespace

t_zol_err jmenu_interface_fromfile(const char *name, int16_t path) noexcept
{
    char file[512];
    strncpy_zero(file, name ? name : "", sizeof file);
    t_dictionary *interface = nullptr;
    t_zol_err read = read_interface(file, path, &interface);
    if (read == ZOL_ERR_NONE && interface) build_and_keep(interface);
    return read;
}

t_zol_err jmenu_interface_load(const char *name, int16_t path) noexcept
{
    char file[512];
    strncpy_zero(file, name ? name : "", sizeof file);
    t_dictionary *interface = nullptr;
    const char *problem = load_problem(file, path, &interface);
    if (!problem) {
        build_and_keep(interface);
        return ZOL_ERR_NONE;
    }
    error("%s: %s; the program's own interface definitions are used", file, problem);
    interface = take_interface(dictionary_fromjsontext(jmenu_interface_shippedtext()));
    if (!interface) return ZOL_ERR_GENERIC;
    build_and_keep(interface);
    return ZOL_ERR_NONE;
}

t_dictionary *jmenu_interface_get(void) noexcept
{
    return interfacefile_local::kept;
}
