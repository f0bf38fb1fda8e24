// SPDX-License-Identifier: GPL-3.0-or-later
/* Token trees to SQL conditions over _things. The statement text is made of fixed pieces and
   "?" only; what the user typed (words, kinds, packages, dates, names, paths) travels in the
   values, LIKE patterns escaped once by the one helper and read with ESCAPE '\'. Main thread. */
#include <climits>
#include <cstring>

#include "browser/database/zoldb_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/files/paths/specialfolders.h"
#include "zol_attr.h"
#include "zol_atomarray.h"
#include "zol_database.h"
#include "zol_path.h"
#include "zol_recent.h"
#include "zol_sysmem.h"

namespace {

// Both suffixes name the backslash as the LIKE escape character. This one ends in a space because
// more SQL may follow directly. sq_fixed has none and serves the patterns whose own prefix holds
// an escaped underscore.
const char *const sq_escape = " ESCAPE '\\' ";
const char *const sq_fixed = " ESCAPE '\\'";


// Holds references, so each call appends straight to the caller's text and values. Every "?" added
// to sql needs its value pushed in the same order, since binding is by position.
struct SqOut {
    std::string &sql;
    std::vector<std::string> &values;
    void like(const char *column, const char *before, const std::string &t, const char *suffix)
    {
        search_likes(sql, values, column, t, suffix, {before});
    }
    // col LIKE 'T%' E OR col LIKE '% T%' ... OR col LIKE '%\_T%' ESCAPE '\' in parentheses.
    void wordstarts(const char *column, const std::string &t, const char *e)
    {
        // Matches t at the start of the column or after a space, dot, hyphen or underscore. For
        // "osc" the values are "osc%", "% osc%", "%.osc%", "%-osc%" and "%\_osc%". The underscore
        // pattern is added separately because it needs the ESCAPE clause even when t itself needs
        // none.
        sql += "(";
        search_likes(sql, values, column, t, e, {"", "% ", "%.", "%-"});
        sql += "OR ";
        search_likes(sql, values, column, t, sq_fixed, {"%\\_"});
        sql += ")";
    }
};

bool sq_is(const char *prefix, const char *a, const char *b = nullptr)
{
    return std::strcmp(prefix, a) == 0 || (b && std::strcmp(prefix, b) == 0);
}

// Maps everyday words to the names stored in _kind. "image" and "picture" both become "image",
// which is not compared itself but looked up in the list table of sq_kindfragment. An unlisted
// word passes through unchanged.
std::string sq_kindalias(const std::string &word)
{
    if (word == "audio" || word == "sound") return "audiofile";
    if (word == "video" || word == "movie") return "moviefile";
    if (word == "snippet") return "snippetfile";
    if (word == "image" || word == "picture") return "image";
    return word;
}

// Writes one kind condition with its own NOT inside, so the caller adds no connector for negation.
// "code" becomes (_kind IN ('java', 'javascript')), while "audio" becomes (_kind IS ?) with the
// value "audiofile".
void sq_kindfragment(SqOut &o, const t_searchterm_token *t)
{
    const bool negated = t->connector == SEARCHTERM_NOT;
    const std::string n = negated ? "NOT " : "";
    const std::string word = sq_kindalias(t->text);
    static const struct {
        const char *word;
        const char *list;
    } lists[] = {
        {"code", "('java', 'javascript')"},
        {"opengl", "('shader', 'pass', 'material', 'model')"},
        {"qub", "('qubdsp', 'qubvyx', 'qubexpr')"},
        {"image", "('imagefile', 'vectorimagefile')"},
        {"text", "('textfile', 'json', 'xmlfile', 'yaml')"},
    };
    for (const auto &l : lists) {
        if (word == l.word) {
            o.sql += "(_kind " + n + "IN " + l.list + ") ";
            return;
        }
    }
    if (word == "qubobject") {
        o.sql += "(_kind " + n + "LIKE 'qubobject\\_%' ESCAPE '\\') ";
    } else if (word == "other") {
        const std::string m = negated ? "" : "NOT ";
        o.sql += "(_kind " + m + "IN " +
                 "(  'object', 'patcher', 'project', 'helpfile', 'java', 'javascript', "
                 "'shader', 'pass', 'material', 'model', 'textfile', 'json', 'xmlfile', "
                 "'yaml', 'audiofile', 'moviefile', 'imagefile', 'vectorimagefile', "
                 "'snippetfile', 'zolforstage', 'collective', 'qubdsp', 'qubvyx', 'qubexpr', "
                 "'qubobject_common', 'qubobject_dsp', 'qubobject_vyxel')" +
                 "AND _kind " + m + "IN " + "('reffile', 'tutorial', 'vignette')" + ") ";
    } else {
        o.sql += "(_kind IS " + n + "?) ";
        o.values.push_back(word);
    }
}

void sq_packagefragment(SqOut &o, const t_searchterm_token *t)
{
    const bool negated = t->connector == SEARCHTERM_NOT;
    if (std::strcmp(t->text, "NULL") == 0) {
        // Negated: files that have a package, so neither null nor empty.
        o.sql += negated ? "(_package IS NOT NULL AND _package IS NOT '') "
                         : "(_package IS NULL OR _package IS '') ";
        return;
    }
    // IS and IS NOT treat null as an ordinary value, so a negated package also finds files that
    // have no package at all.
    o.sql += negated ? "(_package IS NOT ?) " : "(_package IS ?) ";
    o.values.push_back(t->text);
}

// The file names of the recent files and projects whose folders are known.
std::vector<std::string> search_recentnames()
{
    std::vector<std::string> out;
    for (int kind = 0; kind < 2; ++kind) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        if ((kind ? recent_project_getlist(&count, &atoms) : recent_getlist(&count, &atoms)) != 0)
            continue;
        for (int32_t i = 0; i < count; ++i) {
            t_symbol *full = atom_getsym(atoms + i);
            if (!full || !full->s_name[0]) continue;
            int16_t folder = 0;
            char file[ZOL_PATH_MAX] = {};
            // Only the file name is kept, as it is compared with _filename. Entries whose path
            // does not resolve to a folder are left out.
            if (path_frompathname(full->s_name, &folder, file) == 0 && folder) out.push_back(file);
        }
        if (atoms) sysmem_freeptr(atoms);
    }
    return out;
}

