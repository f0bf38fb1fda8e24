// SPDX-License-Identifier: GPL-3.0-or-later
/* The file-database searches on a fixture database: the browser search with its visibility
   rules, completion of file names, tags and collection names, snippets by id and name, the
   object of the day, and collection files in the test's ZOL_HOME, with what happens when the
   database is closed. */
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "browser/search/searchops_internal.h"
#include "browser/search/snippetlibrary_internal.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/test_class.h"
#include "support/temp_folder.h"
#include "tests/browser/search/search_support.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"

namespace {

// The values of field in every row of d's "sqlresult".
std::vector<std::string> rows_of(t_dictionary *d, const char *field = "_filename")
{
    // Reads both shapes a result can have: plain symbols, or one dictionary per row from which
    // field is taken.
    std::vector<std::string> out;
    t_object *rows = nullptr;
    // A missing "sqlresult" reads as no rows, so a failed search and one without hits look alike
    // here. A test that must tell them apart checks the return value too.
    if (dictionary_getatomarray(d, gensym("sqlresult"), &rows) != 0 || !rows) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    // The array still belongs to d, so it is not freed here, and the texts are copied out before d
    // goes.
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(rows), &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) {
        // field has no say for a symbol. That is why the tag completion test can read its tags
        // with the default field.
        if (atom_gettype(av + i) == atomtype_sym) {
            out.push_back(atom_getsym(av + i)->s_name);
            continue;
        }
        const char *text = nullptr;
        // A row that is no dictionary, or has no text under field, is left out, so the answer can
        // be shorter than the array.
        if (atomisdictionary(av + i) &&
            dictionary_getstring(reinterpret_cast<t_dictionary *>(atom_getobj(av + i)),
                                 gensym(field), &text) == 0 && text)
            out.push_back(text);
    }
    return out;
}

// For results whose order is not part of the test. Duplicates vanish as well, so a test about
// those must compare sizes too.
std::set<std::string> set_of(const std::vector<std::string> &v) { return {v.begin(), v.end()}; }

// Holds one dictionary for the length of a scope, which also covers an assertion that leaves the
// test early. Hand on d.d instead of copying the struct: a copy would free the same dictionary a
// second time.
struct Dict {
    Dict() : d(dictionary_new()) {}
    ~Dict() { object_free(d); }
    t_dictionary *d;
};

// The caller frees the dictionary; a text that does not parse gives null.
t_dictionary *json_dict(const std::string &text)
{
    t_dictionary *d = nullptr;
    if (dictobj_dictionaryfromstring(&d, text.c_str(), 1, nullptr) != 0) return nullptr;
    return d;
}

// Adds one small set of files that the searches, the completion and the snippet tests share. A
// test that adds rows of its own must reckon with these as well.
class SearchOperations : public SearchDatabase {
protected:
    void SetUp() override
    {
        SearchDatabase::SetUp();
        // Three rows are there to stay out of a plain search: "hidden" belongs to a project,
        // "gone" is deleted and "dir" is a folder. The tag texts differ in case and in leading
        // blanks on purpose, for the tag completion.
        add({{"drone.zolpat", "patcher", "drone", "drums, bass"},
             {"drum loop.wav", "audiofile", "drum loop", "drums, Drums"},
             {"osc.zolref", "reffile", "osc"},
             {"osc help.zolhelp", "helpfile", "osc"},
             {"oscillate.zolpat", "patcher", "oscillate", " drums"},
             {"hidden.zolpat", "patcher", "hidden", nullptr, nullptr, "project:Song"},
             {"gone.zolpat", "patcher", "gone", nullptr, nullptr, "deleted"},
             {"dir", "folder", "dir"}});
    }
    // The browser search returns -1 whether or not it finds anything, so only the rows tell how it
    // went.
    std::vector<std::string> search(const char *text)
    {
        Dict d;
        EXPECT_EQ(-1, unibrowser_search_dosearch(text, d.d));
        return rows_of(d.d);
    }
};

TEST_F(SearchOperations, TheBrowserSearchFindsLiveFilesAndAsksForReferencePagesByKind)
{
    // "osc.zolref" begins with the word too but is a reference page, and those come only when the
    // text asks for their kind, as the next search does.
    EXPECT_EQ(std::set<std::string>({"osc help.zolhelp", "oscillate.zolpat"}),
              set_of(search("osc")));
    EXPECT_EQ(std::set<std::string>({"osc.zolref"}), set_of(search("osc kind:reffile")));
    // "oscillate.zolpat" carries the tag " drums", and yet "dr" does not bring it in.
    EXPECT_EQ(std::set<std::string>({"drone.zolpat", "drum loop.wav"}), set_of(search("dr")));
    EXPECT_TRUE(search("").empty());
    // A prefix that is not known finds nothing; it is not dropped to leave a search for "bar".
    EXPECT_TRUE(search("foo:bar").empty());
    EXPECT_TRUE(search("dir").empty());   // folders are never found
    EXPECT_TRUE(search("gone").empty());  // nor rows that are not live

    Dict nothing;
    EXPECT_EQ(-1, unibrowser_search_dosearch("", nothing.d));
    // An empty text adds no entry at all, not even an empty "sqlresult".
    EXPECT_EQ(0, dictionary_getentrycount(nothing.d));
}

// The row's status is "project:Song"; the test follows it while a project named "Song" is made,
// opened and closed.
TEST_F(SearchOperations, ARowOfAProjectIsFoundWhileTheProjectIsOpen)
{
    project_initclass();
    // Starts from an empty list of open projects, so that only the one added below can reveal the
    // row.
    open_projects_free();
    TempFolder folder;
    folder.addFolder("Song");
    const int16_t path = id_of(folder.at("Song"));
    ASSERT_NE(0, path);
    // The path id is widened to pointer size first, because the arguments of object_new travel as
    // pointers.
    auto *song = static_cast<t_object *>(object_new(
        gensym("nobox"), gensym("project"), gensym("Song"),
        reinterpret_cast<void *>(static_cast<t_ptr_int>(path)), nullptr));
    ASSERT_NE(nullptr, song);
    // The project object exists by now, but only its place in the open list makes the row visible.
    EXPECT_TRUE(search("hidden").empty());
    open_projects_add(song);
    EXPECT_EQ(std::vector<std::string>{"hidden.zolpat"}, search("hidden"));
    // Taken off the list before it is freed, so the list does not keep a freed project.
    open_projects_remove(song);
    object_free(song);
    EXPECT_TRUE(search("hidden").empty());
}

TEST_F(SearchOperations, FileNameCompletionBuildsOnTheEarlierPieces)
{
    Dict d;
    // The last piece is completed and the earlier ones narrow it: "drone.zolpat" begins with "dr"
    // too but is a patcher.
    EXPECT_EQ(0, unibrowser_search_autocomplete_dosearch(0, "kind:audio, dr", d.d));
    EXPECT_EQ(std::vector<std::string>{"drum loop.wav"}, rows_of(d.d));
    Dict all;
    EXPECT_EQ(0, unibrowser_search_autocomplete_dosearch(0, "dr", all.d));
    EXPECT_EQ(std::set<std::string>({"drone.zolpat", "drum loop.wav"}), set_of(rows_of(all.d)));
    // Shared by the three refused calls: commas without a word, an empty text and an unknown mode.
    // The count afterwards shows that none of them added anything.
    Dict none;
    EXPECT_EQ(-1, unibrowser_search_autocomplete_dosearch(0, ",,,", none.d));
    EXPECT_EQ(-1, unibrowser_search_autocomplete_dosearch(0, "", none.d));
    EXPECT_EQ(-1, unibrowser_search_autocomplete_dosearch(7, "dr", none.d));
    EXPECT_EQ(0, dictionary_getentrycount(none.d));
    // Escaped once: an underscore is a character, not any character.
    add({{"a_b.zolpat", "patcher", "a_b"}, {"axb.zolpat", "patcher", "axb"}});
    Dict under;
    EXPECT_EQ(0, unibrowser_search_autocomplete_dosearch(0, "kind:patcher, a_", under.d));
    EXPECT_EQ(std::vector<std::string>{"a_b.zolpat"}, rows_of(under.d));
}

