// SPDX-License-Identifier: GPL-3.0-or-later
/* The file-database searches: the browser search, completion, collections, snippets and the
   object of the day. Statements are fixed text and "?"; whatever came from outside is a value.
   Main thread. */
#include "browser/search/searchops_internal.h"

#include <cstring>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "browser/database/collection_internal.h"
#include "browser/search/searchterm_internal.h"
#include "browser/search/snippetlibrary_internal.h"
#include "kernel/files/hooks/prefs_hooks.h"
#include "zol_atomarray.h"
#include "zol_database.h"
#include "zol_path.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// A plain cast for calls that want a t_object pointer; nothing is checked, so T must be one of the
// kernel's object types.
template <class T> t_object *so_asobject(T *p)
{
    return reinterpret_cast<t_object *>(p);
}

// Head and tail are two halves of one condition. The head opens two brackets,
// search_appendprojectstatus adds its part between them, the tail closes the inner bracket, and
// the caller has to add the ")" for the outer one.
const char *const so_visible_head = "(_filename IS NOT NULL AND (_status IS ''";
const char *const so_visible_tail = ") AND _kind NOT IN ('folder', 'application')";

// Frees a result and a token list when the search ends.
struct SoHeld {
    t_object *result = nullptr;
    t_linklist *tokens = nullptr;
    // Runs on each way out, exceptions included. A SearchQuery built on the tokens is declared
    // after its SoHeld, so it is destroyed before the tokens are freed.
    ~SoHeld()
    {
        if (result) object_free(result);
        if (tokens) object_free(tokens);
    }
};

// A null field becomes "", so callers can pass the answer straight to std::string, atol or strstr.
const char *so_text(t_object *result, long r, long f)
{
    const char *t = db_result_string(result, r, f);
    return t ? t : "";
}

// The folder id of a stored portable path; 0 when it names no folder.
int16_t so_folder(const char *portable)
{
    if (!portable || !portable[0]) return 0;
    char full[ZOL_PATH_MAX] = {};
    if (path_nameconform(portable, full, 0, 1) != 0 || !full[0]) return 0;
    int16_t folder = 0;
    if (path_frompathname(full, &folder, nullptr) != 0) return 0;
    return folder;
}

// Finds w at the start of the name or after a blank, not inside a word: "drum" matches "Big Drum
// Kit", "rum" does not. Only the name is put in lower case here, so w must come in lower case
// already. An empty w matches everything.
bool so_matches(const std::string &name, const std::string &w)
{
    if (w.empty()) return true;
    const std::string lower = search_lowercase(name);
    return lower.compare(0, w.size(), w) == 0 || lower.find(" " + w) != std::string::npos;
}

t_atomarray *so_symbols(const std::vector<t_symbol *> &names)
{
    t_atomarray *array = atomarray_new(0, nullptr);
    for (t_symbol *s : names) {
        t_atom a;
        atom_setsym(&a, s);
        if (array) atomarray_appendatom(array, &a);
    }
    return array;
}

// A failed lookup gives an empty list, the same as having no collections. The array is freed here,
// and only its symbols go on in the result.
std::vector<t_symbol *> so_names(int32_t flags)
{
    std::vector<t_symbol *> out;
    t_atomarray *names = nullptr;
    if (collection_getallnames(&names, flags) != 0 || !names) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(names, &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) out.push_back(atom_getsym(av + i));
    object_free(names);
    return out;
}

// The package "collections" folders that have a name, with their collections' names.
struct SoPackage {
    std::string name;
    std::vector<t_symbol *> collections;
};
// The package's name is that of the folder above "collections", hence the two path_getname steps.
// A package whose names cannot be read, or that has none, is still listed with an empty list; the
// callers pass over it.
std::vector<SoPackage> so_packages()
{
    std::vector<SoPackage> out;
    for (int16_t folder : packages_createsubpathlist("collections")) {
        char own[ZOL_PATH_MAX] = {};
        char package[ZOL_PATH_MAX] = {};
        int16_t parent = 0, grandparent = 0;
        if (path_getname(folder, own, &parent) != 0 || !parent ||
            path_getname(parent, package, &grandparent) != 0 || !package[0])
            continue;
        SoPackage p{package, {}};
        t_atom_long n = 0;
        t_symbol **names = nullptr;
        if (collection_names(nullptr, folder, &n, &names) == 0 && names) {
            p.collections.assign(names, names + n);
            // The name array came from collection_names and is released here; the symbols were
            // copied into p before.
            sysmem_freeptr(names);
        }
        out.push_back(std::move(p));
    }
    return out;
}

