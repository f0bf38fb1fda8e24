// SPDX-License-Identifier: GPL-3.0-or-later
/* What the category owners share: the search clause, the built-in content exclusion, the
   collection membership index, a clipping's description, the rescan on collection changes, the
   include-built-in-content preferences, the option check box and the filter-tab dictionaries.
   Main thread. */
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "browser/database/collection_internal.h"
#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/searchterm_internal.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_string.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

// The C++ literal holds one backslash, which SQL then takes as the escape character of the LIKE
// before it.
const char *const co_escape = " ESCAPE '\\' ";

// Maps a collection's name to the dictionary of its files. The index owns the dictionaries, so a
// pointer taken from it dies with the next clear or rebuild.
struct CoIndex {
    bool built = false;
    std::map<t_symbol *, t_dictionary *> collections;  // owned dictionaries
    ~CoIndex() { clear(); }
    void clear()
    {
        for (auto &entry : collections) object_free(entry.second);
        collections.clear();
        // An empty index and one not yet built differ by this flag alone.
        built = false;
    }
};

CoIndex &co_index()
{
    static auto *index = new CoIndex;  // for the process
    return *index;
}

// The value is the live setting: the preferences get its address, and categoryowner_factoryflag
// reads it from here.
struct CoPreference {
    const char *name;
    const char *label;
    char value;
};
CoPreference co_preferences[] = {
    {"audiobrowser_factorycontent", "Audio Browser Built-in Content", 1},
    {"imagesbrowser_factorycontent", "Images Browser Built-in Content", 1},
    {"videobrowser_factorycontent", "Video Browser Built-in Content", 1},
};

CoPreference *co_preference(const char *name)
{
    if (!name) return nullptr;
    for (CoPreference &p : co_preferences)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

}  // namespace

// Appends an AND condition, so the statement must already have one to join. Without text or a
// column it adds nothing. Short text gets fewer patterns: "ab" passes just "", "ab" with after_dot
// passes "" and "%.", and "abc" passes "" and "%".
void categoryowner_searchclause(std::string &sql, t_ownervalues &values, const char *column,
                                const char *text, bool after_dot) noexcept
{
    if (!text || !text[0] || !column) return;
    try {
        // Escaping keeps a typed % or _ from acting as a wildcard.
        const std::string escaped = search_escapelike(text);
        // Measured on what was typed, so an escape does not turn a short text into a long one.
        if (std::strlen(text) < 3 && !after_dot) {
            sql += "AND ";
            search_likes(sql, values, column, escaped, co_escape, {""});
            return;
        }
        sql += "AND ( ";
        if (std::strlen(text) < 3)
            search_likes(sql, values, column, escaped, co_escape, {"", "%."});
        else
            search_likes(sql, values, column, escaped, co_escape, {"", "%"});
        sql += ") ";
    } catch (...) {
    }
}

// Starts with AND and ends with a space, so it goes after an existing condition and before further
// clauses.
const char *categoryowner_builtinexclusion(void) noexcept
{
    return "AND (_path NOT LIKE 'Q58:/%' AND _path NOT LIKE './%' AND _path NOT LIKE "
           "'%examples%') ";
}

// Takes the text between two ## marks. In "## Soft pad ##" the start moves past the mark and one
// space to offset 3, and " ##" is found at 11, which gives the 8 bytes "Soft pad". out is emptied
// first, so a false return leaves no old text behind.
bool categoryowner_description(const char *text, std::string &out) noexcept
{
    out.clear();
    if (!text) return false;
    const char *start = std::strstr(text, "##");
    if (!start) return false;
    start += 2;
    if (*start == ' ') ++start;
    const char *end = std::strstr(start, " ##");
    // The closing mark with a space before it is tried first, so that space stays out of the text;
    // this is for a mark written right after the last word.
    if (!end) end = std::strstr(start, "##");
    if (!end) return false;
    try {
        // Longer descriptions are cut at 510 bytes.
        out.assign(start, static_cast<size_t>(end - start) < 510 ? end - start : 510);
    } catch (...) {
        return false;
    }
    return true;
}

