// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet library as a drop target's helper. A snippet file is a patcher document whose
   "snippetinfo" may name a type; the type says which kind of patcher the snippet is made for,
   so a code-generation snippet is never offered to an ordinary patcher and the reverse. Main
   thread. */
#include "browser/search/snippetlibrary_internal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "browser/search/searchterm_internal.h"
#include "kernel/files/paths/specialfolders.h"

#include "app/shell/receiver/contentfolders.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"
#include "zol_database.h"
#include "zol_dictionary.h"
#include "zol_jdrag.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {

// The folder and file name of the snippet a drag item names; false when it cannot be found.
bool find_snippet(const char *name, int16_t *folder, char *file)
{
    // The file buffer must hold ZOL_PATH_MAX characters. A path is split into folder and file
    // directly; a bare name is searched for, limited to the one snippet file type.
    if (!name || !name[0]) return false;
    if (jdrag_pathlike(name)) return path_frompathname(name, folder, file) == 0 && file[0];
    std::snprintf(file, ZOL_PATH_MAX, "%s", name);
    const t_fourcc snippet_type = 0x6d536e70;  // 'mSnp'
    t_fourcc type = 0;
    return locatefile_extended(file, folder, &type, &snippet_type, 1) == 0;
}

// Whether a snippet of type T (empty when it has none) may go into a patcher of name_space:
// each Qub patcher takes its own type alone, any other patcher every type but the Qub ones.
bool snippet_typefits(t_symbol *name_space, const char *type)
{
    // Symbols are unique per text, so comparing pointers is enough. An empty type or "wexo" fits a
    // "box" patcher but neither Qub one; "qubaudio" fits "dsp.qub" alone. The prefix test also
    // keeps "qubpatcher" out of ordinary patchers.
    if (name_space == gensym("dsp.qub")) return std::strcmp(type, "qubaudio") == 0;
    if (name_space == gensym("vyx.qub")) return std::strcmp(type, "qubvyxel") == 0;
    return std::strncmp(type, "qub", 3) != 0;
}

// The "type" text of the snippet file's "patcher" -> "snippetinfo"; false when unreadable.
bool snippet_filetype(const char *file, int16_t folder, std::string *type)
{
    t_dictionary *doc = nullptr;
    if (dictionary_read(file, folder, &doc) != 0 || !doc) return false;
    t_dictionary *patcher = nullptr;
    t_dictionary *info = nullptr;
    t_symbol *value = nullptr;
    // A missing entry at any level just leaves type as the caller passed it, empty in both
    // callers, and the function still returns true: a snippet without a type is valid. False means
    // the document itself could not be read.
    if (dictionary_getdictionary(doc, gensym("patcher"), reinterpret_cast<t_object **>(&patcher)) ==
            0 &&
        patcher &&
        dictionary_getdictionary(patcher, gensym("snippetinfo"),
                                 reinterpret_cast<t_object **>(&info)) == 0 &&
        info && dictionary_getsym(info, gensym("type"), &value) == 0 && value)
        *type = value->s_name;
    // Frees the whole document; patcher and info are parts of it and are not freed separately.
    object_free(doc);
    return true;
}

// Pastes file into the view's patcher at the drop point moved by (dx, dy).
void snippet_paste(t_object *drag, t_object *view, const char *file, double dx, double dy)
{
    auto *patcher = static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")));
    auto *controller =
        patcher ? static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")))
                : nullptr;
    // Without a patcher or its controller nothing is pasted, and the caller is not told.
    if (!controller) return;
    double x = 0, y = 0;
    jdrag_getlocation(drag, view, &x, &y);
    jpatchercontroller_pastefileat(controller, file, x + dx, y + dy);
}

// The fit check's one remembered answer: the patcher (and its namespace, so a freed
// patcher's address reused by another kind of patcher is not answered for), the name.
struct SnippetFitCheck {
    t_object *patcher = nullptr;
    t_symbol *name_space = nullptr;
    // Names are cut to 511 characters before they are stored or compared, so both sides of the
    // comparison are cut alike.
    char name[512] = {};
    int32_t answer = 0;
} snippet_fitcheck;

// The drag check's one remembered answer: the patcher and address text it was for.
struct SnippetUrlCheck {
    t_object *patcher = nullptr;
    std::string url;
    int32_t answer = 0;
} snippet_urlcheck;

}  // namespace

