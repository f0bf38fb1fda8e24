// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations. Start-up lists the translations (the subfolders of the translations
   folder, each named by its language code), reads the saved choice from translation2.zolpref
   and fills the one table from source text to translated text from the chosen folder's
   tables. From then on the table is active: every lookup interns its text, so answers are
   symbol names that live for the whole run and no text is copied per call. Choosing another
   language only saves the choice (and offers a restart); the table changes at the next
   start. The chosen translation's help, docs, content, tours, extras and interface folders
   take the place of the application's own, and its packages those of the same names.
   Symbols are interned for the whole process, so the table keys on their addresses. Main
   thread. */
#include "app/prefs/translation/translation_internal.h"

#include <cstdarg>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/prefs/appfolders_internal.h"
#include "app/prefs/translation/languages_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/preferences_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/system/sysdialog_internal.h"
#include "app/shell/translationfile_internal.h"
#include "kernel/data/text/safe_format_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t quote_buffer_size = 4096;
constexpr const char *setting_file = "translation2.zolpref";
constexpr t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');

struct Record {
    t_symbol *name;  // the folder's name, a language code
    int16_t path;
    int32_t version; // "version" of its versioninfo.json, 0 without
};

struct Translations {
    bool active = false;  // the table exists: answers are interned
    std::unordered_map<t_symbol *, t_symbol *> table;
    std::vector<Record> records;
    t_symbol *current = nullptr;  // display name of the current choice
    int32_t chosen = -1;          // the record whose tables were read, or -1
    t_dictionary *setting = nullptr;  // as read, kept for writes
    bool starting = false;        // set until the preferences file has been read
    int16_t interfaces = 0;       // the chosen translation's "interfaces" folder, or 0
    std::unordered_set<t_symbol *> interface_files;
    std::vector<int16_t> folders; // the translated folders put on the search path
    int16_t extras = 0;           // the chosen translation's "extras" folder, or 0
};

Translations &state()
{
    static Translations kept;
    return kept;
}

char quote_buffer[quote_buffer_size];

// The part of a name that carries its language code: after the first "(", else all of it.
const char *code_part(const char *name)
{
    const char *open = std::strchr(name, '(');
    return open ? open + 1 : name;
}

bool names_match(t_symbol *a, t_symbol *b)
{
    return a && b && std::strncmp(code_part(a->s_name), code_part(b->s_name), 2) == 0;
}

t_symbol *display_name(const char *code)
{
    const char *native = language_nativename(code);
    if (!native) return gensym(code);
    try {
        return gensym((std::string(native) + " (" + code + ")").c_str());
    } catch (...) {
        return gensym(code);
    }
}

t_symbol *english()
{
    return display_name("en");
}

std::string full_name(int16_t path, const char *name)
{
    char out[ZOL_PATH_MAX] = {};
    if (path_topathname(path, name, out) != 0) return {};
    return out;
}

int16_t translations_folder()
{
    if (int16_t found = appfolders_subfolder(path_getsupportpath(), "translations")) return found;
    return appfolders_subfolder(path_sharedfolder(), "Translations");
}

int32_t read_version(int16_t folder)
{
    if (!path_exists(folder, "versioninfo.json")) return 0;
    t_dictionary *info = nullptr;
    if (dictionary_read("versioninfo.json", folder, &info) != ZOL_ERR_NONE || !info) return 0;
    t_atom_long version = 0;
    if (dictionary_getlong(info, gensym("version"), &version) != ZOL_ERR_NONE) version = 0;
    object_free(info);
    return static_cast<int32_t>(version);
}

void list_records(Translations &t, int16_t folder)
{
    t_folderlist *listing = folder ? path_openfolder(folder) : nullptr;
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER)) {
        if (type != folder_type || name[0] == '.') continue;
        int16_t path = 0;
        if (path_getpath(folder, name, &path) != 0 || !path) continue;
        t.records.push_back(Record{gensym(name), path, read_version(path)});
    }
    path_closefolder(listing);
}