// Throws the old index away and reads each user and package collection again. The names array and
// each collection object are freed here; just the file dictionaries are kept.
void categoryowner_buildindex(void) noexcept
{
    CoIndex &index = co_index();
    index.clear();
    t_atomarray *names = nullptr;
    if (collection_getallnames(&names, COLLECTION_USER | COLLECTION_PACKAGES) == 0 && names) {
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(names, &ac, &av);
        for (t_atom_long i = 0; i < ac; ++i) {
            t_symbol *name = atom_getsym(av + i);
            // A name can come as a string object instead of a symbol, for which atom_getsym gives
            // no usable name.
            if ((!name || !name->s_name[0]) && atomisstring(av + i))
                name = gensym(string_getptr(static_cast<t_string *>(atom_getobj(av + i))));
            t_object *found = name ? collection_find(name) : nullptr;
            if (!found) continue;  // a collection that cannot be read is left out
            t_dictionary *files = nullptr;
            // The key is the name the collection gives itself, not the one it was listed under.
            t_symbol *own = collection_getname(found);
            if (own && collection_filedictionary(found, &files) == 0 && files) {
                try {
                    auto &slot = index.collections[own];
                    // Two listed names can lead to one collection name; the later dictionary
                    // replaces the earlier, which is freed here.
                    if (slot) object_free(slot);
                    slot = files;
                } catch (...) {
                    // The map could not take the entry, so the dictionary still has no owner.
                    object_free(files);
                }
            } else if (files) {
                object_free(files);
            }
            object_free(found);
        }
        object_free(names);
    }
    // Set even when no names could be read, so that categoryowner_lookup does not repeat the whole
    // read on each call.
    index.built = true;
}

bool categoryowner_indexbuilt(void) noexcept
{
    return co_index().built;
}

void categoryowner_dropindex(void) noexcept
{
    co_index().clear();
}

// Reads the index as it stands and does not build it: before the first build the answer is false.
// An entry with the value 0 does not count as a member.
bool categoryowner_ismember(t_symbol *file, t_symbol *collection) noexcept
{
    if (!file || !collection) return false;
    auto found = co_index().collections.find(collection);
    if (found == co_index().collections.end()) return false;
    t_atom_long member = 0;
    return dictionary_getlong(found->second, file, &member) == 0 && member != 0;
}

// Adds to the list and keeps what is in it, skipping names already there. The map is ordered by
// symbol address, so the order says nothing about the names; use categoryowner_sortbytes for a
// steady one. Unlike categoryowner_ismember, an entry counts here whatever its value.
void categoryowner_collectionsof(t_symbol *file, std::vector<t_symbol *> &list) noexcept
{
    if (!file) return;
    try {
        for (auto &entry : co_index().collections) {
            if (!dictionary_hasentry(entry.second, file)) continue;
            bool listed = false;
            for (t_symbol *s : list) listed = listed || s == entry.first;
            if (!listed) list.push_back(entry.first);
        }
    } catch (...) {
    }
}

// Returns true when the notification came from the collection manager and the index was rebuilt,
// so the caller can tell it from other senders. The message itself does not matter, but data must
// be the collection's name as a symbol.
bool collections_categoryowner_notify(t_object *, t_symbol *, t_symbol *msg, void *sender,
                                      void *data) noexcept
{
    if (!sender || !data || !object_classname_compare(sender, gensym("collectionmanager")))
        return false;
    t_symbol *name = static_cast<t_symbol *>(data);
    cpost("collections_categoryowner_notify: collection %s: %s\n",
          name && name->s_name ? name->s_name : "", msg ? msg->s_name : "");
    categoryowner_dropindex();
    categoryowner_buildindex();
    return true;
}

// Until categoryowner_closed has run, a change is just noted, and that call deals with it; several
// changes in that time become one reset. Afterwards a change acts at once: reset is called if a
// scan was done, and the scan then counts as not done.
void categoryowner_collectionchanged(t_categoryowner_scan *scan, void (*reset)(void *),
                                     void *owner) noexcept
{
    if (!scan) return;
    if (!scan->closed) {
        scan->pending = 1;
        return;
    }
    if (scan->done && reset) reset(owner);
    scan->done = 0;
}

void categoryowner_closed(t_categoryowner_scan *scan, void (*reset)(void *), void *owner) noexcept
{
    if (!scan) return;
    scan->closed = 1;
    if (!scan->pending) return;
    // Cleared before reset is called, so a change is dealt with once.
    scan->pending = 0;
    if (scan->done && reset) reset(owner);
    scan->done = 0;
}