void search_collectionnames_complete(const std::string &word, t_dictionary *d)
{
    std::string w = search_lowercase(word);
    // Only the part before "@" is compared: "kick@user" looks for "kick" in all places, and
    // "@user" leaves an empty word that lists every name.
    if (size_t at = w.find('@'); at != std::string::npos) w.resize(at);
    t_dictionary *out = dictionary_new();
    if (!out) return;
    auto matching = [&w](const std::vector<t_symbol *> &names) {
        std::vector<t_symbol *> kept;
        for (t_symbol *s : names)
            if (so_matches(s->s_name, w)) kept.push_back(s);
        return kept;
    };
    // A place with no match gets no key in the answer, so a reader must expect "collections",
    // "orvane" and "packages" each to be missing.
    const std::vector<t_symbol *> user = matching(so_names(COLLECTION_USER));
    if (!user.empty()) dictionary_appendatomarray(out, gensym("collections"), so_asobject(so_symbols(user)));
    const std::vector<t_symbol *> factory = matching(so_names(COLLECTION_FACTORY));
    if (!factory.empty())
        dictionary_appendatomarray(out, gensym("orvane"), so_asobject(so_symbols(factory)));
    t_atomarray *packages = collection_ownedarray(0, nullptr);
    for (const SoPackage &p : so_packages()) {
        const std::vector<t_symbol *> kept = matching(p.collections);
        if (kept.empty() || !packages) continue;
        t_dictionary *one = dictionary_new();
        if (!one) continue;
        dictionary_appendatomarray(one, gensym(p.name.c_str()), so_asobject(so_symbols(kept)));
        t_atom a;
        atom_setobj(&a, one);
        atomarray_appendatom(packages, &a);
    }
    if (packages && atomarray_getsize(packages) > 0)
        dictionary_appendatomarray(out, gensym("packages"), so_asobject(packages));
    else if (packages)
        object_free(packages);
    t_atom a;
    atom_setobj(&a, out);
    dictionary_appendatom(d, gensym("sqlresult"), &a);
}

// The search text a saved query holds: its contents as plain text.
std::string so_querytext(t_object *collection)
{
    std::string out;
    t_atomarray *contents = collection_getcontents(collection);
    // No contents gives the empty text, as does a failed conversion below. The converted text and
    // the contents are separate allocations, and each is released on its own.
    if (!contents) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(contents, &ac, &av);
    t_atom_long size = 0;
    char *text = nullptr;
    if (atom_gettext(static_cast<int32_t>(ac), av, &size, &text, 2) == 0 && text) {
        out = text;
        sysmem_freeptr(text);
    }
    object_free(contents);
    return out;
}