bool read_text(const std::string &fullname, std::string &out)
{
    std::ifstream in(fullname, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    if (in.bad()) return false;
    out = all.str();
    return true;
}

// Every CSV table and every text file of the folder; an unreadable one is skipped.
void read_tables(int16_t folder)
{
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        bool csv = std::strstr(name, ".csv") != nullptr;
        if (type == folder_type || (!csv && type != ZOL_FILETYPE_TEXT)) continue;
        std::string text;
        if (!read_text(full_name(folder, name), text)) continue;
        if (csv) {
            tr_parsecsv(text.c_str());
        } else {
            tr_parsetext(text.c_str());
        }
    }
    path_closefolder(listing);
}

// The saved choice: translation2.zolpref, else the older translation.zolpref of the
// resources folder, then of the preferences folder.
t_dictionary *read_setting()
{
    t_dictionary *d = nullptr;
    if (preferences_readdictionary(setting_file, &d) == ZOL_ERR_NONE && d) return d;
    d = nullptr;
    const char *older = "translation.zolpref";
    int16_t resources = path_getsupportpath();
    if (resources && path_exists(resources, older) &&
        dictionary_read(older, resources, &d) == ZOL_ERR_NONE && d)
        return d;
    d = nullptr;
    if (preferences_readdictionary(older, &d) == ZOL_ERR_NONE && d) return d;
    return nullptr;
}

t_symbol *setting_value(t_dictionary *d)
{
    t_symbol *value = nullptr;
    if (!d || !dictionary_hasentry(d, gensym("current_translation"))) return nullptr;
    if (dictionary_getsym(d, gensym("current_translation"), &value) != ZOL_ERR_NONE)
        return nullptr;
    return value;
}

void forget(Translations &t)
{
    if (t.setting) object_free(t.setting);
    t.setting = nullptr;
    t.table.clear();
    t.records.clear();
    t.current = english();
    t.chosen = -1;
    t.interfaces = 0;
    t.interface_files.clear();
    t.folders.clear();
    t.extras = 0;
    packages_forgettranslationpackages();
}

void clear_guard(int32_t kind, int16_t)
{
    if (kind == 1) state().starting = false;
}

// The names of every file of folder and its subfolders.
void collect_files(int16_t folder, std::unordered_set<t_symbol *> &names, int32_t depth)
{
    t_folderlist *listing = depth < 32 ? path_openfolder(folder) : nullptr;
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER)) {
        if (type != folder_type) {
            names.insert(gensym(name));
        } else if (int16_t sub = appfolders_subfolder(folder, name)) {
            collect_files(sub, names, depth + 1);
        }
    }
    path_closefolder(listing);
}

// The plain subfolders of folder, in listing order.
std::vector<std::string> subfolder_names(int16_t folder)
{
    std::vector<std::string> names;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return names;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER)) {
        if (type == folder_type && name[0] != '.') names.emplace_back(name);
    }
    path_closefolder(listing);
    return names;
}

// Each subfolder of translated replaces the application's subfolder of the same name on the
// search path, and the same again one level down.
void replace_subfolders(Translations &t, int16_t translated, int16_t original, int32_t depth)
{
    if (depth >= 8) return;
    for (const std::string &each : subfolder_names(translated)) {
        int16_t replacement = appfolders_subfolder(translated, each.c_str());
        if (!replacement) continue;
        t.folders.push_back(replacement);
        int16_t replaced = original ? appfolders_subfolder(original, each.c_str()) : 0;
        if (replaced) pathlist_removepath(replaced, 1);
        path_build(pathlist_searchlist(), replacement, 1);
        if (replaced) replace_subfolders(t, replacement, replaced, depth + 1);
    }
}

// Each subfolder of the translated docs replaces the application's docs subfolder of its name,
// with everything below it; one level only.
void replace_docs(Translations &t, int16_t translated, int16_t original)
{
    for (const std::string &each : subfolder_names(translated)) {
        int16_t replacement = appfolders_subfolder(translated, each.c_str());
        if (!replacement) continue;
        int16_t replaced = original ? appfolders_subfolder(original, each.c_str()) : 0;
        if (replaced) pathlist_removepath(replaced, 1);
        path_build(pathlist_searchlist(), replacement, 1);
        t.folders.push_back(replacement);
    }
}

t_zol_err language_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, translation_selected());
    *ac = 1;
    return ZOL_ERR_NONE;
}