// The preferences are handed the address of each value, so the table has to stay in place for the
// process.
void categoryowner_definefactoryprefs(void) noexcept
{
    for (CoPreference &p : co_preferences)
        preferences_defineoption(p.name, p.label, "interface", &p.value, nullptr,
                                 ZOL_PREFS_INVISIBLE);
}

// An unknown name gives 1, which is also the starting value of the options in the table.
char categoryowner_factoryflag(const char *preference) noexcept
{
    CoPreference *p = co_preference(preference);
    return p ? p->value : 1;
}

// Any non-zero value is stored as 1; an unknown name changes nothing.
void categoryowner_setfactoryflag(const char *preference, char value) noexcept
{
    CoPreference *p = co_preference(preference);
    if (!p) return;
    p->value = value ? 1 : 0;
    preferences_setchar(p->name, p->value);  // saved with the preferences
}

// The first call with a patcher and a rect makes the box and its label; later calls keep both
// where they are and update just the client and the value. box_at and label_at are offsets from
// rect: with rect x 100 and box_at x 8 the box sits at 108.
void categoryowner_optionlayout(t_categoryowner_option *option, t_object *owner,
                                t_object *client, t_object *patcher, const t_rect *rect,
                                const t_rect &box_at, const t_rect &label_at, const char *label,
                                char value) noexcept
{
    if (!option) return;
    option->client = client;
    bool made = false;
    if (!option->box && patcher && rect) {
        option->box = newobject_strformat(
            patcher,
            "@zolclass choicegroup @itemtype 1 @size 1 @patching_rect %.2f %.2f %.2f %.2f "
            "@bgcolor 0 0 0 0",
            rect->x + box_at.x, rect->y + box_at.y, box_at.width, box_at.height);
        if (option->box) {
            made = true;
            jcolor_linkcolor(option->box, gensym("toolbar_enabled_off"), gensym("activecolor"));
            char quoted[2048];
            // The label goes into an attribute string that is split at spaces, so the translated
            // text is quoted to stay one value.
            snprintf_zero(quoted, sizeof quoted, "%s", quotestring(str_tr(label)));
            option->label = newobject_strformat(
                patcher,
                "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @fontsize 11 @fontname %s "
                "@text %s",
                rect->x + label_at.x, rect->y + label_at.y, label_at.width, label_at.height,
                "\"Lato Regular\"", quoted);
            if (option->label)
                jcolor_linkcolor(option->label, gensym("toolbar_enabled_off"),
                                 gensym("textcolor"));
        }
    }
    if (option->box) {
        t_atom a;
        atom_setlong(&a, value);
        object_method_typed(option->box, gensym("set"), 1, &a, nullptr);
        // Attached after the first "set", so the owner does not hear of its own starting value as
        // a change by the user. Later calls find the box already attached.
        if (made) object_attach_byptr(owner, option->box);
    }
}

// Returns true when the message says this option's own box was modified and its value could be
// read; value then gets 0 or 1. In other cases value is left alone.
bool categoryowner_optionvalue(t_categoryowner_option *option, t_symbol *msg, void *sender,
                               char *value) noexcept
{
    if (!option || !option->box || sender != option->box || msg != gensym("modified"))
        return false;
    t_atom a;
    t_atom *av = &a;
    // Goes in as the room at av, one atom on the stack.
    int32_t ac = 1;
    if (atom_setobjval(&ac, &av, option->box) != 0 || ac < 1) return false;
    if (atom_gettype(av) != atomtype_long && atom_gettype(av) != atomtype_float) return false;
    if (value) *value = atom_getlong(av) != 0;
    return true;
}

void categoryowner_optionfree(t_categoryowner_option *option, t_object *owner) noexcept
{
    if (!option) return;
    // The client's patcher may have gone first, taking its boxes with it.
    if (option->box && !object_isnogood(option->box)) {
        // Detached first, so the owner gets no notification from a box that is being freed.
        object_detach_byptr(owner, option->box);
        object_free(option->box);
    }
    if (option->label && !object_isnogood(option->label)) object_free(option->label);
    // With both null, categoryowner_optionlayout can make a new pair and categoryowner_optionvalue
    // matches no sender.
    option->box = option->label = nullptr;
}

t_dictionary *categoryowner_tab(t_symbol *label) noexcept
{
    t_dictionary *d = dictionary_new();
    if (d) dictionary_appendsym(d, gensym("label"), label ? label : gensym(""));
    return d;
}