// Reads digits up to the first other character: "12abc" gives 12, and "abc" or an empty text gives
// 0, which the caller takes as no limit.
long sq_leadingnumber(const char *text)
{
    long n = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > INT32_MAX) return INT32_MAX;
    }
    return n;
}

// One block of kind or package fragments after a level's entries.
template <class Fragment>
void sq_block(SqOut &o, const std::vector<t_searchterm_token *> &terms, bool &written,
              Fragment fragment)
{
    if (terms.empty()) return;
    // Terms of one block are alternatives, and the block as a whole is joined to what precedes it
    // by AND. The kinds "audio" and "video" give " ((_kind IS ?) OR (_kind IS ?) ) " with the
    // values "audiofile" and "moviefile".
    o.sql += std::string(written ? "AND" : "") + " (";
    for (size_t i = 0; i < terms.size(); ++i) {
        if (i) o.sql += "OR ";
        fragment(o, terms[i]);
    }
    o.sql += ") ";
    written = true;
}

}  // namespace

// Expects text that is already escaped: a backslash put in by the escaping is itself what calls
// for the ESCAPE clause. Otherwise the result is one space, which keeps a following OR apart from
// the "?".
const char *search_escapesuffix(const std::string &t)
{
    return t.find_first_of("%_\\") != std::string::npos ? sq_escape : " ";
}

// Adds one LIKE per entry of befores, joined by OR, without parentheses or an outer connector; the
// caller supplies those. The befores are raw pattern text and are not escaped, so t must come in
// escaped. For "_tags", "drum" and {"", "% "} the values are "drum%" and "% drum%".
void search_likes(std::string &sql, std::vector<std::string> &values, const char *column,
                  const std::string &t, const char *suffix,
                  std::initializer_list<const char *> befores)
{
    bool first = true;
    for (const char *before : befores) {
        if (!first) sql += "OR ";
        first = false;
        sql += column;
        sql += " LIKE ?";
        sql += suffix;
        values.push_back(before + t + "%");
    }
}

SearchQuery::SearchQuery(t_linklist *tokens_, bool scope_) : tokens(tokens_), scope(scope_) {}