// One place's condition for a collection: 1 found, 0 none, -1 nested too deep.
int32_t search_collectionquery(t_object *collection, std::string &condition,
                           std::vector<std::string> &values, bool &scope, std::string &order,
                           int32_t &limit, int32_t depth)
{
    // From here on the function owns the collection and frees it at its end, so a caller passes a
    // fresh one and does not use it afterwards.
    if (!collection) return 0;
    t_symbol *type = collection_gettype(collection);
    int32_t answer = 0;
    if (type == gensym("filelist")) {
        t_atomarray *contents = collection_getcontents(collection);
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        if (contents) atomarray_getatoms(contents, &ac, &av);
        // Builds one "?" for each usable name: two names give " (_filename IN (?, ?)) " with two
        // values. A list without usable names still answers 1, which ends the search for the
        // collection at this place.
        condition = " (_filename IN (";
        int n = 0;
        for (t_atom_long i = 0; i < ac; ++i) {
            const char *name = nullptr;
            // Names can be string objects or symbols; other atoms, and empty names, are passed
            // over without a "?" or a value.
            if (atomisstring(av + i))
                name = string_getptr(reinterpret_cast<t_string *>(atom_getobj(av + i)));
            else if (atom_gettype(av + i) == atomtype_sym)
                name = atom_getsym(av + i)->s_name;
            if (!name || !name[0]) continue;
            // n counts the names taken, not the position in the contents, so a skipped first entry
            // leaves no leading comma.
            condition += n++ ? ", ?" : "?";
            values.push_back(name);
        }
        condition += ")) ";
        if (contents) object_free(contents);
        scope = true;
        answer = 1;
    } else if (type == gensym("query")) {
        SoHeld held;
        held.tokens = searchterm_parse(so_querytext(collection).c_str());
        SearchQuery nested(held.tokens, true);
        // Passes the depth on, so that collections named inside this saved query count against the
        // same limit.
        nested.depth = depth;
        if (nested.build() == 0) {
            // Order and limit from the outside win; the saved query's own are taken only where
            // none was set yet.
            if (order.empty()) order = nested.order;
            if (limit == 0) limit = nested.limit;
            scope = nested.scope;
            condition = " (" + nested.where + ") ";
            values = nested.where_values;
            answer = 1;
        } else if (nested.too_deep) {
            // Too deep is kept apart from a query that merely has no condition, which answers 0
            // and lets the caller look in the next place.
            answer = -1;
        }
    }
    object_free(collection);
    return answer;
}

}  // namespace

// Unlike search_collectionquery, this leaves the collection to the caller.
std::string search_collectiontext(t_object *collection)
{
    return so_querytext(collection);
}

int32_t search_collectioncondition(const std::string &text, std::string &condition,
                                   std::vector<std::string> &values, bool &scope,
                                   std::string &order, int32_t &limit, int32_t depth) noexcept
{
    // Saved queries can lead to one another or back to themselves; this limit ends such a chain
    // with -1.
    if (depth > SEARCHTERM_DEPTH_MAX) return -1;
    try {
        std::string name = search_stripquotes(text);
        std::string owner;
        bool owned = false;
        // The part after "@" names the one place to look: "kicks@user" gives name "kicks" and
        // owner "user". With nothing before the "@" the answer is 0.
        if (size_t at = name.find('@'); at != std::string::npos) {
            owner = name.substr(at + 1);
            name.resize(at);
            owned = true;
        }
        if (name.empty()) return 0;
        // Works on its own condition and values and copies them out only on success, so a place
        // that finds nothing leaves the caller's untouched. Scope, order and limit are passed
        // straight through.
        auto place = [&](t_object *collection) {
            std::string c;
            std::vector<std::string> v;
            const int32_t r = search_collectionquery(collection, c, v, scope, order, limit, depth);
            if (r == 1 && c.size() > 0) {
                condition = c;
                values = v;
            }
            return r;
        };
        auto user = [&] { return place(collection_read(nullptr, 0, name.c_str())); };
        auto factory = [&] {
            const int16_t folder = collection_factoryfolder();
            return folder ? place(collection_read("factory_content.json", folder, name.c_str()))
                          : 0;
        };
        auto package = [&](int16_t folder) {
            return folder ? place(collection_read(nullptr, folder, name.c_str())) : 0;
        };
        // With an owner only that place is asked; there is no falling back to the others. An owner
        // other than "orvane" or "user" is taken as a package name, and without the hook no
        // package can be found.
        if (owned) {
            if (owner == "orvane") return factory();
            if (owner == "user") return user();
            int16_t folder = 0;
            const int16_t vol = prefs_hooks.packages_getpackagepath
                                      ? prefs_hooks.packages_getpackagepath(owner.c_str())
                                      : 0;
            if (vol && path_getpath(vol, "collections", &folder) == 0) return package(folder);
            return 0;
        }
        // Without an owner the user's collections come before the factory's, and those before the
        // packages'. The first answer other than 0 ends the search, so a user collection hides
        // others of its name, and -1 stops the search as well.
        if (int32_t r = user()) return r;
        if (int32_t r = factory()) return r;
        for (int16_t folder : packages_createsubpathlist("collections"))
            if (int32_t r = package(folder)) return r;
    } catch (...) {
        return -1;  // nothing partial
    }
    return 0;
}