// A rendered statement with its blank runs cut to one and none inside parentheses.
std::string so_tidy(const std::string &sql)
{
    // Lets the expected statements be written without matching the builder's spacing: "( a  b )"
    // becomes "(a b)". Blanks inside quoted values are cut too, which does no harm as both sides
    // go through it.
    std::string out;
    for (char c : sql) {
        // A blank is dropped at the start, after another blank and after an opening parenthesis.
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '(')) continue;
        // Taking off one blank is enough, since the line above does not let two stand side by
        // side.
        if (c == ')' && !out.empty() && out.back() == ' ') out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Values as the statement would show them: apostrophes doubled; the bound values stay as typed.
std::vector<std::string> so_shown(std::vector<std::string> values)
{
    // Each search resumes two places on, past the added apostrophe and the one it doubles: "o'k"
    // becomes "o''k". One place on, it would find the same apostrophe again and not end.
    for (std::string &v : values)
        for (size_t at = v.find('\''); at != std::string::npos; at = v.find('\'', at + 2))
            v.insert(at, "'");
    return values;
}

// Rebuilds each statement from two parts, the block for the last word as written in the table and
// the query that the search itself builds for all the words, and compares the whole.
TEST_F(SearchOperations, CompletionStatementsPutTheLastPieceBeforeTheEarlierOnesQuery)
{
    // What a file name completion may show: named, live, and neither folder nor application. The
    // tag statement at the end of the table has no such block.
    const std::string visible = "SELECT _filename, _desc, _kind FROM _things WHERE (_filename "
                                "IS NOT NULL AND (_status IS '') AND _kind NOT IN ('folder', "
                                "'application')) AND (";
    // The length of the last word chooses the patterns. One letter matches at the start of the
    // name only; two match there and after a blank, "-", "." or "_"; three match anywhere. "a_",
    // which needs an escape, is expected with the anywhere form as well.
    const struct {
        int32_t mode;
        const char *text;
        const char *query; // what the earlier pieces and the last one search for
        std::string head;  // the statement up to the query's block
    } cases[] = {
        {0, "kind:audio, dr", "kind:audio dr",
         visible + "_filename LIKE 'dr%' OR _filename LIKE '% dr%' OR _filename LIKE '%-dr%' "
                   "OR _filename LIKE '%.dr%' OR _filename LIKE '%\\_dr%' ESCAPE '\\')"},
        {0, "kind:audio , DR ", "kind:audio dr",
         visible + "_filename LIKE 'dr%' OR _filename LIKE '% dr%' OR _filename LIKE '%-dr%' "
                   "OR _filename LIKE '%.dr%' OR _filename LIKE '%\\_dr%' ESCAPE '\\')"},
        {0, "dro", "dro", visible + "_filename LIKE 'dro%' OR _filename LIKE '%dro%')"},
        {0, "d", "d", visible + "_filename LIKE 'd%')"},
        {0, "kind:patcher, a_", "kind:patcher a_",
         visible + "_filename LIKE 'a\\_%' ESCAPE '\\' OR _filename LIKE '%a\\_%' ESCAPE '\\')"},
        // A piece with a blank is searched for as one phrase.
        {0, "tag:big drum, so", "tag:\"big drum\" so",
         visible + "_filename LIKE 'so%' OR _filename LIKE '% so%' OR _filename LIKE '%-so%' "
                   "OR _filename LIKE '%.so%' OR _filename LIKE '%\\_so%' ESCAPE '\\')"},
        // Blanks around the commas belong to no piece.
        {0, "kind:audio , tag:big drum ,  dr", "kind:audio tag:\"big drum\" dr",
         visible + "_filename LIKE 'dr%' OR _filename LIKE '% dr%' OR _filename LIKE '%-dr%' "
                   "OR _filename LIKE '%.dr%' OR _filename LIKE '%\\_dr%' ESCAPE '\\')"},
        {0, "so, dr, x", "so dr x", visible + "_filename LIKE 'x%')"},
        // The word loses an enclosing quote; an apostrophe inside stays in both slots.
        {0, "it's, o'k", "it's o'k",
         visible + "_filename LIKE 'o''k%' OR _filename LIKE '%o''k%')"},
        {0, "it's, \"do\"", "it's \"do\"",
         visible + "_filename LIKE 'do%' OR _filename LIKE '% do%' OR _filename LIKE '%-do%' "
                   "OR _filename LIKE '%.do%' OR _filename LIKE '%\\_do%' ESCAPE '\\')"},
        {1, "kind:audio, dr", "kind:audio dr",
         "SELECT DISTINCT _tags FROM _things WHERE (_tags LIKE 'dr%' OR _tags LIKE '% dr%' OR "
         "_tags LIKE '%,dr%')"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string sql;
        std::vector<std::string> values;
        // An assertion, so the comparison below does not run on a statement that was not made.
        ASSERT_EQ(0, search_completionstatement(c.mode, c.text, sql, values));
        // The parser sees the words with blanks between them, not commas, and a piece of several
        // words in quotes. Its conditions are then the ones expected after the last word's block.
        BuiltSearch query(c.query);
        ASSERT_EQ(0, query.answer);
        // Values fill the question marks from left to right, so the last word's values must come
        // before those of the query. In the wrong order the rendered texts would differ even if
        // the statements were the same.
        EXPECT_EQ(so_tidy(c.head + " AND (" +
                          search_render(query.query.toSql(), so_shown(query.query.values())) +
                          ")"),
                  so_tidy(search_render(sql, so_shown(values))));
        // Equal text does not prove valid SQL, so SQLite is asked as well.
        EXPECT_TRUE(prepares(sql, values));
    }
    // Mode 2, the completion of collection names, is refused here just like the unknown modes 7
    // and -1.
    for (const auto &bad : {std::make_pair(0, ",,,"), std::make_pair(0, ""),
                            std::make_pair(2, "dr"), std::make_pair(7, "dr"),
                            std::make_pair(-1, "dr")}) {
        SCOPED_TRACE(bad.second);
        // Both start filled, so that finding them empty shows that the refused call cleared them.
        std::string sql = "x";
        std::vector<std::string> values{"x"};
        EXPECT_EQ(-1, search_completionstatement(bad.first, bad.second, sql, values));
        EXPECT_TRUE(sql.empty());
        EXPECT_TRUE(values.empty());
    }
}

TEST_F(SearchOperations, TwoLettersCompleteOnlyAtTheStartOfAWordOfTheName)
{
    // One name for each character that can stand before a word, and "adrift", where the letters
    // lie inside a word.
    add({{"my-drum.zolpat", "patcher", "my-drum"}, {"x.dry.zolpat", "patcher", "x.dry"},
         {"a_drip.zolpat", "patcher", "a_drip"}, {"big drop.zolpat", "patcher", "big drop"},
         {"adrift.zolpat", "patcher", "adrift"}});
    const struct {
        const char *text;
        std::set<std::string> found;
    } cases[] = {
        {"kind:patcher, dr",
         {"drone.zolpat", "my-drum.zolpat", "x.dry.zolpat", "a_drip.zolpat", "big drop.zolpat"}},
        {"kind:patcher, DR",
         {"drone.zolpat", "my-drum.zolpat", "x.dry.zolpat", "a_drip.zolpat", "big drop.zolpat"}},
        // Three letters are looked for anywhere in the name.
        {"kind:patcher, dri", {"a_drip.zolpat", "adrift.zolpat"}},
        {"kind:patcher, d", {"drone.zolpat"}},
        {"kind:audio, dro", {}},
    };
    // "drum loop.wav" is missing throughout because it is no patcher, and "DR" finds the same
    // names as "dr".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d;
        // The answer is 0 even for "kind:audio, dro", which has no rows: it means that the search
        // ran, not that it found something.
        EXPECT_EQ(0, unibrowser_search_autocomplete_dosearch(0, c.text, d.d));
        EXPECT_EQ(c.found, set_of(rows_of(d.d)));
    }
}