// Main thread: a dialog is only shown there, and the relaunch quits from there.
void offer_restart(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    int32_t answer = sysdialog_modal(nullptr, str_tr("Restart Zol?"),
                                     str_tr("Restart Zol to change Zol Translation"),
                                     str_tr("OK"), str_tr("Cancel"), nullptr);
    object_warn(nullptr, "%s", str_tr("Restart Zol to change Zol Translation."));
    if (answer != 1) return;
    if (t_object *app = gensym("zol")->s_thing) object_method(app, gensym("relaunchzol"));
}

// The file's value is never applied: the choice was read at start-up already.
t_zol_err language_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (state().starting || ac < 1 || !av) return ZOL_ERR_NONE;
    translation_set(atom_getsym(av));
    defer(nullptr, as_method(offer_restart), nullptr, 0, nullptr);
    return ZOL_ERR_NONE;
}

int32_t vformat_tr(char *out, size_t size, const char *format, va_list args)
{
    const char *translated = str_tr(format);
    if (translated != format && !safe_format_sameconversions(format, translated))
        translated = format;  // a translation may not choose what is read
    return safe_vformat(out, size, translated, args);
}

}  // namespace

// Start-up runs it once; a later call (tests) reads the translations again without the guard.
void translations_init(void) noexcept
{
    static bool started = false;
    if (!started) {
        prefwatchers_add(clear_guard);
        translation_setguard();
        started = true;
    }
    translation_initfrom(translations_folder());
}

void translation_setguard(void) noexcept
{
    state().starting = true;
}

void translation_initfrom(int16_t folder) noexcept
{
    Translations &t = state();
    try {
        forget(t);
        t.active = true;
        list_records(t, folder);
        t.setting = read_setting();
        t_symbol *wanted = setting_value(t.setting);
        if (!wanted || !wanted->s_name[0] || names_match(wanted, gensym("en"))) return;
        for (size_t i = 0; i < t.records.size(); ++i) {
            if (!names_match(wanted, t.records[i].name)) continue;
            read_tables(t.records[i].path);
            t.current = wanted;
            packages_readtranslationpackages(t.records[i].path);
            t.chosen = static_cast<int32_t>(i);
            return;
        }
    } catch (...) {
        t.table.clear();  // out of memory: the texts stay untranslated
    }
}

void translation_reset(void) noexcept
{
    Translations &t = state();
    forget(t);
    t.active = false;
}

int32_t translation_on(void) noexcept
{
    return state().chosen >= 0 ? 1 : 0;
}

const char *str_tr(const char *text) noexcept
{
    if (!text || !state().active) return text;
    return symbol_tr(gensym(text))->s_name;
}

int32_t strformat_tr(char *out, const char *format, ...) noexcept
{
    if (!out || !format) return -1;
    // No size is known: format in a buffer of our own that grows until the text fits.
    try {
        std::vector<char> buffer(1024);
        for (;;) {
            va_list args;
            va_start(args, format);
            int32_t result = vformat_tr(buffer.data(), buffer.size(), format, args);
            va_end(args);
            size_t length = std::strlen(buffer.data());
            if (length + 1 < buffer.size() || buffer.size() >= (size_t{1} << 24)) {
                std::memcpy(out, buffer.data(), length + 1);
                return result == 0 ? static_cast<int32_t>(length) : -1;
            }
            buffer.resize(buffer.size() * 4);
        }
    } catch (...) {
        out[0] = '\0';
        return -1;
    }
}

int32_t strnformat_tr(char *out, size_t size, const char *format, ...) noexcept
{
    if (!out || size == 0 || !format) return -1;
    va_list args;
    va_start(args, format);
    int32_t result = vformat_tr(out, size, format, args);
    va_end(args);
    return result == 0 ? static_cast<int32_t>(std::strlen(out)) : -1;
}

t_symbol *symbol_tr(t_symbol *text) noexcept
{
    if (!text) return nullptr;
    const Translations &t = state();
    if (t.table.empty()) return text;
    auto found = t.table.find(text);
    return found == t.table.end() ? text : found->second;
}

t_symbol *gensym_tr(const char *text) noexcept
{
    return text ? symbol_tr(gensym(text)) : nullptr;
}