// Turns each record into a dictionary with one entry per field and stores the array under
// "sqlresult", the form search_eachfilename reads back. Values go in as strings, numbers too, and
// a null field becomes "". A result without records still stores an empty array.
void search_resulttodictionaries(t_object *result, t_dictionary *d) noexcept
{
    if (!result || !d) return;
    t_atomarray *rows = collection_ownedarray(0, nullptr);
    if (!rows) return;
    const int32_t records = db_result_numrecords(result);
    const int32_t fields = db_result_numfields(result);
    for (int32_t r = 0; r < records; ++r) {
        t_dictionary *row = dictionary_new();
        if (!row) continue;
        for (int32_t f = 0; f < fields; ++f) {
            const char *field = db_result_fieldname(result, f);
            if (field) dictionary_appendstring(row, gensym(field), so_text(result, r, f));
        }
        t_atom a;
        atom_setobj(&a, row);
        atomarray_appendatom(rows, &a);
    }
    t_atom a;
    atom_setobj(&a, rows);
    dictionary_appendatom(d, gensym("sqlresult"), &a);
}

void search_eachfilename(t_dictionary *d, const std::function<void(const char *)> &each) noexcept
{
    t_object *rows = nullptr;
    if (!d || dictionary_getatomarray(d, gensym("sqlresult"), &rows) != 0 || !rows) return;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(rows), &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) {
        // Entries that are not dictionaries are passed over; a tag completion, for one, stores
        // plain symbols under the same key.
        if (!atomisdictionary(av + i)) continue;
        auto *row = reinterpret_cast<t_dictionary *>(atom_getobj(av + i));
        const char *name = nullptr;
        if (dictionary_getstring(row, gensym("_filename"), &name) == 0 && name && name[0]) {
            // Caught for each row, so a callback that throws for one file does not keep the others
            // from being visited.
            try {
                each(name);
            } catch (...) {
            }
        }
    }
}

// Returns -1 on every path; what was found shows only as "sqlresult" in d.
int32_t unibrowser_search_dosearch(const char *text, t_dictionary *d) noexcept
{
    if (!text || !text[0] || !d) return -1;
    try {
        SoHeld held;
        held.tokens = searchterm_parse(text);
        if (!held.tokens || linklist_getsize(held.tokens) == 0) return -1;
        std::string sql =
            "SELECT DISTINCT _filename, _kind, _type, _typedesc, _added, _created, _modified, "
            "_tags, _path, _name, _desc, _package, _icon FROM _things WHERE ";
        std::vector<std::string> values;
        // The values are collected in the order their "?" appear: project status first, as part of
        // the select text, then those of the query's own condition.
        sql += so_visible_head;
        search_appendprojectstatus(sql, values);
        sql += std::string(so_visible_tail) + ") AND ";
        t_string *echo = string_new("");
        if (!echo) return -1;
        const int32_t described = searchterm_describe(held.tokens, echo, nullptr);
        // Copied before the echo is freed, since string_getptr points into it.
        std::string said = string_getptr(echo);
        object_free(echo);
        if (described != 0) return -1;
        // pop_back on an empty string is undefined, hence the test.
        if (!said.empty()) said.pop_back();
        // Documentation kinds are left out unless the search itself names a kind, a collection or
        // a last-added span: "drum" skips reffiles, "kind:reffile" does not.
        if (said.find("kind:") == std::string::npos &&
            said.find("collection:") == std::string::npos &&
            said.find("lastadded:") == std::string::npos)
            sql += " (_kind NOT IN ('reffile', 'tutorial', 'vignette')) AND ";
        SearchQuery query(held.tokens, false);
        query.select = sql;
        query.select_values = values;
        // No condition: nothing to run (the statement would end in "AND").
        if (query.build() != 0) return -1;
        if (search_run(query.toSql(), query.values(), &held.result) != 0) return -1;
        search_resulttodictionaries(held.result, d);
    } catch (...) {
    }
    return -1;
}