// Widens the search with the length of t, counted in bytes of the escaped text. One byte matches
// only the beginning of _filename or _name, two bytes also the beginning of a word inside them,
// and three or more any position in them plus word starts in _tags and _desc. Short texts would
// otherwise match far too many rows.
void SearchQuery::addFreeText(const std::string &t, const std::string &c)
{
    SqOut o{where, where_values};
    const char *e = search_escapesuffix(t);
    where += c + "(" + "(";
    o.like("_filename", "", t, e);
    where += ") OR (";
    o.like("_name", "", t, e);
    if (t.size() >= 3) {
        where += " OR (";
        o.like("_filename", "%", t, e);
        where += ") OR (";
        o.like("_name", "%", t, e);
        where += ") OR (";
        o.like("_tags", "", t, e);
        where += "OR ";
        o.like("_tags", "% ", t, e);
        where += ") OR ";
        o.wordstarts("_desc", t, e);
    } else if (t.size() == 2) {
        where += " OR ";
        for (const char *column : {"_filename", "_name"}) {
            search_likes(where, where_values, column, t, e, {"% ", "%.", "%-"});
            where += "OR ";
            o.like(column, "%\\_", t, sq_fixed);
            // The OR belongs between the two columns only, so it is written after _filename and
            // not after _name.
            if (column[1] == 'f') where += " OR ";
        }
    }
    where += ")) ";
}

// Merges a finished group into its parent. Text and values are appended together to keep the
// placeholders aligned. For order and limit the first one set wins.
void SearchQuery::takeOver(SearchQuery &nested)
{
    if (order.empty()) order = nested.order;
    if (limit == 0) limit = nested.limit;
    // Plain assignment loses nothing, because nested was constructed with the parent's scope and
    // has only carried it further.
    scope = nested.scope;
    where += nested.where;
    where_values.insert(where_values.end(), nested.where_values.begin(),
                        nested.where_values.end());
}

// Writes one condition, starting with the connector c. A term that yields no condition returns
// before anything is appended and leaves written as it was, so the next term still gets the right
// connector.
void SearchQuery::addTerm(t_searchterm_token *t, const char *inherited, const std::string &c,
                          bool &written)
{
    // The term's own prefix goes before the group's. An own prefix that is present but empty also
    // hides the inherited one, and the term is then searched as free text.
    const char *prefix = t->prefix ? t->prefix : inherited;
    const std::string text = t->text;
    if (!prefix || !prefix[0]) {
        addFreeText(search_escapelike(text), c);
        written = true;
        return;
    }
    SqOut o{where, where_values};
    // The escaped form is for the LIKE branches only. Dates and collection names use text as
    // typed, where added backslashes would change the value.
    const std::string escaped = search_escapelike(text);
    const char *e = search_escapesuffix(escaped);
    if (sq_is(prefix, "name", "filename")) {
        where += c + " (";
        o.wordstarts("_filename", escaped, e);
        where += " OR ";
        o.wordstarts("_name", escaped, e);
        where += ") ";
    } else if (sq_is(prefix, "tag", "tags")) {
        where += c + " (";
        // A tag matches at the start of _tags or after a space or comma, so "drum" finds
        // "loop,drums" but not "eardrum".
        search_likes(where, where_values, "_tags", escaped, e, {"", "% ", "%,"});
        where += ") ";
    } else if (sq_is(prefix, "text")) {
        where += c + " (";
        search_likes(where, where_values, "_filtertext", escaped, e, {"", "% "});
        where += ") ";
    } else if (sq_is(prefix, "path", "location")) {
        where += c + " (";
        o.like("_path", "%", escaped, e);
        where += ") ";
        // A term that names a place lifts the location exclusion that build would otherwise add.
        scope = true;
    } else if (sq_is(prefix, "before", "after")) {
        std::string date = text;
        // Rewrites date in place. A text that is no date drops the term without a trace in the
        // statement.
        if (searchterm_normalizedate(date) != 0) return;
        where += c + (prefix[0] == 'b' ? " (_modified < ?) " : " (_modified > ?) ");
        where_values.push_back(date);
    } else if (sq_is(prefix, "collection")) {
        std::string condition;
        std::vector<std::string> values;
        // Has no tokens and is never built: it only carries scope, order and limit through the
        // call, starting from the current scope.
        SearchQuery found(nullptr, scope);
        const int32_t r = search_collectioncondition(text, condition, values, found.scope,
                                                     found.order, found.limit, depth + 1);
        // A negative result means the nesting went too far and must stop the whole search; 0 only
        // means that the collection gives no condition.
        if (r < 0) too_deep = true;
        if (r <= 0) return;
        if (order.empty()) order = found.order;
        if (limit == 0) limit = found.limit;
        scope = found.scope;
        where += c + condition;
        where_values.insert(where_values.end(), values.begin(), values.end());
    } else if (sq_is(prefix, "recent")) {
        where += c + " (_filename" + (text == "true" ? "" : " NOT") + " IN (";
        const std::vector<std::string> names = search_recentnames();
        for (size_t i = 0; i < names.size(); ++i) {
            where += i ? ", ?" : "?";
            where_values.push_back(names[i]);
        }
        where += ")) ";
        scope = true;
    } else if (sq_is(prefix, "factory")) {
        // Sets the scope without writing a condition. A later path, recent, package or lastadded
        // term can still switch it back to true.
        scope = text == "true";
        return;
    } else {
        return;  // kind, package and lastadded are written after the level; others not at all
    }
    written = true;
}