// Takes the tabs over: they end up inside the returned dictionary, or are freed when it cannot be
// made. The caller must not free them in either case.
t_dictionary *categoryowner_tabs(const std::vector<t_dictionary *> &tabs) noexcept
{
    t_dictionary *d = dictionary_new();
    if (!d) {
        for (t_dictionary *t : tabs) object_free(t);
        return nullptr;
    }
    std::vector<t_atom> atoms(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) atom_setobj(&atoms[i], tabs[i]);
    dictionary_appendatoms(d, gensym("tabs"), static_cast<int32_t>(atoms.size()), atoms.data());
    // The first tab is the one chosen at the start.
    dictionary_appendlong(d, gensym("defaultvalue"), 0);
    return d;
}

// Each offset is in bytes from the start of the object. A null class or field list adds nothing,
// so the result of a failed class_new can be passed in.
void categoryowner_addattributes(t_class *c, const t_categoryowner_attribute *fields,
                                 size_t count) noexcept
{
    for (size_t i = 0; c && fields && i < count; ++i)
        class_addattr(c, attr_offset_new(fields[i].name, gensym(fields[i].type), 0, nullptr,
                                         nullptr, static_cast<int32_t>(fields[i].offset)));
}

// The text points into answers.details, so it holds until that string changes or answers goes
// away.
void categoryowner_namedetails(categoryowner_answers &answers, t_dictionary *result,
                               const char **text, char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        answers.details = std::string("<b>") +
                          categoryowner_resultsymbol(result, "filename")->s_name + "</b><br />";
        if (text) *text = answers.details.c_str();
    } catch (...) {
    }
}

// Just the label and description are shown in the user's language; the other symbols go in
// untranslated, so code can compare them.
void categoryowner_headerinit(t_categoryowner_header *head, t_atom_long detailsheight,
                              const char *label, const char *description,
                              const char *omnistring, const char *prefix, const char *kind,
                              char multiselect) noexcept
{
    head->rowheight = 20;
    head->detailsheight = detailsheight;
    head->label = gensym_tr(label);
    head->description = gensym_tr(description);
    head->omnistring = gensym(omnistring);
    head->prefix = gensym(prefix);
    head->kind = gensym(kind);
    head->multiselect = multiselect;
}

// offset is where the header sits in the owner's struct: a header at 64 with a field 8 bytes in
// gives 72. multiselect is added on its own, after the owner's fields, so the attributes keep that
// order.
void categoryowner_addheaderattributes(t_class *c, long offset,
                                       const t_categoryowner_attribute *fields,
                                       size_t count) noexcept
{
    const t_categoryowner_attribute head[] = {
        {"rowheight", "long", offset + long(offsetof(t_categoryowner_header, rowheight))},
        {"detailsheight", "long", offset + long(offsetof(t_categoryowner_header, detailsheight))},
        {"label", "symbol", offset + long(offsetof(t_categoryowner_header, label))},
        {"description", "symbol", offset + long(offsetof(t_categoryowner_header, description))},
        {"omnistring", "symbol", offset + long(offsetof(t_categoryowner_header, omnistring))},
        {"prefix", "symbol", offset + long(offsetof(t_categoryowner_header, prefix))},
        {"kind", "symbol", offset + long(offsetof(t_categoryowner_header, kind))},
    };
    const t_categoryowner_attribute multiselect = {
        "multiselect", "char", offset + long(offsetof(t_categoryowner_header, multiselect))};
    categoryowner_addattributes(c, head, sizeof head / sizeof head[0]);
    categoryowner_addattributes(c, fields, count);
    categoryowner_addattributes(c, &multiselect, 1);
}