// The query text of the earlier comma-separated pieces and the last piece, lower case, spaced.
static bool so_completionpieces(const char *text, std::string &query_text, std::string &w)
{
    // Example: "drum kit, kind:patcher, Loo" gives the query text "drum kit" in quotes, then
    // kind:patcher, then loo, and w is "loo". The last piece is the one being typed, so it goes
    // into both answers.
    const std::vector<std::string> pieces = search_split(text, ",");
    if (pieces.empty()) return false;
    query_text.clear();
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        // Trimmed: the blanks around a comma would otherwise make a piece a quoted phrase
        // with them inside, or a kind or tag with a trailing blank, and find nothing.
        std::string piece = search_trim(pieces[i]);
        if (piece.empty()) continue;
        const size_t colon = piece.find(':');
        const size_t from = colon == std::string::npos ? 0 : colon + 1;
        // Quotes go after the colon, so that tag:big drum becomes tag:"big drum" and the prefix is
        // still read as one. A value that already starts with a quote or a bracket is left as it
        // is.
        if (piece.find(' ') != std::string::npos && from < piece.size() &&
            piece[from] != '"' && piece[from] != '(')
            piece = piece.substr(0, from) + "\"" + piece.substr(from) + "\"";
        // Not escaped here: the builder escapes every term once.
        if (!query_text.empty()) query_text += " ";
        query_text += piece;
    }
    w = search_lowercase(search_trim(pieces.back()));
    query_text += " " + w;
    return true;
}

// Only modes 0 (file names) and 1 (tags) have a statement. An answer of -1 leaves both sql and
// values empty, and on 0 the values match the "?" in number and order.
int32_t search_completionstatement(int32_t mode, const char *text, std::string &sql,
                                   std::vector<std::string> &values) noexcept
{
    sql.clear();
    values.clear();
    if (!text || !text[0] || (mode != 0 && mode != 1)) return -1;
    try {
        std::string query_text, w;
        if (!so_completionpieces(text, query_text, w)) return -1;
        // The typed text goes into LIKE patterns, where "%" and "_" are wildcards, so it is
        // escaped; e is the matching ESCAPE part for the patterns built from t.
        const std::string t = search_escapelike(search_stripquotes(w));
        const char *e = search_escapesuffix(t);
        SoHeld held;
        held.tokens = searchterm_parse(query_text.c_str());
        if (!held.tokens || linklist_getsize(held.tokens) == 0) return -1;
        SearchQuery query(held.tokens, false);
        query.build();
        if (mode == 0) {
            sql = std::string("SELECT _filename, _desc, _kind FROM _things WHERE ") +
                  so_visible_head;
            search_appendprojectstatus(sql, values);
            sql += std::string(so_visible_tail) + ") AND (";
            search_likes(sql, values, "_filename", t, e, {""});
            // Three or more bytes are looked for anywhere in the name, two only at the start of
            // the name or of a word in it, and one only at the start of the name. The length is
            // that of the escaped text.
            if (t.size() >= 3) {
                sql += " OR ";
                search_likes(sql, values, "_filename", t, e, {"%"});
            } else if (t.size() == 2) {
                sql += " OR ";
                search_likes(sql, values, "_filename", t, e, {"% ", "%-", "%."});
                sql += "OR ";
                // The underscore before the text must be literal, so this pattern carries its own
                // backslash and needs ESCAPE even when t has nothing escaped.
                search_likes(sql, values, "_filename", t, " ESCAPE '\\'", {"%\\_"});
            }
            sql += ")";
        } else {
            sql = "SELECT DISTINCT _tags FROM _things WHERE (";
            search_likes(sql, values, "_tags", t, e, {"", "% ", "%,"});
            sql += ")";
        }
        const std::string built = query.toSql();
        // Without a built condition the completion rests on the last piece alone; an empty pair of
        // brackets would not be valid SQL.
        if (!built.empty()) {
            sql += " AND (" + built + ")";
            // Added last because the built condition stands last in the statement.
            values.insert(values.end(), query.where_values.begin(), query.where_values.end());
        }
        return 0;
    } catch (...) {
        sql.clear();
        values.clear();
        return -1;
    }
}