const char *mayquote(const char *text) noexcept
{
    if (!text) return text;
    size_t length = std::strlen(text);
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') return text;
    if (!std::strchr(text, ' ')) return text;
    size_t n = length;
    if (n > quote_buffer_size - 3) {
        n = quote_buffer_size - 3;  // two quotes and the terminator
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memmove(quote_buffer + 1, text, n);  // text may be an earlier answer
    quote_buffer[0] = '"';
    quote_buffer[n + 1] = '"';
    quote_buffer[n + 2] = '\0';
    return quote_buffer;
}

void contentfolders_init(void) noexcept
{
    Translations &t = state();
    if (t.chosen < 0) return;
    int16_t root = t.records[static_cast<size_t>(t.chosen)].path;
    try {
        for (const char *kind : {"help", "content"}) {
            if (int16_t translated = appfolders_subfolder(root, kind))
                replace_subfolders(t, translated, appfolders_find(kind), 0);
        }
        if (int16_t docs = appfolders_subfolder(root, "docs"))
            replace_docs(t, docs, appfolders_find("docs"));
        for (const char *kind : {"tours", "extras"}) {
            int16_t translated = appfolders_subfolder(root, kind);
            if (!translated) continue;
            int16_t original = appfolders_find(kind);
            replace_subfolders(t, translated, original, 0);
            if (original) pathlist_removepath(original, 0);
            path_build(pathlist_searchlist(), translated, 1);
            t.folders.push_back(translated);
            if (std::strcmp(kind, "extras") == 0) t.extras = translated;
        }
        if (int16_t interfaces = appfolders_subfolder(root, "interfaces")) {
            t.interfaces = interfaces;
            t.interface_files.clear();
            collect_files(interfaces, t.interface_files, 0);
        }
    } catch (...) {
    }
}

int16_t translation_getextrasfolder(void) noexcept
{
    return state().extras;
}

int32_t translation_getinterfacepath(const char *name, int16_t *path) noexcept
{
    if (!path) return -1;
    const Translations &t = state();
    if (name && t.interfaces && t.interface_files.count(gensym(name))) {
        *path = t.interfaces;
        return 0;
    }
    int16_t standard = interface_findfolder();
    if (!standard) return -1;
    *path = standard;
    return 0;
}

void translation_definepreference(void) noexcept
{
    preferences_define("translation", "symbol", "Language", nullptr, "Language", 0,
                       as_method(language_get), as_method(language_set), 0);
    t_object *app = zol_receiver();
    if (!app) return;
    t_class *c = object_class(app);
    t_atom on;
    atom_setlong(&on, 1);
    class_attr_addattr_atoms(c, "translation", "basic", gensym("long"), 0, 1, &on);
    t_atom style;
    atom_setsym(&style, gensym("enum"));
    class_attr_addattr_atoms(c, "translation", "style", gensym("symbol"), 0, 1, &style);
    try {
        std::string choices = std::string("\"") + english()->s_name + "\"";
        for (const Record &record : state().records) {
            const char *native = language_nativename(record.name->s_name);
            choices += native ? std::string(" \"") + native + " (" + record.name->s_name + ")\""
                              : std::string(" ") + record.name->s_name;
        }
        class_attr_addattr_parse(c, "translation", "enumvals", gensym("atom"), 0,
                                 choices.c_str());
    } catch (...) {
    }
}

void translation_set(t_symbol *name) noexcept
{
    Translations &t = state();
    t_symbol *selection = nullptr;
    if (!name || !name->s_name[0] || names_match(name, gensym("en"))) {
        selection = english();
    } else {
        for (const Record &record : t.records) {
            if (names_match(name, record.name)) selection = name;
        }
        if (!selection) {
            error("%s: no such translation", name->s_name);
            return;
        }
    }
    t.current = selection;
    if (!t.setting) t.setting = dictionary_new();
    if (!t.setting) return;
    dictionary_appendsym(t.setting, gensym("current_translation"), selection);
    preferences_writedictionary(t.setting, setting_file);
}

t_symbol *translation_selected(void) noexcept
{
    return state().current ? state().current : english();
}

int32_t translation_count(void) noexcept
{
    return static_cast<int32_t>(state().records.size());
}

void translation_add(t_symbol *source, t_symbol *translated) noexcept
{
    if (!source || !translated) return;
    try {
        state().table[source] = translated;
    } catch (...) {
        // Out of memory: the text keeps answering itself.
    }
}