// Turns one level of tokens into conditions and calls itself for groups. Returns 0 when at least
// one condition was written, else -1. Kinds, packages and lastadded are collected during the loop
// and written after it, whatever their position among the tokens.
int32_t SearchQuery::addConditions(const char *inherited)
{
    // Groups and collections both raise depth by one, so this also ends a collection that refers
    // back to itself.
    if (depth > SEARCHTERM_DEPTH_MAX) {
        too_deep = true;
        return -1;
    }
    try {
        bool written = false;
        std::vector<t_searchterm_token *> kinds, packages;
        bool lastadded = false;
        bool lastadded_negated = false;
        const t_atom_long size = linklist_getsize(tokens);
        for (t_atom_long i = 0; i < size; ++i) {
            auto *t = static_cast<t_searchterm_token *>(linklist_getindex(tokens, i));
            if (!t) continue;
            const bool negated = t->connector == SEARCHTERM_NOT;
            // The first condition written takes no AND or OR, whatever its token says. Three plain
            // terms a, OR b, NOT c get "", "OR" and "AND NOT". It depends on written and not on i,
            // because earlier tokens may have added nothing.
            const std::string c = !written ? (negated ? "NOT" : "")
                                  : negated ? "AND NOT"
                                  : t->connector == SEARCHTERM_OR ? "OR"
                                                                  : "AND";
            if (!t->term) {
                if (linklist_getsize(t->children) == 0) continue;
                SearchQuery nested(t->children, scope);
                nested.depth = depth + 1;
                // The group's prefix becomes the default for its children, so name:(a b) searches
                // both words as names.
                const int32_t r = nested.addConditions(t->prefix);
                if (nested.too_deep) too_deep = true;
                // A group without a condition is left out with its connector; empty parentheses
                // would not be valid SQL.
                if (r != 0) continue;
                // A condition on a missing value is unknown, and NOT unknown finds nothing:
                // negated, a missing value counts as no match.
                where += " " + c + (negated ? " IFNULL( ( " : " ( ");
                takeOver(nested);
                where += negated ? " ) , 0) " : " ) ";
                written = true;
                continue;
            }
            const char *prefix = t->prefix ? t->prefix : inherited;
            if (prefix && std::strcmp(prefix, "kind") == 0) {
                kinds.push_back(t);
            } else if (prefix && std::strcmp(prefix, "package") == 0) {
                packages.push_back(t);
                scope = true;
            } else if (prefix && std::strcmp(prefix, "lastadded") == 0) {
                const long n = sq_leadingnumber(t->text);
                // lastadded:25 orders by newest first and limits to 25 rows, unless an earlier
                // token or collection has already set an order or a limit.
                if (order.empty()) order = "_added DESC";
                if (limit == 0 && n != 0) limit = static_cast<int32_t>(n);
                lastadded = true;
                lastadded_negated = negated;
                scope = true;
            } else {
                const size_t at = where.size();
                // A negated term after another becomes "AND NOT IFNULL( (_tags LIKE ? ...) , 0) ",
                // so a row with null _tags counts as no match and is kept. The closing part is
                // written only if addTerm appended something, else the parentheses would not
                // balance.
                addTerm(t, inherited, negated ? c + " IFNULL(" : c, written);
                if (negated && where.size() != at) where += ", 0) ";
            }
        }
        SqOut o{where, where_values};
        sq_block(o, kinds, written, sq_kindfragment);
        sq_block(o, packages, written, sq_packagefragment);
        if (lastadded) {
            // After " AND " the clause carries only its own NOT.
            where += std::string(written ? " AND " : "") + (lastadded_negated ? "NOT" : "") +
                     " (_added > (SELECT _value from _environment WHERE _key IS 'builddate')) ";
            written = true;
        }
        // One branch that is too deep discards this whole level, and the flag travels up through
        // each parent. Leaving out just that branch would run a different search from the one
        // asked for.
        if (too_deep) {
            where.clear();
            where_values.clear();
            return -1;
        }
        return written ? 0 : -1;
    } catch (...) {
        where.clear();
        where_values.clear();
        too_deep = true;  // nothing partial may run
        return -1;
    }
}