int32_t unibrowser_search_autocomplete_dosearch(int32_t mode, const char *text,
                                                t_dictionary *d) noexcept
{
    if (!text || !text[0] || !d) return -1;
    try {
        std::string query_text, w;
        if (!so_completionpieces(text, query_text, w)) return -1;
        // Collection names do not come from a database statement, so mode 2 is answered here; it
        // returns 1, where the other modes return 0.
        if (mode == 2) {
            search_collectionnames_complete(search_stripquotes(w), d);
            return 1;
        }
        const std::string bare = search_stripquotes(w);
        std::string sql;
        std::vector<std::string> values;
        if (search_completionstatement(mode, text, sql, values) != 0) return -1;
        SoHeld held;
        if (search_run(sql, values, &held.result) != 0) return -1;
        if (mode == 0) {
            search_resulttodictionaries(held.result, d);
            return 0;
        }
        // A record holds a whole comma-separated tag list and comes back if just one tag matches,
        // so each tag is tested again: for "ba", the record "drums,bass" adds only "bass". The set
        // drops repeats, while the vector keeps the order in which tags were first met.
        std::vector<t_symbol *> tags;
        std::set<t_symbol *> seen;
        for (int32_t r = 0; r < db_result_numrecords(held.result); ++r) {
            for (const std::string &piece : search_split(so_text(held.result, r, 0), ",")) {
                if (!so_matches(search_trim(piece), bare)) continue;
                t_symbol *s = gensym(piece.c_str());
                if (seen.insert(s).second) tags.push_back(s);
            }
        }
        t_atom a;
        atom_setobj(&a, so_symbols(tags));
        if (atom_getobj(&a)) dictionary_appendatom(d, gensym("sqlresult"), &a);
        return 0;
    } catch (...) {
        return -1;
    }
}

// Lists collections by place, with the factory ones under "factory", not "orvane" as in the
// completion. The return value is -1 in every case, so callers have to look into d.
int32_t unibrowser_search_collection_getall(t_dictionary *d) noexcept
{
    if (!d) return -1;
    try {
        dictionary_appendatomarray(d, gensym("factory"), so_asobject(so_symbols(so_names(COLLECTION_FACTORY))));
        dictionary_appendatomarray(d, gensym("collections"),
                                   so_asobject(so_symbols(so_names(COLLECTION_USER))));
        t_atomarray *packages = collection_ownedarray(0, nullptr);
        for (const SoPackage &p : so_packages()) {
            // Packages without collections get no container. The "packages" array itself is added
            // even if it ends up empty.
            if (p.collections.empty() || !packages) continue;
            t_dictionary *one = dictionary_new();
            if (!one) continue;
            dictionary_appendsym(one, gensym("name"), gensym(p.name.c_str()));
            dictionary_appendsym(one, gensym("type"), gensym("container"));
            dictionary_appendatomarray(one, gensym("contents"), so_asobject(so_symbols(p.collections)));
            t_atom a;
            atom_setobj(&a, one);
            atomarray_appendatom(packages, &a);
        }
        if (packages) dictionary_appendatomarray(d, gensym("packages"), so_asobject(packages));
    } catch (...) {
    }
    return -1;
}