TEST_F(SearchOperations, TagCompletionListsEachStoredTagTextOnce)
{
    Dict d;
    EXPECT_EQ(0, unibrowser_search_autocomplete_dosearch(1, "dr", d.d));
    // Tag texts are cut at the commas and nothing else: "drums, Drums" gives "drums" and " Drums",
    // with its blank and its capital kept. " bass" does not match the word.
    const std::vector<std::string> tags = rows_of(d.d);
    // Of the files the word finds: " drums" belongs to a file whose name does not begin so.
    EXPECT_EQ(std::set<std::string>({"drums", " Drums"}), set_of(tags));
    // Two files carry "drums". The set above would hide a repeated entry, so the sizes are
    // compared too.
    EXPECT_EQ(set_of(tags).size(), tags.size());
}

TEST_F(SearchOperations, ClosedDatabaseGivesEmptyResults)
{
    // TearDown closes once more, so closing has to bear being called twice.
    zoldb_closeall();
    Dict d;
    EXPECT_EQ(-1, unibrowser_search_dosearch("osc", d.d));
    EXPECT_EQ(-1, unibrowser_search_autocomplete_dosearch(0, "dr", d.d));
    EXPECT_EQ(-1, unibrowser_search_snippets_dosearch(0, "x", d.d, 0));
    EXPECT_EQ(-1, search_objectoftheday(d.d));
    // The four refused calls share the dictionary, and it is still empty.
    EXPECT_EQ(0, dictionary_getentrycount(d.d));
}

// Adds three snippet files on disk together with their records, since the searches find a snippet
// by its record and then read the file.
class SearchSnippets : public SearchOperations {
protected:
    void SetUp() override
    {
        SearchOperations::SetUp();
        // Without a folder the files could not be written, and the tests would fail for the wrong
        // reason.
        ASSERT_FALSE(folder.path().empty());
        folder.addFile("one.zolsnip", R"({"patcher":{"snippetinfo":{"name":"one"}}})");
        // The snippet's name differs from its file's, so a test can tell which of the two was
        // used.
        folder.addFile("two.zolsnip", R"({"patcher":{"snippetinfo":{"name":"two words"}}})");
        // This file gets a record like the others, so it is found in the database and fails only
        // when it is read.
        folder.addFile("bad.zolsnip", "not a dictionary at all {");
        for (const char *row : {"one", "two words", "bad"}) {
            // The string object on the right makes this compare text; two plain character pointers
            // would compare addresses. "two words" maps to "two.zolsnip", the other names to
            // themselves.
            const std::string file = std::string(row == std::string("two words") ? "two" : row) +
                                     ".zolsnip";
            t_atom v[] = {text_atom(file.c_str()), text_atom(folder.path().c_str()),
                          text_atom(row)};
            ASSERT_EQ(0, db_query_bound(zoldb_database(), nullptr,
                                        "INSERT INTO _things (_filename, _path, _name, _kind, "
                                        "_status, _meta) VALUES (?, ?, ?, 'snippetfile', '', "
                                        "'{\"type\" : \"qubaudio\"}')",
                                        3, v));
        }
    }
    // Gives 0 when the query fails or has no row. To the snippet search 0 also means that no id is
    // given, so a failed lookup would turn into a search by text.
    long idOf(const char *file)
    {
        t_object *result = nullptr;
        const t_atom v = text_atom(file);
        if (db_query_bound(zoldb_database(), &result, "SELECT _id FROM _things WHERE _filename = ?",
                           1, &v) != 0)
            return 0;
        // The number is read before the result is freed.
        const long id = db_result_numrecords(result) ? db_result_long(result, 0, 0) : 0;
        object_free(result);
        return id;
    }
    TempFolder folder;
};

TEST_F(SearchSnippets, AnIdFindsThatSnippetAloneAndNamesFindByWordStart)
{
    Dict byid;
    // The id wins over the text: the row of "two.zolsnip" comes back although "one" is asked for.
    EXPECT_EQ(0, unibrowser_search_snippets_dosearch(idOf("two.zolsnip"), "one", byid.d, 0));
    EXPECT_EQ(1, dictionary_getentrycount(byid.d));
    t_dictionary *info = nullptr;
    // The results are keyed by file name, not by snippet name.
    ASSERT_EQ(0, dictionary_getdictionary(byid.d, gensym("two.zolsnip"),
                                          reinterpret_cast<t_object **>(&info)));
    t_atom_long flag = 0;
    EXPECT_EQ(0, dictionary_getlong(info, gensym("readonly"), &flag));
    EXPECT_EQ(1, flag);
    // Checks only that the entry is there; all three records hold the same _meta type.
    EXPECT_EQ(0, dictionary_getlong(info, gensym("qubsnippet"), &flag));
    EXPECT_EQ(idOf("two.zolsnip"), [&] {
        t_atom_long id = 0;
        dictionary_getlong(info, gensym("id"), &id);
        return static_cast<long>(id);
    }());

    Dict words;
    // "wor" begins the second word of "two words", which is enough.
    EXPECT_EQ(0, unibrowser_search_snippets_dosearch(0, "wor", words.d, 0));
    EXPECT_EQ(1, dictionary_getentrycount(words.d));
    EXPECT_TRUE(dictionary_hasentry(words.d, gensym("two.zolsnip")));
    Dict exact;
    // With the last argument set the whole name must match, so "wor" fails here while "one"
    // succeeds below.
    EXPECT_EQ(-1, unibrowser_search_snippets_dosearch(0, "wor", exact.d, 1));
    EXPECT_EQ(0, unibrowser_search_snippets_dosearch(0, "one", exact.d, 1));
    // The unreadable file is skipped.
    Dict bad;
    EXPECT_EQ(-1, unibrowser_search_snippets_dosearch(0, "bad", bad.d, 0));
    EXPECT_EQ(-1, unibrowser_search_snippets_dosearch(0, "", bad.d, 0));
    // An apostrophe, both LIKE wildcards and the escape character. The text matches no name, and
    // the call answers as for any other miss.
    EXPECT_EQ(-1, unibrowser_search_snippets_dosearch(0, "o'%_\\", bad.d, 0));
}