// Returns 1 when the first dragged item names a snippet that fits the patcher, else 0. The name
// comes from the item's own "getname" method, and the last answer is reused so that repeated
// questions about one item do not read its file again.
int32_t snippet_fitspatcher(t_object *patcher, t_object *drag) noexcept
{
    static t_symbol *const getname = gensym("getname");
    t_object *item = drag ? jdrag_getobject(drag, 0) : nullptr;
    t_symbol *asked = nullptr;
    if (item && zgetfn(item, getname)) object_method(item, getname, &asked);
    if (!patcher || !asked || !asked->s_name[0]) {
        // Forgetting the answer here means the next usable item is looked up afresh.
        snippet_fitcheck = SnippetFitCheck{};
        return 0;
    }
    char name[sizeof snippet_fitcheck.name] = {};
    std::snprintf(name, sizeof name, "%s", asked->s_name);
    t_symbol *name_space = object_attr_getsym(patcher, gensym("classnamespace"));
    // A null namespace is replaced so that the key compared and stored below is a real symbol.
    if (!name_space) name_space = gensym("");
    if (snippet_fitcheck.patcher == patcher && snippet_fitcheck.name_space == name_space &&
        std::strcmp(snippet_fitcheck.name, name) == 0)
        return snippet_fitcheck.answer;
    int16_t folder = 0;
    char file[ZOL_PATH_MAX] = {};
    std::string type;
    try {
        if (!find_snippet(name, &folder, file) || !snippet_filetype(file, folder, &type)) {
            // A snippet that cannot be found or read is not remembered, so the next call tries
            // again.
            snippet_fitcheck = SnippetFitCheck{};
            return 0;
        }
    } catch (...) {
        snippet_fitcheck = SnippetFitCheck{};
        return 0;
    }
    // The key is written only once the file has been read; an answer of 0 for a type that does not
    // fit is remembered like a 1.
    snippet_fitcheck.patcher = patcher;
    snippet_fitcheck.name_space = name_space;
    std::snprintf(snippet_fitcheck.name, sizeof snippet_fitcheck.name, "%s", name);
    snippet_fitcheck.answer = snippet_typefits(name_space, type.c_str()) ? 1 : 0;
    return snippet_fitcheck.answer;
}

void snippetlibrary_insert(t_object *drag, t_object *view, const char *text) noexcept
{
    if (!view || !text || !text[0]) return;
    snippet_paste(drag, view, text, 0, 0);
}

// The counterpart of snippet_fitspatcher for items whose text starts with "snippet:". Here a
// snippet that cannot be found is remembered as 0 too, so the same text is not searched for again
// until another patcher or text is asked about.
int32_t snippetlibrary_acceptsurl(t_object *patcher, t_object *drag, t_atom_long index) noexcept
{
    const char *url = jdrag_getitemstring(drag, index, 0, 0);
    if (!patcher || !url || std::strncmp(url, "snippet:", 8) != 0) {
        snippet_urlcheck = SnippetUrlCheck{};
        return 0;
    }
    try {
        if (snippet_urlcheck.patcher == patcher && snippet_urlcheck.url == url)
            return snippet_urlcheck.answer;
        char name[ZOL_PATH_MAX] = {};
        int32_t answer = 0;
        // Takes what follows the prefix up to a tab or newline, spaces included: "snippet:/a/My
        // Bass" gives "/a/My Bass". The width 2047 leaves one place for the terminator, so it must
        // stay below ZOL_PATH_MAX.
        if (std::sscanf(url, "snippet:%2047[^\t\n]", name) == 1 && name[0]) {
            t_symbol *name_space = object_attr_getsym(patcher, gensym("classnamespace"));
            int16_t folder = 0;
            char file[ZOL_PATH_MAX] = {};
            std::string type;
            answer = find_snippet(name, &folder, file) && snippet_filetype(file, folder, &type) &&
                     snippet_typefits(name_space, type.c_str());
        }
        snippet_urlcheck = SnippetUrlCheck{patcher, url, answer};
        return answer;
    } catch (...) {
        snippet_urlcheck = SnippetUrlCheck{};
        return 0;
    }
}

void snippetlibrary_url(t_object *patcher, t_object *drag, t_atom_long index,
                        t_object *view) noexcept
{
    // The check is asked again before inserting, so a snippet of the wrong type is not pasted even
    // if the caller skipped it; straight after an accepted drag the remembered answer serves.
    if (!snippetlibrary_acceptsurl(patcher, drag, index)) return;
    const char *url = jdrag_getitemstring(drag, index, 0, 0);
    char name[ZOL_PATH_MAX] = {};
    if (url && std::sscanf(url, "snippet:%2047[^\t\n]", name) == 1 && name[0])
        jpatcher_insertsnippet(patcher, drag, view, name);
}

void jpatcher_insertsnippet(t_object *patcher, t_object *drag, t_object *view,
                            const char *name) noexcept
{
    // A bare name could be any file of that name along the search path: only paths are taken.
    if (!patcher || !view || !name || !jdrag_pathlike(name)) return;
    char conformed[ZOL_PATH_MAX] = {};
    if (path_nameconform(name, conformed, 0, 1) != 0 || !conformed[0]) return;
    // The paste lands 10 up and to the left of the drop point: a drop at (200, 150) pastes at
    // (190, 140). snippetlibrary_insert uses the point itself.
    snippet_paste(drag, view, conformed, -10, -10);
}