int32_t search_snippetstatement(long id, const char *text, int32_t exact, std::string &sql,
                                std::vector<std::string> &values) noexcept
{
    values.clear();
    try {
        sql = "SELECT _filename, _path, _id, _meta FROM _things WHERE _kind IS "
              "'snippetfile' AND _status IS '' AND (";
        // One bracketed condition for a word: it must start the name or follow a blank, dot,
        // hyphen or underscore there, or follow a colon, dot, hyphen or underscore in _refs. Some
        // suffixes carry the "OR" or the closing bracket themselves, so the pieces only fit
        // together in this order.
        auto block = [&](const std::string &word) {
            const std::string t = search_escapelike(word);
            const char *e = search_escapesuffix(t);
            sql += "(";
            search_likes(sql, values, "_name", t, e, {"", "% ", "%.", "%-"});
            sql += "OR ";
            search_likes(sql, values, "_name", t, " ESCAPE '\\' OR ", {"%\\_"});
            search_likes(sql, values, "_refs", t, e, {"%:", "%.", "%-"});
            sql += "OR ";
            search_likes(sql, values, "_refs", t, " ESCAPE '\\') ", {"%\\_"});
        };
        // A nonzero id decides alone and the text is not looked at. It is a number, so it goes
        // into the statement as digits and needs no value.
        if (id != 0) {
            sql += "_id IS " + std::to_string(id);
        } else {
            if (!text || !text[0]) {
                sql.clear();
                return -1;
            }
            const std::string t = search_escapelike(text);
            const char *e = search_escapesuffix(t);
            // Exact means the whole name or a whole entry between colons in _refs: "groove"
            // searches for "%:groove:%", which finds ":kit:groove:" but not ":grooves:".
            if (exact) {
                sql += "(_name IS ? OR _refs LIKE ?";
                sql += e;
                sql += ") ";
                // The name is compared with IS and takes the raw text; only the LIKE pattern takes
                // the escaped one.
                values.push_back(text);
                values.push_back("%:" + t + ":%");
            } else {
                block(text);
                // Text with blanks matches as a phrase or by any one of its words: "big drum"
                // gives three blocks, for "big drum", "big" and "drum".
                if (std::strchr(text, ' ')) {
                    for (const std::string &w : search_split(text, " ")) {
                        sql += " OR ";
                        block(w);
                    }
                }
            }
        }
        sql += ")";
        return 0;
    } catch (...) {
        sql.clear();
        values.clear();
        return -1;
    }
}