// Call this before toSql and values. -1 means that there is nothing to run, either because no
// token gave a condition or because the search was given up.
int32_t SearchQuery::build()
{
    const int32_t r = addConditions(nullptr);
    // Returning here also guarantees that where is not empty below, so the "AND" has a condition
    // to its left.
    if (r != 0) return -1;
    if (!scope) {
        try {
            std::vector<std::string> values;
            where += "AND" + search_locationexclusion(values);
            where_values.insert(where_values.end(), values.begin(), values.end());
        } catch (...) {
            where.clear();
            where_values.clear();
            return -1;
        }
    }
    return 0;
}

// Joins the parts in the order SQL requires, ORDER BY before LIMIT. An empty order or a limit of 0
// leaves its clause out.
std::string SearchQuery::toSql() const
{
    std::string out = select + where;
    if (!order.empty()) out += " ORDER BY " + order + " ";
    if (limit != 0) out += " LIMIT " + std::to_string(limit) + " ";
    return out;
}

// The values of select come first because its text stands first in toSql; swapping them would bind
// values to the wrong placeholders.
std::vector<std::string> SearchQuery::values() const
{
    std::vector<std::string> out = select_values;
    out.insert(out.end(), where_values.begin(), where_values.end());
    return out;
}

// The text is made on the first call and kept for the rest of the run, so a later change of the
// examples folder is not noticed. The values are appended on every call, since each statement
// needs its own copy. The static state has no lock and relies on the main thread.
const std::string &search_locationexclusion(std::vector<std::string> &values)
{
    static std::string text;
    static std::vector<std::string> kept;
    static bool made = false;
    if (!made) {
        text = " (_path NOT LIKE 'Q58:/%%' AND _path NOT LIKE './%%'";
        char full[ZOL_PATH_MAX] = {};
        if (int16_t examples = path_examplesfolder();
            examples && path_topathname(examples, "", full) == 0 && full[0]) {
            char portable[ZOL_PATH_MAX] = {};
            if (path_nameconform(full, portable, 0, 10) == 0 && portable[0]) {
                // The placeholder and its value are added together, and only when the folder
                // resolves, so kept holds one value or none.
                text += " AND _path NOT LIKE ?";
                kept.push_back(std::string(portable) + "%%");
            }
        }
        text += ") ";
        made = true;
    }
    values.insert(values.end(), kept.begin(), kept.end());
    return text;
}

// Adds one alternative for each open project that has a name. The text begins with " OR", so sql
// must already end in a condition. A project called "demo" adds " OR _status IS ?" with the value
// "project:demo".
void search_appendprojectstatus(std::string &sql, std::vector<std::string> &values)
{
    auto *projects = reinterpret_cast<t_linklist *>(gensym("##currently_open_projects##")->s_thing);
    if (!projects) return;
    const t_atom_long n = linklist_getsize(projects);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *project = static_cast<t_object *>(linklist_getindex(projects, i));
        t_symbol *name = project ? object_attr_getsym(project, gensym("name")) : nullptr;
        if (!name || !name->s_name[0]) continue;
        sql += " OR _status IS ?";
        values.push_back(std::string("project:") + name->s_name);
    }
}

// Runs a statement with one value per "?", in order. On success the caller owns *result and must
// free it. A closed database, a failed query, a query without a result object and an exception all
// return -1.
int32_t search_run(const std::string &sql, const std::vector<std::string> &values,
                   t_object **result) noexcept
{
    // Cleared first, so that the caller finds null after any failure.
    if (result) *result = nullptr;
    t_object *db = zoldb_database();
    if (!db) return -1;
    try {
        std::vector<t_atom> atoms(values.size());
        for (size_t i = 0; i < values.size(); ++i) atom_setsym(&atoms[i], gensym(values[i].c_str()));
        t_object *out = nullptr;
        if (db_query_bound(db, &out, sql.c_str(), static_cast<long>(atoms.size()),
                           atoms.data()) != 0 ||
            !out)
            return -1;
        // A caller that passes no result pointer wants only the effect of the statement, so the
        // result object is freed here.
        if (result) *result = out;
        else object_free(out);
        return 0;
    } catch (...) {
        return -1;
    }
}