TEST_F(SearchOperations, SnippetStatementsTakeAnIdAloneOrOneBlockPerWord)
{
    const std::string head = "SELECT _filename, _path, _id, _meta FROM _things WHERE _kind IS "
                             "'snippetfile' AND _status IS '' AND (";
    // The patterns for one word: in _name at the start or after a blank, ".", "-" or "_"; in _refs
    // after ":", ".", "-" or "_". ESCAPE stands only after the pattern with "_", the one character
    // here that LIKE would read as a wildcard.
    const auto block = [](const std::string &w) {
        return "(_name LIKE '" + w + "%' OR _name LIKE '% " + w + "%' OR _name LIKE '%." + w +
               "%' OR _name LIKE '%-" + w + "%' OR _name LIKE '%\\_" + w +
               "%' ESCAPE '\\' OR _refs LIKE '%:" + w + "%' OR _refs LIKE '%." + w +
               "%' OR _refs LIKE '%-" + w + "%' OR _refs LIKE '%\\_" + w + "%' ESCAPE '\\')";
    };
    // An id excludes everything else, text and exact flag included. A text of several words is
    // tried whole first and then word by word. An exact search has one pair of conditions, and
    // there "a_b" stays plain after IS but is escaped in the LIKE.
    const struct {
        long id;
        const char *text;
        int32_t exact;
        std::string tail;
    } cases[] = {
        {42, "osc", 0, "_id IS 42)"},
        {42, nullptr, 1, "_id IS 42)"},
        {0, "osc", 0, block("osc") + ")"},
        {0, "two words", 0,
         block("two words") + " OR " + block("two") + " OR " + block("words") + ")"},
        {0, "osc", 1, "(_name IS 'osc' OR _refs LIKE '%:osc:%'))"},
        {0, "two words", 1, "(_name IS 'two words' OR _refs LIKE '%:two words:%'))"},
        {0, "a_b", 1, "(_name IS 'a_b' OR _refs LIKE '%:a\\_b:%' ESCAPE '\\'))"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        std::string sql;
        std::vector<std::string> values;
        ASSERT_EQ(0, search_snippetstatement(c.id, c.text, c.exact, sql, values));
        // The values hold no apostrophes, so they need no doubling before they are rendered.
        EXPECT_EQ(so_tidy(head + c.tail), so_tidy(search_render(sql, values)));
        EXPECT_TRUE(prepares(sql, values));
    }
    // A word with a LIKE character escapes it in its block alone.
    std::string sql;
    std::vector<std::string> values;
    // In the first word the typed percent sign is escaped and the one after it is the wildcard;
    // "b" needs no escape.
    ASSERT_EQ(0, search_snippetstatement(0, "a% b", 0, sql, values));
    EXPECT_NE(std::string::npos, search_render(sql, values).find("_name LIKE 'a\\%%' ESCAPE '\\'"));
    EXPECT_NE(std::string::npos, search_render(sql, values).find("_name LIKE 'b%' "));
    EXPECT_TRUE(prepares(sql, values));
    // The cast gives both entries one type, without which the list in braces could not be deduced.
    for (const char *none : {static_cast<const char *>(nullptr), ""}) {
        // Filled before each call, so that the refused call is seen to clear them.
        sql = "x";
        values = {"x"};
        EXPECT_EQ(-1, search_snippetstatement(0, none, 0, sql, values));
        EXPECT_TRUE(sql.empty());
        EXPECT_TRUE(values.empty());
    }
}

TEST_F(SearchSnippets, FindingSnippetFilesByIdOrName)
{
    char file[ZOL_PATH_MAX] = {};
    int16_t path = 0;
    Dict byname;
    // The dictionary says what to look for, by "name" or by "id"; file name and path id come back
    // through the two pointers.
    dictionary_appendstring(byname.d, gensym("name"), "two words");
    EXPECT_EQ(0, snippet_findfile(byname.d, file, &path));
    EXPECT_STREQ("two.zolsnip", file);
    // The path id is that of the folder alone; the file name is given apart from it.
    EXPECT_EQ(id_of(folder.path()), path);
    Dict byid;
    dictionary_appendlong(byid.d, gensym("id"), idOf("one.zolsnip"));
    EXPECT_EQ(0, snippet_findfile(byid.d, file, &path));
    EXPECT_STREQ("one.zolsnip", file);
    Dict neither;
    // With neither entry the call fails and empties the name, which still held "one.zolsnip" from
    // the call before.
    EXPECT_EQ(-1, snippet_findfile(neither.d, file, &path));
    EXPECT_STREQ("", file);
    // An example is a snippet of its own, recorded like "pan Example" in the test of the object of
    // the day. No record here has such a name for "one".
    EXPECT_EQ(0, snippet_hasexample("one"));
    EXPECT_EQ(1, snippet_isreadonlypath(path));
}

TEST_F(SearchSnippets, ASnippetFileFoundByNameGivesItsInformationWithItsRecord)
{
    // The function gets a bare file name, so the folder has to be on the search path. It is taken
    // off at the end so that later tests do not find these files.
    ASSERT_EQ(0, path_addnamed(1, (folder.path() + "/").c_str(), 0));
    t_dictionary *info = unibrowser_search_getsnippetdictionary("one.zolsnip");
    ASSERT_NE(nullptr, info);
    const char *name = nullptr;
    EXPECT_EQ(0, dictionary_getstring(info, gensym("name"), &name));
    EXPECT_STREQ("one", name);
    t_atom_long id = 0;
    EXPECT_EQ(0, dictionary_getlong(info, gensym("id"), &id));
    // The file holds only a name; the id comes from the database record, so both were read.
    EXPECT_EQ(idOf("one.zolsnip"), id);
    // The information belongs to the caller.
    object_free(info);
    // This one has a record but cannot be read, while the next has neither file nor record.
    EXPECT_EQ(nullptr, unibrowser_search_getsnippetdictionary("bad.zolsnip"));
    EXPECT_EQ(nullptr, unibrowser_search_getsnippetdictionary("missing.zolsnip"));
    // The file is found and parses, so only the absence of a record can make the answer null.
    folder.addFile("unknown.zolsnip", R"({"patcher":{"snippetinfo":{"name":"u"}}})");
    EXPECT_EQ(nullptr, unibrowser_search_getsnippetdictionary("unknown.zolsnip"));  // no record
    path_removenamed((folder.path() + "/").c_str());
}

TEST_F(SearchSnippets, TheObjectOfTheDayIsTheSameAllDayAndHasAnExample)
{
    // Each name has a reference page and an object row. The two differ in package, "Zol" against
    // "Elsewhere".
    add({{"pan.zolref", "reffile", "pan", "", "Zol", "", "Q58:/docs/refpages"},
         {"pan", "object", "pan"},
         {"far.zolref", "reffile", "far", "", "Elsewhere", "", "Q58:/docs/refpages"},
         {"far", "object", "far"}});
    // Neither object has an example snippet yet, so the call must fail and leave the name out.
    Dict none;
    EXPECT_EQ(-1, search_objectoftheday(none.d));
    EXPECT_FALSE(dictionary_hasentry(none.d, gensym("name")));  // no draw has an example

    // Adds only the record. No file "x.zolsnip" is written, so it is the record that makes a name
    // eligible.
    auto example = [this](const std::string &name) {
        const std::string snippet = name + " Example";
        t_atom v[] = {text_atom(snippet.c_str()), text_atom(folder.path().c_str())};
        ASSERT_EQ(0, db_query_bound(zoldb_database(), nullptr,
                                    "INSERT INTO _things (_filename, _name, _path, _kind, "
                                    "_status) VALUES ('x.zolsnip', ?, ?, 'snippetfile', '')",
                                    2, v));
    };
    example("pan");
    example("far");  // its reference page is not of the packages drawn from
    Dict one;
    // The answer is not checked, since the file behind the example does not exist; the name drawn
    // is what counts.
    search_objectoftheday(one.d);
    const char *text = nullptr;
    ASSERT_EQ(0, dictionary_getstring(one.d, gensym("name"), &text));
    EXPECT_STREQ("pan", text);

    // Together with "pan" this makes 31 candidates, so two unrelated draws would agree only about
    // once in 31 times.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "obj" + std::to_string(i);
        // The joined names are temporaries that live until the end of the whole statement, which
        // is long enough for add to bind them.
        add({{(name + ".zolref").c_str(), "reffile", name.c_str(), "", "Vek", "", "Q58:/docs/x"}});
        add({{name.c_str(), "object", name.c_str()}});
        example(name);
    }
    // The same draw all day, from a generator of its own: the process's rand() goes on as it was.
    std::srand(7);
    std::rand();
    // The second number after seeding with 7. Below the generator is seeded the same way and
    // advanced once, so the next number must be this one unless a draw used or reseeded it.
    const int second = std::rand();
    std::srand(7);
    std::rand();
    Dict first, again;
    search_objectoftheday(first.d);
    search_objectoftheday(again.d);
    EXPECT_EQ(second, std::rand());
    const char *a = nullptr;
    const char *b = nullptr;
    ASSERT_EQ(0, dictionary_getstring(first.d, gensym("name"), &a));
    // Both texts belong to the dictionaries first and again, which live to the end of the test.
    ASSERT_EQ(0, dictionary_getstring(again.d, gensym("name"), &b));
    EXPECT_STREQ(a, b);
}