// The factory is added after the class is registered, so categoryowner_lookup finds no maker for a
// class that failed to register.
bool categoryowner_register(t_class *c, const char *key, t_categoryowner_maker maker) noexcept
{
    if (!c || class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return false;
    categoryowner_addfactory(gensym(key), maker);
    return true;
}

// The limit counts names, not the "All" tab: 130 names with a limit of 100 give 101 tabs and a
// warning about the other 30. With text_labels the label is stored as a string rather than a
// symbol.
t_dictionary *categoryowner_categorytabs(const std::vector<t_symbol *> &names, size_t limit,
                                         bool without_all, t_object *owner,
                                         bool text_labels) noexcept
{
    try {
        std::vector<t_dictionary *> tabs;
        if (!without_all) tabs.push_back(categoryowner_tab(gensym_tr("All")));
        for (size_t i = 0; i < names.size() && i < limit; ++i) {
            if (!text_labels) {
                tabs.push_back(categoryowner_tab(names[i]));
                continue;
            }
            t_dictionary *tab = dictionary_new();
            if (tab) dictionary_appendstring(tab, gensym("label"), names[i] ? names[i]->s_name : "");
            tabs.push_back(tab);
        }
        if (names.size() > limit && owner) {
            // Kept for the process and by class name, so a second owner of the same class does not
            // warn again.
            static std::vector<t_symbol *> warned;  // owner classes told once
            t_symbol *name = object_classname(owner);
            if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
                warned.push_back(name);
                object_warn(owner, "%zu categories beyond the first %zu are not shown",
                            names.size() - limit, limit);
            }
        }
        // Tabs that could not be made are taken out, because categoryowner_tabs stores each
        // pointer as an object.
        std::erase(tabs, nullptr);
        return categoryowner_tabs(tabs);
    } catch (...) {
        return nullptr;
    }
}

// Turns a tab number back into its category, counting "All" as tab 0: tab 3 gives names[2]. Tab 0
// and numbers past the names give a dictionary without a category, which
// categoryowner_extracategory reads as null.
t_dictionary *categoryowner_categoryextra(const std::vector<t_symbol *> &names,
                                          t_atom_long tab) noexcept
{
    t_dictionary *d = dictionary_new();
    if (d && tab > 0 && static_cast<size_t>(tab) <= names.size())
        dictionary_appendsym(d, gensym("category"), names[static_cast<size_t>(tab - 1)]);
    return d;
}

// Null means that no category was chosen. A value that is not a symbol and an empty name count the
// same.
t_symbol *categoryowner_extracategory(t_dictionary *extra) noexcept
{
    t_atom a;
    if (!extra || dictionary_getatom(extra, gensym("category"), &a) != 0 ||
        atom_gettype(&a) != atomtype_sym)
        return nullptr;
    t_symbol *s = atom_getsym(&a);
    return s && s->s_name[0] ? s : nullptr;
}