// Looks a snippet up in the database by "id" or, failing that, by "name". Returns 0 with file name
// and folder set, or -1 with both left cleared when they were given. The filename buffer must hold
// at least 512 characters.
int32_t snippet_findfile(t_dictionary *query, char *filename, int16_t *path) noexcept
{
    if (filename) filename[0] = '\0';
    if (path) *path = 0;
    if (!query || !filename || !path) return -1;
    try {
        std::string sql =
            "SELECT _filename, _path FROM _things WHERE _kind IS 'snippetfile' AND _status IS ''";
        std::vector<std::string> values;
        t_atom_long id = 0;
        const char *name = nullptr;
        // An id of 0 counts as not given, and the name is used instead. The id is a number and can
        // go straight into the SQL, while a name is bound to the placeholder so that quotes in it
        // cannot break the statement.
        if (dictionary_getlong(query, gensym("id"), &id) == 0 && id != 0) {
            sql += " AND _id IS " + std::to_string(id);
        } else if (dictionary_getstring(query, gensym("name"), &name) == 0 && name) {
            sql += " AND _name IS ?";
            values.push_back(name);
        } else {
            t_symbol *s = nullptr;
            // The name may be stored as a symbol instead of a string; with neither, there is
            // nothing to search for.
            if (dictionary_getsym(query, gensym("name"), &s) != 0 || !s) return -1;
            sql += " AND _name IS ?";
            values.push_back(s->s_name);
        }
        t_object *result = nullptr;
        if (search_run(sql, values, &result) != 0) return -1;
        int32_t answer = -1;
        if (db_result_numrecords(result) > 0) {
            const char *file = db_result_string(result, 0, 0);
            const char *folder = db_result_string(result, 0, 1);
            char full[ZOL_PATH_MAX] = {};
            int16_t id_of = 0;
            // Only the first record is used. Its folder text must turn into a nonzero path id, or
            // the snippet counts as not found even though the database lists it.
            if (file && folder && path_nameconform(folder, full, 0, 1) == 0 && full[0] &&
                path_frompathname(full, &id_of, nullptr) == 0 && id_of) {
                std::snprintf(filename, 512, "%s", file);
                *path = id_of;
                answer = 0;
            }
        }
        // The file and folder texts belong to the result, so it is freed only after they have been
        // copied or converted.
        object_free(result);
        return answer;
    } catch (...) {
        return -1;
    }
}

int32_t snippet_hasexample(const char *object_name) noexcept
{
    if (!object_name || !object_name[0]) return 0;
    t_dictionary *query = dictionary_new();
    if (!query) return 0;
    // The example is found by naming convention alone: "cycle~" has one if a snippet called
    // "cycle~ Example" is listed and its folder resolves.
    const std::string name = std::string(object_name) + " Example";
    dictionary_appendstring(query, gensym("name"), name.c_str());
    char file[ZOL_PATH_MAX] = {};
    int16_t folder = 0;
    const int32_t found = snippet_findfile(query, file, &folder) == 0 && folder;
    object_free(query);
    return found;
}

int32_t snippet_isreadonlypath(int16_t path) noexcept
{
    const int16_t user = path_userzolfolder();
    char mine[ZOL_PATH_MAX] = {};
    char full[ZOL_PATH_MAX] = {};
    // If either path cannot be worked out, the answer is read-only.
    if (!user || path_topathname(user, "snippets", mine) != 0 ||
        path_topathname(path, "", full) != 0)
        return 1;
    const size_t n = std::strlen(mine);
    // The character after the prefix must end the path or start a subfolder: with "/u/snippets" as
    // the user's folder, "/u/snippets/bass" is inside but "/u/snippets2" is not.
    const bool inside = std::strncmp(full, mine, n) == 0 && (full[n] == '\0' || full[n] == '/');
    return inside ? 0 : 1;
}

t_atom_long snippet_idforpath(int16_t) noexcept
{
    return 0;
}

void snippet_browse(const char *filename) noexcept
{
    // Nothing is opened while no object is bound to this symbol.
    if (!filename || !gensym("##tarvelle_file##")->s_thing) return;
    const std::string route = std::string("#browse/false/kind/snippet/") + filename;
    t_atom av[2];
    atom_setsym(&av[0], gensym(route.c_str()));
    atom_setsym(&av[1], gensym("file"));
    object_new_typed(gensym("nobox"), gensym("unibrowser"), 2, av);
}

void snippet_showinbrowser(t_atom_long id) noexcept
{
    t_object *result = nullptr;
    if (search_run("SELECT _filename FROM _things WHERE _id = " + std::to_string(id), {},
                   &result) != 0)
        return;
    // The name points into the result, so the browser is opened before the result is freed. An id
    // without a record opens nothing.
    if (db_result_numrecords(result) > 0)
        if (const char *file = db_result_string(result, 0, 0)) snippet_browse(file);
    object_free(result);
}

void snippetlibrary_installdraghooks(void) noexcept
{
    t_jdrag_snippethooks hooks{};
    // The hooks work in pairs: accepts and insert serve items that give a name, acceptsurl and url
    // serve "snippet:" text. Each check must agree with the insertion it is paired with.
    hooks.accepts = snippet_fitspatcher;
    hooks.insert = snippetlibrary_insert;
    hooks.acceptsurl = snippetlibrary_acceptsurl;
    hooks.url = snippetlibrary_url;
    jdrag_setsnippethooks(&hooks);
}