// An object that records what the collection manager tells its listeners. The header has to come
// first so that a pointer to the struct is also a pointer to an object.
struct CollectionListener {
    t_object ob;
};
// One list for the whole process, so a test clears it before it listens.
std::vector<std::string> &collection_heard()
{
    static std::vector<std::string> lines;
    return lines;
}
void *collection_listener_notify(CollectionListener *, t_symbol *, t_symbol *message, void *,
                                 void *data)
{
    // The data is taken for a symbol only under these two messages; for others nothing is assumed
    // about it. A record reads like "modified Mine".
    if (message == gensym("modified") || message == gensym("delete"))
        collection_heard().push_back(std::string(message->s_name) + " " +
                                     static_cast<t_symbol *>(data)->s_name);
    return nullptr;
}
// The static makes the class once, however many listeners are allocated.
t_class *collection_listener_class()
{
    static t_class *c =
        test_class_new("zoltest_collectionlistener", sizeof(CollectionListener), [](t_class *k) {
            class_addmethod(k, reinterpret_cast<method>(collection_listener_notify), "notify",
                            ZOL_ARG_CANT, 0);
        });
    return c;
}

class Collections : public SearchDatabase {
protected:
    // The name here only names the file; the name inside the JSON is given separately, so a test
    // can leave it out. The folder is made each time because the fixture removes it around every
    // test.
    void writeCollection(const std::string &name, const std::string &json)
    {
        std::filesystem::create_directories(collectionsFolder());
        write_file(collectionsFolder() + "/" + name + ".zolcoll", json);
    }
    // Looks in the user's folder alone.
    bool exists(const std::string &name)
    {
        return std::filesystem::exists(collectionsFolder() + "/" + name + ".zolcoll");
    }
};

TEST_F(Collections, ContainersNameTheirMembersByPath)
{
    // A container with two lists, a query and an entry without a name, which must be dropped.
    t_dictionary *d = json_dict(R"({"collections":[{"name":"Projects","type":"container",
        "contents":[{"name":"A","type":"filelist","contents":["a.wav"]},
                    {"name":"B","type":"filelist","contents":["b.wav"]}]},
        {"name":"Solo","type":"query","contents":["kind:audio"]},
        {"contents":["no name"]}]})");
    ASSERT_NE(nullptr, d);
    t_object *list = collectionlist_fromdictionary(d);
    // Freed at once, so everything checked below has to live in the list itself.
    object_free(d);
    ASSERT_NE(nullptr, list);
    // Only the top level counts: "Projects" and "Solo". The members of the container are not
    // added.
    EXPECT_EQ(2, collectionlist_getsize(list));
    EXPECT_EQ(2, reinterpret_cast<t_ptr_int>(object_method(list, gensym("getsize"))));
    // The index goes through a pointer argument. Message calls and plain functions have to give
    // the same answers.
    EXPECT_EQ(gensym("Solo"),
              object_method(object_method(list, gensym("getindex"), reinterpret_cast<void *>(1)),
                            gensym("getname")));
    t_atom_long n = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(0, collectionlist_getnames(list, &n, &names));
    // Three names from two entries: the container is replaced by its members, each with the
    // container's name before it, and has no line of its own.
    ASSERT_EQ(3, n);
    EXPECT_STREQ("Projects/A", names[0]->s_name);
    EXPECT_STREQ("Projects/B", names[1]->s_name);
    EXPECT_STREQ("Solo", names[2]->s_name);
    // The array belongs to the caller; the symbols in it are not freed.
    sysmem_freeptr(names);
    t_object *b = collectionlist_getnamed(list, gensym("Projects/B"));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(gensym("B"), collection_getname(b));
    // A member answers to its full path only, although its own name is plain "B".
    EXPECT_EQ(nullptr, collectionlist_getnamed(list, gensym("B")));
    // Two entries have the indexes 0 and 1, so 2 is just past the end and gives null.
    EXPECT_EQ(nullptr, collectionlist_getindex(list, 2));
    t_object *container = collectionlist_getindex(list, 0);
    EXPECT_EQ(gensym("container"), collection_gettype(container));
    // A container refuses to be copied, while a single collection gives a copy that the caller
    // frees. b and container themselves still belong to the list.
    EXPECT_EQ(nullptr, object_clone(container));
    t_object *copy = static_cast<t_object *>(object_clone(b));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(gensym("B"), collection_getname(copy));
    object_free(copy);
    object_free(list);
}

TEST_F(Collections, AListWritesAndReadsBackItsCollectionsAndAnEmptyOneNothing)
{
    TempFolder where;
    int16_t path = 0;
    char file[ZOL_PATH_MAX] = {};
    where.addFile("x.json", "{}");
    // The file "x.json" exists only so that its path name yields the id of the folder for the
    // calls below.
    ASSERT_EQ(0, path_frompathname(where.at("x.json").c_str(), &path, file));
    t_dictionary *d = json_dict(R"({"collections":[{"name":"Solo","type":"query",
        "contents":["kind:audio"]},{"name":"Files","type":"filelist","contents":["a.wav"]}]})");
    ASSERT_NE(nullptr, d);
    t_object *list = collectionlist_fromdictionary(d);
    object_free(d);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(0, collectionlist_write(list, "two.json", path));
    // The list is gone before the file is read, so what comes back comes from the disk.
    object_free(list);
    t_object *back = nullptr;
    ASSERT_EQ(0, collectionlist_read("two.json", path, &back));
    ASSERT_NE(nullptr, back);
    // Number and order both survive the round trip.
    ASSERT_EQ(2, collectionlist_getsize(back));
    EXPECT_EQ(gensym("Solo"), collection_getname(collectionlist_getindex(back, 0)));
    EXPECT_EQ(gensym("filelist"), collection_gettype(collectionlist_getindex(back, 1)));
    object_free(back);
    // A list of nameless entries is empty: it has no dictionary and writes no file.
    t_dictionary *nameless = json_dict(R"({"collections":[{"contents":["x"]}]})");
    // Entries that are all dropped still give a list, of size 0; a "collections" array that is
    // empty from the start gives null further down.
    t_object *empty = collectionlist_fromdictionary(nameless);
    object_free(nameless);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, collectionlist_getsize(empty));
    EXPECT_EQ(nullptr, collectionlist_todictionary(empty));
    EXPECT_EQ(-1, collectionlist_write(empty, "empty.json", path));
    EXPECT_FALSE(std::filesystem::exists(where.at("empty.json")));
    object_free(empty);
    t_dictionary *none = json_dict(R"({"collections":[]})");
    EXPECT_EQ(nullptr, collectionlist_fromdictionary(none));
    object_free(none);
    // A value that is neither null nor an object and is not used as one. It shows that a failed
    // read sets the result to null.
    t_object *missing = reinterpret_cast<t_object *>(1);
    EXPECT_EQ(-1, collectionlist_read("absent.json", path, &missing));
    EXPECT_EQ(nullptr, missing);
    EXPECT_EQ(-1, collectionlist_read(nullptr, path, &missing));
    // The file is there, but without a place for the list the read is refused.
    EXPECT_EQ(-1, collectionlist_read("two.json", path, nullptr));
}