// Plain byte order, so capitals come before small letters: "Zebra" goes ahead of "apple". The list
// must hold no null symbols.
void categoryowner_sortbytes(std::vector<t_symbol *> &names) noexcept
{
    std::sort(names.begin(), names.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
}

// A missing, empty or non-symbol setting falls back to the photogrid view.
t_symbol *categoryowner_viewchoice(const char *key) noexcept
{
    t_symbol *s = nullptr;
    t_atom a;
    if (t_dictionary *prefs = simpleprefs_dictionary())
        if (dictionary_getatom(prefs, gensym(key), &a) == 0 && atom_gettype(&a) == atomtype_sym)
            s = atom_getsym(&a);
    return s && s->s_name[0] ? s : gensym("photogrid");
}

void categoryowner_saveviewchoice(const char *key, t_symbol *choice) noexcept
{
    if (t_dictionary *prefs = simpleprefs_dictionary())
        if (choice) dictionary_appendsym(prefs, gensym(key), choice);
}

// Once attached, the owner receives the manager's notifications, which it can hand to
// collections_categoryowner_notify. If no manager exists yet, nothing is attached and no later try
// is made here.
void categoryowner_attachcollections(t_object *owner) noexcept
{
    if (t_object *manager = gensym("##collectionmanager##")->s_thing)
        object_attach_byptr(owner, manager);
}

// The text belongs to the dictionary and must not be freed or kept beyond it.
const char *categoryowner_metatext(t_dictionary *d, const char *key) noexcept
{
    const char *text = nullptr;
    t_atom a;
    if (!d || dictionary_getatom(d, gensym(key), &a) != 0) return nullptr;
    // Numbers and other kinds are turned away here, so the answer is either real text or null.
    if (atom_gettype(&a) != atomtype_sym && !atomisstring(&a)) return nullptr;
    return dictionary_getstring(d, gensym(key), &text) == 0 ? text : nullptr;
}

// Borrowed from the result, which holds the copy that bm_result made; do not free it.
t_dictionary *categoryowner_metadata(t_dictionary *result) noexcept
{
    t_object *metadata = nullptr;
    if (!result || dictionary_getdictionary(result, gensym("metadata"), &metadata) != 0)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(metadata);
}

// Gives the empty symbol when the key is missing or not a symbol, so callers read s_name without a
// null test.
t_symbol *categoryowner_resultsymbol(t_dictionary *result, const char *key) noexcept
{
    t_atom a;
    if (!result || dictionary_getatom(result, gensym(key), &a) != 0 ||
        atom_gettype(&a) != atomtype_sym)
        return gensym("");
    return atom_getsym(&a);
}

// Follows the length rule of categoryowner_searchclause for names held in memory: "ab" matches
// "abacus" but not "cab", while "bac" is also found inside "abacus". Case counts. Empty text
// matches everything, even a null name.
bool categoryowner_namematches(const char *name, const char *text) noexcept
{
    if (!text || !text[0]) return true;
    if (!name) return false;
    const size_t n = std::strlen(text);
    return std::strncmp(name, text, n) == 0 || (n > 2 && std::strstr(name, text));
}

// Cuts at the last dot: "kick.loud.wav" gives "kick.loud" and ".wav" gives an empty name. A folder
// in front is kept. It may throw, as the string can allocate.
std::string categoryowner_basename(const char *filename)
{
    std::string name = filename ? filename : "";
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Builds the name in bold, then the size and the path where the metadata has them. With no
// metadata at all the name stands alone, since categoryowner_metatext accepts null.
void categoryowner_imagedetails(std::string &out, t_dictionary *result)
{
    out = "<b>";
    out += categoryowner_resultsymbol(result, "filename")->s_name;
    out += "</b> ";
    t_dictionary *metadata = categoryowner_metadata(result);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Width and height are both needed; 640 and 480 add "(640 x 480)".
    if (metadata && dictionary_getatoms(metadata, gensym("dimensions"), &ac, &av) == 0 &&
        ac >= 2 && av) {
        char size[64];
        snprintf_zero(size, sizeof size, "(%lld x %lld)",
                      static_cast<long long>(atom_getlong(av)),
                      static_cast<long long>(atom_getlong(av + 1)));
        out += size;
    }
    if (const char *path = categoryowner_metatext(metadata, "path")) {
        out += "<br />";
        out += path;
    }
}

// Makes plain text fit for the marked-up details: "a<b" becomes "a&#0060;b". Going byte by byte
// does not harm UTF-8, whose longer sequences contain none of these three characters.
std::string categoryowner_markup(const char *text)
{
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p == '&') out += "&#0038;";
        else if (*p == '<') out += "&#0060;";
        else if (*p == '>') out += "&#0062;";
        else out += *p;
    }
    return out;
}

// For owners without a preview: the component is set to null so the caller does not read an old
// pointer.
void *categoryowner_nopreview(t_object *, t_object *, void **component) noexcept
{
    if (component) *component = nullptr;
    return nullptr;
}

// For owners without a base scan. It leaves sql as bm_basequery set it, null, so the scan ends
// before its first statement.
void *categoryowner_nobasequery(t_object *, t_atom_long, const char **, t_ownervalues *) noexcept
{
    return nullptr;
}

void *categoryowner_nobaseresult(t_object *, t_atom_long, void *, void *, char **) noexcept
{
    return nullptr;
}

// Frees the dictionary of the previous row and starts an empty one. The owner keeps the slot, and
// bm_result clones what it is given, so results already built are not touched. The slot is null
// when no dictionary could be made.
t_dictionary *categoryowner_freshmetadata(t_dictionary *&slot) noexcept
{
    if (slot) object_free(slot);
    slot = dictionary_new();
    return slot;
}

// Returns false when the message is not about this option, so an owner can try its next one. The
// flag and the preference are stored before the client is told, because the query it then sends
// may read them.
bool categoryowner_optionchanged(t_categoryowner_option *option, t_symbol *msg, void *sender,
                                 const char *preference, char *flag, bool tabs) noexcept
{
    char value = 0;
    if (!categoryowner_optionvalue(option, msg, sender, &value)) return false;
    if (flag) *flag = value;
    categoryowner_setfactoryflag(preference, value);
    if (option->client) {
        // The tabs are refreshed before the query goes out, so the query is sent with the new tabs
        // in place.
        if (tabs) object_method(option->client, gensym("updatefiltertabs"));
        object_method(option->client, gensym("sendquery"));
    }
    return true;
}