int32_t unibrowser_search_snippets_dosearch(long id, const char *text, t_dictionary *d,
                                            int32_t exact) noexcept
{
    if (!d) return -1;
    try {
        std::string sql;
        std::vector<std::string> values;
        if (search_snippetstatement(id, text, exact, sql, values) != 0) return -1;
        SoHeld held;
        if (search_run(sql, values, &held.result) != 0) return -1;
        int32_t stored = 0;
        for (int32_t r = 0; r < db_result_numrecords(held.result); ++r) {
            const char *file = so_text(held.result, r, 0);
            const int16_t folder = so_folder(so_text(held.result, r, 1));
            t_dictionary *doc = nullptr;
            // A record whose folder no longer resolves, or whose file cannot be read, is passed
            // over, and the search goes on with the next.
            if (!folder || !file[0] || dictionary_read(file, folder, &doc) != 0 || !doc) continue;
            t_dictionary *patcher = nullptr;
            t_dictionary *info = nullptr;
            if (dictionary_getdictionary(doc, gensym("patcher"), reinterpret_cast<t_object **>(&patcher)) == 0 &&
                patcher &&
                dictionary_getdictionary(patcher, gensym("snippetinfo"), reinterpret_cast<t_object **>(&info)) == 0 &&
                info) {
                // info lies inside doc, which is freed at the end of each round, so d needs a
                // copy.
                t_dictionary *copy = dictionary_clone(info);
                if (copy) {
                    if (snippet_isreadonlypath(folder)) dictionary_appendlong(copy, gensym("readonly"), 1);
                    dictionary_appendlong(copy, gensym("id"), std::atol(so_text(held.result, r, 2)));
                    // Looks for these exact characters in the stored text, blanks around the colon
                    // included; a type that merely begins with qub counts too.
                    if (std::strstr(so_text(held.result, r, 3), "\"type\" : \"qub"))
                        dictionary_appendlong(copy, gensym("qubsnippet"), 1);
                    dictionary_appenddictionary(d, gensym(file), so_asobject(copy));
                    ++stored;
                }
            }
            object_free(doc);
        }
        // 0 only if at least one snippet was stored; records that could not be read do not count.
        return stored ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

// Needs both the file on disk and its database record: the file supplies the snippetinfo, the
// record the id and meta. The dictionary returned is a copy that belongs to the caller.
t_dictionary *unibrowser_search_getsnippetdictionary(const char *name) noexcept
{
    if (!name || !name[0]) return nullptr;
    char file[ZOL_PATH_MAX] = {};
    std::snprintf(file, sizeof file, "%s", name);
    int16_t folder = 0;
    t_fourcc type = 0;
    if (locatefile_extended(file, &folder, &type, nullptr, 0) != 0) return nullptr;
    t_dictionary *doc = nullptr;
    if (dictionary_read(file, folder, &doc) != 0 || !doc) return nullptr;
    t_dictionary *patcher = nullptr;
    t_dictionary *info = nullptr;
    t_dictionary *copy = nullptr;
    if (dictionary_getdictionary(doc, gensym("patcher"), reinterpret_cast<t_object **>(&patcher)) == 0 && patcher &&
        dictionary_getdictionary(patcher, gensym("snippetinfo"), reinterpret_cast<t_object **>(&info)) == 0 && info)
        copy = dictionary_clone(info);
    object_free(doc);
    if (!copy) return nullptr;
    try {
        char full[ZOL_PATH_MAX] = {};
        char portable[ZOL_PATH_MAX] = {};
        // The folder is brought into a portable form to be compared with _path, so it must be
        // written the way the database stores it. Together with the file name it picks this very
        // file among others of the same name.
        if (path_topathname(folder, "", full) == 0) path_nameconform(full, portable, 0, 10);
        SoHeld held;
        if (search_run("SELECT DISTINCT _id, _meta FROM _things WHERE _status IS '' AND _kind IS "
                       "'snippetfile' AND _filename IS ? AND _path IS ?",
                       {file, portable}, &held.result) != 0 ||
            db_result_numrecords(held.result) < 1) {
            // From the clone on, each failing way out has to free the copy, here and in the
            // handler below.
            object_free(copy);
            return nullptr;
        }
        dictionary_appendlong(copy, gensym("id"), std::atol(so_text(held.result, 0, 0)));
        dictionary_appendstring(copy, gensym("meta"), so_text(held.result, 0, 1));
    } catch (...) {
        object_free(copy);
        return nullptr;
    }
    return copy;
}

// Returns -1 on every path; success shows only as "name" and "description" in d.
int32_t search_objectoftheday(t_dictionary *d) noexcept
{
    if (!d) return -1;
    try {
        SoHeld held;
        if (search_run("SELECT _name, _desc FROM _things WHERE _status IS '' AND _kind IS "
                       "'object' AND _aliasof IS NULL AND _name IN (SELECT _name from _things "
                       "WHERE _kind IS 'reffile' AND _status IS '' AND _package in ('Zol', "
                       "'Vek', 'Vyxel', 'Zol for Stage') AND (_path LIKE 'Q58:/docs%'))",
                       {}, &held.result) != 0)
            return -1;
        const int32_t n = db_result_numrecords(held.result);
        // Also keeps the remainder by n below from dividing by zero.
        if (n <= 0) return -1;
        // Seeded from today's date, so the choice holds all day; its own generator, so no one
        // else's random numbers change.
        std::time_t now = std::time(nullptr);
        std::tm day{};
        localtime_r(&now, &day);
        // Cutting the time to local midnight gives the same seed all day, and so the same draws as
        // long as the result's rows stay the same.
        day.tm_hour = day.tm_min = day.tm_sec = 0;
        std::minstd_rand draw(static_cast<std::minstd_rand::result_type>(std::mktime(&day)));
        // At most n draws, each between 0 and n - 1, and a row can come up twice. If none of those
        // drawn has both a name and an example, d stays as it was.
        for (int32_t i = 0; i < n; ++i) {
            const int32_t r = static_cast<int32_t>(draw() % static_cast<uint32_t>(n));
            const char *name = so_text(held.result, r, 0);
            if (!name[0] || !snippet_hasexample(name)) continue;
            dictionary_appendstring(d, gensym("name"), name);
            dictionary_appendstring(d, gensym("description"), so_text(held.result, r, 1));
            break;
        }
    } catch (...) {
    }
    return -1;
}