TEST_F(Collections, AFileListLeavesOutTheDictionariesOfItsContents)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("name"), gensym("Mixed"));
    dictionary_appendsym(d, gensym("type"), gensym("filelist"));
    // One atom of each kind a content can have: number, dictionary, symbol and string object.
    t_atom av[4];
    atom_setlong(av, 7);
    atom_setobj(av + 1, dictionary_new());
    atom_setsym(av + 2, gensym("b.wav"));
    atom_setobj(av + 3, string_new("c d.wav"));
    t_atomarray *contents = atomarray_new(4, av);
    // With this flag the array frees the dictionary and the string object along with itself;
    // nothing else in the test frees them.
    atomarray_flags(contents, ZOL_ATOMARRAY_OWNS_OBJECTS);
    dictionary_appendatomarray(d, gensym("contents"), reinterpret_cast<t_object *>(contents));
    t_object *c = collection_fromdictionary(d);
    // The source goes first, so the collection must not lean on its atoms.
    object_free(d);
    ASSERT_NE(nullptr, c);
    t_atomarray *got = collection_getcontents(c);
    ASSERT_NE(nullptr, got);
    t_atom_long ac = 0;
    t_atom *out = nullptr;
    atomarray_getatoms(got, &ac, &out);
    // The dictionary at position 1 is left out and the others move up in order: 7, "b.wav", "c
    // d.wav".
    ASSERT_EQ(3, ac);
    EXPECT_EQ(7, atom_getlong(out));
    EXPECT_EQ(gensym("b.wav"), atom_getsym(out + 1));
    // A text held as a string object keeps its text.
    const char *text = atomisstring(out + 2)
                           ? string_getptr(reinterpret_cast<t_string *>(atom_getobj(out + 2)))
                           : atom_getsym(out + 2)->s_name;
    EXPECT_STREQ("c d.wav", text);
    // collection_getcontents hands over an array that the caller frees, apart from the collection.
    object_free(got);
    object_free(c);
}

TEST_F(Collections, AMissingTypeReadsAsUnknownAndWritesBackSo)
{
    t_dictionary *d = json_dict(R"({"name":"Odd","contents":["x"]})");
    t_object *c = collection_fromdictionary(d);
    object_free(d);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(gensym("unknown"), collection_gettype(c));
    t_dictionary *back = collection_todictionary(c);
    t_symbol *type = nullptr;
    // The type was absent from the input and is still written, so reading the result again gives
    // the same type.
    EXPECT_EQ(0, dictionary_getsym(back, gensym("type"), &type));
    EXPECT_EQ(gensym("unknown"), type);
    object_free(back);
    object_free(c);
}

TEST_F(Collections, UpdatingWritesFileListsAndQueriesOnlyAndRefusesBadNames)
{
    // Two entries that can be written, a container that is passed over without an error, and a
    // name that leads out of the folder.
    t_dictionary *d = json_dict(R"({"collections":[
        {"name":"Mine","type":"filelist","contents":["a.wav"]},
        {"name":"Saved","type":"query","contents":["kind:audio"]},
        {"name":"Box","type":"container","contents":[]},
        {"name":"../escape","type":"filelist","contents":["x"]}]})");
    ASSERT_NE(nullptr, d);
    // The folder is made when missing; each file written is told to the views.
    std::filesystem::remove_all(collectionsFolder());
    auto *listener = static_cast<t_object *>(object_alloc(collection_listener_class()));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(listener, collection_manager()));
    // Cleared after attaching, so only what the update tells is recorded.
    collection_heard().clear();
    {
        ConsoleCapture console;
        // One refused entry makes the whole answer -1, but the entries that can be written are
        // written all the same.
        EXPECT_EQ(-1, collection_updatefromdictionary(d));  // the bad name is refused
        EXPECT_EQ(1u, console.count("collection: the name \"../escape\" cannot be a file name"))
            << console.joined();
    }
    // One message per file written, in the order of the dictionary, and none for the container or
    // the refused name.
    EXPECT_EQ((std::vector<std::string>{"modified Mine", "modified Saved"}), collection_heard());
    // Detached before it is freed, so the manager does not go on telling a freed object.
    object_detach_byptr(listener, collection_manager());
    object_free(listener);
    object_free(d);
    EXPECT_TRUE(exists("Mine"));
    EXPECT_TRUE(exists("Saved"));
    EXPECT_FALSE(exists("Box"));
    // The file that joining folder and name unchecked would have made, one level above the
    // collections.
    EXPECT_FALSE(std::filesystem::exists(collectionsFolder() + "/../escape.zolcoll"));
    EXPECT_EQ(-1, collection_updatefromdictionary(nullptr));

    t_atomarray *names = nullptr;
    ASSERT_EQ(0, collection_getallnames(&names, COLLECTION_USER));
    // Counts the files "Mine" and "Saved"; the caller frees the array.
    EXPECT_EQ(2, atomarray_getsize(names));
    object_free(names);
}

TEST_F(Collections, RenamingKeepsEveryFileAndDeletingTellsTheViews)
{
    writeCollection("A", R"({"name":"A","type":"filelist","contents":["a.wav"]})");
    writeCollection("B", R"({"name":"B","type":"filelist","contents":["b.wav"]})");
    EXPECT_EQ(-1, collection_renamenamed("A", "B"));  // would overwrite B
    EXPECT_TRUE(exists("A"));
    EXPECT_TRUE(exists("B"));
    // A rename to the same name succeeds and must leave the file: writing the new one and deleting
    // the old would otherwise remove the only copy.
    EXPECT_EQ(0, collection_renamenamed("A", "A"));
    EXPECT_TRUE(exists("A"));
    {
        // The refused rename is repeated with the console captured, to check its one message.
        ConsoleCapture console;
        EXPECT_EQ(-1, collection_renamenamed("A", "B"));
        EXPECT_EQ(1u, console.count("collection: \"B\" exists already; \"A\" keeps its name"))
            << console.joined();
    }
    // An empty name, a name with either kind of slash and the parent folder. The file "A" must
    // outlast all of them.
    for (const char *bad : {"", "x/y", "..", "a\\b"}) EXPECT_EQ(-1, collection_renamenamed("A", bad));
    EXPECT_TRUE(exists("A"));
    // The manager can also be reached through this symbol, for code that has only the name.
    ASSERT_EQ(gensym("##collectionmanager##")->s_thing, collection_manager());
    auto *listener = static_cast<t_object *>(object_alloc(collection_listener_class()));
    // Attached after the refused renames, so only the changes that take place are compared at the
    // end.
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(listener, collection_manager()));
    collection_heard().clear();
    EXPECT_EQ(0, collection_renamenamed("A", "C"));
    EXPECT_FALSE(exists("A"));
    t_object *c = collection_read(nullptr, 0, "C");
    ASSERT_NE(nullptr, c);
    // The file was written with the name "A" inside; the rename has to change that text as well as
    // the file name.
    EXPECT_EQ(gensym("C"), collection_getname(c));
    object_free(c);
    EXPECT_EQ(-1, collection_renamenamed("missing", "D"));
    EXPECT_EQ(0, collection_deletenamed("C"));
    EXPECT_FALSE(exists("C"));
    EXPECT_EQ(-1, collection_deletenamed("C"));
    // The rename tells of the new name first and of the old one's end after it. The failed rename
    // and the second deletion tell nothing.
    EXPECT_EQ((std::vector<std::string>{"modified C", "delete A", "delete C"}), collection_heard());
    object_detach_byptr(listener, collection_manager());
    object_free(listener);
}

TEST_F(Collections, ACollectionTermNarrowsTheSearchToItsFiles)
{
    add({{"a.wav", "audiofile", "a"}, {"b.wav", "audiofile", "b"}, {"c.zolpat", "patcher", "c"},
         {"it's.wav", "audiofile", "it's"}});
    writeCollection("Picks", R"({"name":"Picks","type":"filelist","contents":["a.wav","it's.wav"]})");
    writeCollection("Sounds", R"({"name":"Sounds","type":"query","contents":["kind:audio"]})");
    // A query that names itself. It must end with no files instead of looking itself up without
    // end.
    writeCollection("Loop", R"({"name":"Loop","type":"query","contents":["collection:Loop"]})");
    // "@user" names the place that a term without a suffix finds here too. Other places and
    // unknown packages give nothing, not the user's list. A word after the term narrows the
    // collection further.
    const struct {
        const char *text;
        std::set<std::string> found;
    } cases[] = {
        {"collection:Picks", {"a.wav", "it's.wav"}},
        {"collection:Picks@user", {"a.wav", "it's.wav"}},
        {"collection:Picks@orvane", {}},
        {"collection:Picks@NoSuchPackage", {}},
        {"collection:Sounds", {"a.wav", "b.wav", "it's.wav"}},
        {"collection:Sounds b", {"b.wav"}},
        {"collection:Loop", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d;
        unibrowser_search_dosearch(c.text, d.d);
        EXPECT_EQ(c.found, set_of(rows_of(d.d)));
    }
    BuiltSearch picks("collection:Picks");
    // The apostrophe in "it's.wav" shows undoubled because the renderer puts bound values in as
    // they are; the value is not part of the statement's text.
    EXPECT_NE(std::string::npos, picks.where().find(" (_filename IN ('a.wav', 'it's.wav')) "));
    EXPECT_TRUE(picks.query.scope);
    BuiltSearch sounds("collection:Sounds");
    EXPECT_TRUE(sounds.query.scope);
    EXPECT_EQ(std::string::npos, sounds.where().find("Q58"));  // its own scope: no exclusion

    Dict names;
    // Completing collection names answers 1, unlike the 0 of file names and tags.
    EXPECT_EQ(1, unibrowser_search_autocomplete_dosearch(2, "kind:audio, so", names.d));
    EXPECT_EQ(1, dictionary_getentrycount(names.d));
    Dict all;
    // This call answers -1 although it fills the dictionary, so the entries are what is checked.
    EXPECT_EQ(-1, unibrowser_search_collection_getall(all.d));
    t_object *user = nullptr;
    ASSERT_EQ(0, dictionary_getatomarray(all.d, gensym("collections"), &user));
    // Three files were written, and the one that names itself is listed like the others. The array
    // belongs to all.d.
    EXPECT_EQ(3, atomarray_getsize(reinterpret_cast<t_atomarray *>(user)));

    t_object *list = collection_read(nullptr, 0, "Picks");
    t_dictionary *files = nullptr;
    ASSERT_EQ(0, collection_filedictionary(list, &files));
    // A file list gives its own two names, while the query below is run against the database and
    // gives the three audio files, without "c.zolpat".
    EXPECT_EQ(2, dictionary_getentrycount(files));
    object_free(files);
    object_free(list);
    t_object *query = collection_read(nullptr, 0, "Sounds");
    ASSERT_EQ(0, collection_filedictionary(query, &files));
    EXPECT_EQ(3, dictionary_getentrycount(files));
    object_free(files);
    object_free(query);
}

TEST_F(Collections, FilesWithoutANameOrUnreadableGiveNothing)
{
    writeCollection("Nameless", R"({"type":"filelist","contents":["a.wav"]})");
    writeCollection("Broken", "{ not json");
    // The file is there and parses, but without a name inside it there is no collection; the name
    // of the file does not stand in for it.
    EXPECT_EQ(nullptr, collection_read(nullptr, 0, "Nameless"));
    EXPECT_EQ(nullptr, collection_read(nullptr, 0, "Broken"));
    // A name that leads out of the folder is refused as well.
    EXPECT_EQ(nullptr, collection_read(nullptr, 0, "../Broken"));
    EXPECT_EQ(nullptr, collection_find(gensym("Nameless")));
    t_atomarray *all = nullptr;
    EXPECT_EQ(0, collection_getall(&all, COLLECTION_USER));
    object_free(all);
    Dict d;
    // A term whose collection cannot be read finds nothing; it is not dropped, which would open
    // the search to all files.
    unibrowser_search_dosearch("collection:Nameless", d.d);
    EXPECT_TRUE(rows_of(d.d).empty());
}

// The application's interfaces folder with its collections and two packages with their own,
// the same name in several places.
class CollectionsElsewhere : public Collections {
protected:
    void SetUp() override
    {
        Collections::SetUp();
        // One sound file per collection, so the file that is found tells which place was read: "a"
        // the user's folder, "b" the application's, "c" and "e" the package Pkg, "d" the package
        // Other.
        add({{"a.wav", "audiofile", "a"}, {"b.wav", "audiofile", "b"}, {"c.wav", "audiofile", "c"},
             {"d.wav", "audiofile", "d"}, {"e.wav", "audiofile", "e"}});
        writeCollection("Picks", R"({"name":"Picks","type":"filelist","contents":["a.wav"]})");
        // The folders have to exist before files are put into them.
        for (const char *made : {"interfaces", "packages/Pkg/collections", "packages/Other/collections"})
            app.addFolder(made);
        app.addFile("interfaces/factory_content.json",
                    R"({"collections":[{"name":"Picks","type":"filelist","contents":["b.wav"]},
                        {"name":"Fact Only","type":"query","contents":["kind:audio"]}]})");
        app.addFile("packages/Pkg/collections/Picks.zolcoll",
                    R"({"name":"Picks","type":"filelist","contents":["c.wav"]})");
        app.addFile("packages/Pkg/collections/Drums.zolcoll",
                    R"({"name":"Drums","type":"filelist","contents":["e.wav"]})");
        app.addFile("packages/Other/collections/Picks.zolcoll",
                    R"({"name":"Picks","type":"filelist","contents":["d.wav"]})");
        app.addFolder("packages/Empty/collections");
        // The application folder is switched only when everything is in it. The package registry
        // is forgotten afterwards, so that the packages are looked up again from the new folder.
        application = std::make_unique<AsApplicationFolder>(id_of(app.path()));
        packages_forgetregistry();
    }
    // In reverse: the folder goes back first and then the registry is forgotten, so later tests do
    // not see the packages made here.
    void TearDown() override
    {
        application.reset();
        packages_forgetregistry();
        Collections::TearDown();
    }
    // A null array gives no names, so a missing entry fails as a plain difference. An atom that is
    // no symbol shows as "?" and fails the comparison in the same way.
    static std::vector<std::string> names(t_atomarray *a)
    {
        std::vector<std::string> out;
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        if (a) atomarray_getatoms(a, &ac, &av);
        for (t_atom_long i = 0; i < ac; ++i)
            out.push_back(atom_gettype(av + i) == atomtype_sym ? atom_getsym(av + i)->s_name : "?");
        return out;
    }
    // Gives null for a null dictionary or a missing key. The array still belongs to d.
    static t_atomarray *array_at(t_dictionary *d, const char *key)
    {
        t_object *a = nullptr;
        if (!d || dictionary_getatomarray(d, gensym(key), &a) != 0) return nullptr;
        return reinterpret_cast<t_atomarray *>(a);
    }
    // Declared before application and so destroyed after it: the folder outlasts its use as the
    // application folder.
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(CollectionsElsewhere, ACollectionTermLooksOnlyInThePlaceItNames)
{
    // The terms with "@orvane" need this folder; without it their empty results would prove
    // nothing.
    ASSERT_NE(0, collection_factoryfolder());
    // "Picks" exists in four places, and a term without a suffix reads the user's alone. The
    // quotes around "Fact Only@orvane" enclose the suffix too, because the name has a blank; that
    // query asks for audio and so finds all five files.
    const struct {
        const char *text;
        std::set<std::string> found;
    } cases[] = {
        {"collection:Picks", {"a.wav"}},
        {"collection:Picks@user", {"a.wav"}},
        {"collection:Picks@orvane", {"b.wav"}},
        {"collection:Picks@Pkg", {"c.wav"}},
        {"collection:Picks@Other", {"d.wav"}},
        {"collection:Picks@Nobody", {}},
        {"collection:Drums@Pkg", {"e.wav"}},
        {"collection:Drums@Other", {}},
        {"collection:Drums@orvane", {}},
        {"collection:Drums@user", {}},
        {"collection:\"Fact Only@orvane\"", {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d;
        unibrowser_search_dosearch(c.text, d.d);
        EXPECT_EQ(c.found, set_of(rows_of(d.d)));
    }
}

TEST_F(CollectionsElsewhere, ListsOfEveryPlaceNameTheirCollections)
{
    Dict all;
    EXPECT_EQ(-1, unibrowser_search_collection_getall(all.d));
    // The names come in the order of the application's file.
    EXPECT_EQ((std::vector<std::string>{"Picks", "Fact Only"}),
              names(array_at(all.d, "factory")));
    EXPECT_EQ((std::vector<std::string>{"Picks"}), names(array_at(all.d, "collections")));
    // Keyed by name, since the order in which packages are listed is not part of the test.
    std::map<std::string, std::set<std::string>> packages;
    t_atomarray *held = array_at(all.d, "packages");
    ASSERT_NE(nullptr, held);
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(held, &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) {
        ASSERT_TRUE(atomisdictionary(av + i));
        auto *one = reinterpret_cast<t_dictionary *>(atom_getobj(av + i));
        t_symbol *name = nullptr, *type = nullptr;
        ASSERT_EQ(0, dictionary_getsym(one, gensym("name"), &name));
        ASSERT_EQ(0, dictionary_getsym(one, gensym("type"), &type));
        // A package appears as a container whose contents are the names of its collections.
        EXPECT_EQ(gensym("container"), type);
        const std::vector<std::string> in = names(array_at(one, "contents"));
        packages[name->s_name] = {in.begin(), in.end()};
    }
    // A package whose folder holds no collection is not listed.
    EXPECT_EQ((std::map<std::string, std::set<std::string>>{{"Pkg", {"Drums", "Picks"}},
                                                            {"Other", {"Picks"}}}),
              packages);

    // Multisets, because "Picks" must come once for each place that has it: the packages alone
    // give it twice, and the user's folder adds a third. A set would hide a missing one.
    const struct {
        int32_t flags;
        std::multiset<std::string> names;
    } cases[] = {
        {COLLECTION_USER, {"Picks"}},
        {COLLECTION_FACTORY, {"Picks", "Fact Only"}},
        {COLLECTION_PACKAGES, {"Picks", "Drums", "Picks"}},
        {COLLECTION_USER | COLLECTION_PACKAGES, {"Picks", "Picks", "Drums", "Picks"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        t_atomarray *got = nullptr;
        ASSERT_EQ(0, collection_getallnames(&got, c.flags));
        const std::vector<std::string> n = names(got);
        EXPECT_EQ(c.names, std::multiset<std::string>(n.begin(), n.end()));
        object_free(got);
        // Reads the collections themselves and not just their names; every name listed must have
        // one that can be read.
        t_atomarray *read = nullptr;
        ASSERT_EQ(0, collection_getall(&read, c.flags));
        EXPECT_EQ(static_cast<t_atom_long>(c.names.size()), atomarray_getsize(read));
        object_free(read);
    }
}

TEST_F(CollectionsElsewhere, NameCompletionListsEachPlaceThatMatches)
{
    using Places = std::map<std::string, std::set<std::string>>;
    // Case does not matter and a suffix does not narrow the places: "PI@Pkg" lists all four. A
    // word matches only where a word of the name starts, so "on" finds "Fact Only" and "nly" does
    // not. With nothing before the suffix or after the comma, every name is listed.
    const struct {
        const char *text;
        Places found; // "collections", "orvane", then "packages/<name>"
    } cases[] = {
        {"kind:audio, pi",
         {{"collections", {"Picks"}}, {"orvane", {"Picks"}}, {"packages/Pkg", {"Picks"}},
          {"packages/Other", {"Picks"}}}},
        {"PI@Pkg", {{"collections", {"Picks"}}, {"orvane", {"Picks"}},
                    {"packages/Pkg", {"Picks"}}, {"packages/Other", {"Picks"}}}},
        {"dr", {{"packages/Pkg", {"Drums"}}}},
        // After a blank; the name keeps its case.
        {"on", {{"orvane", {"Fact Only"}}}},
        {"nly", {}},
        {"x, ", {{"collections", {"Picks"}}, {"orvane", {"Picks", "Fact Only"}},
                 {"packages/Pkg", {"Drums", "Picks"}}, {"packages/Other", {"Picks"}}}},
        {"@orvane", {{"collections", {"Picks"}}, {"orvane", {"Picks", "Fact Only"}},
                     {"packages/Pkg", {"Drums", "Picks"}}, {"packages/Other", {"Picks"}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d;
        // The answer is 1 even for "nly", which matches nothing.
        EXPECT_EQ(1, unibrowser_search_autocomplete_dosearch(2, c.text, d.d));
        t_dictionary *out = nullptr;
        // For collection names "sqlresult" is a dictionary of places and not an array of rows, so
        // rows_of cannot read it.
        ASSERT_EQ(0, dictionary_getdictionary(d.d, gensym("sqlresult"),
                                              reinterpret_cast<t_object **>(&out)));
        Places got;
        for (const char *key : {"collections", "orvane"}) {
            // A place without a match has no key at all, which is why a key that is present must
            // have names.
            if (!dictionary_hasentry(out, gensym(key))) continue;
            const std::vector<std::string> n = names(array_at(out, key));
            EXPECT_FALSE(n.empty()) << key;
            got[key] = {n.begin(), n.end()};
        }
        // Absent when no package matches; present, it must hold at least one package.
        if (t_atomarray *packages = array_at(out, "packages")) {
            t_atom_long ac = 0;
            t_atom *av = nullptr;
            atomarray_getatoms(packages, &ac, &av);
            EXPECT_LT(0, ac);
            for (t_atom_long i = 0; i < ac; ++i) {
                ASSERT_TRUE(atomisdictionary(av + i));
                auto *one = reinterpret_cast<t_dictionary *>(atom_getobj(av + i));
                // Here each package is a dictionary with one entry, the package's name over its
                // matching names, unlike the "name", "type" and "contents" of the full listing.
                ASSERT_EQ(1, dictionary_getentrycount(one));
                t_symbol **keys = nullptr;
                int32_t n = 0;
                ASSERT_EQ(0, dictionary_getkeys(one, &n, &keys));
                const std::vector<std::string> in = names(array_at(one, keys[0]->s_name));
                got[std::string("packages/") + keys[0]->s_name] = {in.begin(), in.end()};
                // The key array is released with the count it came with, after the last use of
                // keys[0].
                dictionary_freekeys(one, n, keys);
            }
        }
        EXPECT_EQ(c.found, got);
    }
}

}  // namespace

