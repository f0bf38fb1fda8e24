// SPDX-License-Identifier: GPL-3.0-or-later
/* The search language: what the parser makes of a text, how kind and package terms are
   gathered, and the conditions built from the tree, shown with their values in place. Every
   statement built is also run on the file database, so each must be SQL that SQLite takes,
   and the rows it finds show that a value matches as the text it is. */
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/browser/search/search_support.h"

namespace {

// Checks typed search texts against tables of expected results, from raw tokens up to rows found.
// Parser cases call searchterm_parse and flatten the token list with tree(), while the others
// mostly build a BuiltSearch, which keeps the tokens, the echo, the return codes and the finished
// query. An answer of 0 means a statement was built and is then prepared with its values on the
// fixture's database; -1 means the text was refused and the query's where stays empty. Cases that
// look at rows add their own first and read them back through search_run.
class SearchLanguage : public SearchDatabase {};

// The texts of a level's tokens, "(...)" for a group with its members.
std::string tree(t_linklist *list)
{
    std::string out;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        t_searchterm_token *t = token_at(list, i);
        // Quotes are gone from a token's text, so a quoted phrase prints just like separate words:
        // "a quoted phrase next" is two tokens here, not four.
        if (!out.empty()) out += " ";
        if (t->connector == SEARCHTERM_NOT) out += "!";
        if (t->connector == SEARCHTERM_AND) out += "&";
        if (t->connector == SEARCHTERM_OR) out += "|";
        // The connector goes before the prefix, so a negated kind reads "!kind:x". Groups can
        // carry a prefix too, as in "kind:(|kind:audio |video)".
        if (t->prefix) out += std::string(t->prefix) + ":";
        out += t->term ? std::string(t->text) : "(" + tree(t->children) + ")";
    }
    return out;
}

// The cases fix where the syntax stops. Connectors count only in capitals and before a blank or an
// opening parenthesis, so "and", "ANDY" and a NOT followed by a tab stay words. A group of one
// member collapses into it, surplus closing parentheses are dropped, an unclosed quote runs to the
// end, a quote inside a word is an ordinary character, and an empty phrase leaves no token.
TEST_F(SearchLanguage, TheParserMakesTermsGroupsAndConnectorsAsTyped)
{
    const struct {
        const char *text;
        const char *tree;
    } cases[] = {
        {"and Or ANDY", "and Or ANDY"},
        {"AND(x y)", "&(x y)"},
        {"a AND b OR c", "a &b |c"},
        {"NOT (tag:a tag:b)", "!(tag:a tag:b)"},
        {"\"a quoted phrase\" next", "a quoted phrase next"},
        {"\"runs to the end", "runs to the end"},
        {"kind: audio", "kind:audio"},
        {"foo: ", "foo:"},
        {"kind:tag:x", "kind:tag:x"},
        {"(single)", "single"},
        {"((x y) z))) )", "((x y) z)"},
        {"NOT\tword", "NOT word"},
        {"wo\"rd", "wo\"rd"},
        {"\"\" x", "x"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        t_linklist *tokens = searchterm_parse(c.text);
        // The empty text must give an empty list too, not null.
        ASSERT_NE(nullptr, tokens);
        EXPECT_EQ(c.tree, tree(tokens));
        // The list belongs to the caller; tree() only reads it.
        object_free(tokens);
    }
}

TEST_F(SearchLanguage, LongTermsAndDeepNestingAreCutNotOverrun)
{
    const std::string word(5000, 'w');
    // The prefix is 404 characters and the term 5000. Both are expected at exactly their maximum
    // by strlen, so the two limits count characters without the terminating null.
    t_linklist *tokens = searchterm_parse(("kind" + std::string(400, 'k') + ":" + word).c_str());
    ASSERT_EQ(1, linklist_getsize(tokens));
    EXPECT_EQ(size_t(SEARCHTERM_TEXT_MAX), std::strlen(token_at(tokens, 0)->text));
    EXPECT_EQ(size_t(SEARCHTERM_PREFIX_MAX), std::strlen(token_at(tokens, 0)->prefix));
    object_free(tokens);

    // Ten thousand open groups, each with two members: nothing runs deeper than allowed.
    std::string deep;
    // Two words in each group matter: a group with a single member would collapse into it, as
    // "(single)" does, and might not nest at all.
    for (int i = 0; i < 10000; ++i) deep += "(a b ";
    BuiltSearch built(deep.c_str());
    // Describing the search has to refuse the depth as well, not only building its conditions.
    EXPECT_EQ(-1, built.described);
    EXPECT_EQ(-1, built.answer);
    EXPECT_EQ("", built.query.where);

    // Parentheses alone, with no member in any group, must be refused in the same way.
    BuiltSearch opened(std::string(10000, '(').c_str());
    EXPECT_EQ(-1, opened.answer);
    // Within the limit the nesting is built.
    std::string fine;
    // None of these ten groups is closed, and the search is still built, so a missing closing
    // parenthesis is no reason to refuse.
    for (int i = 0; i < 10; ++i) fine += "(a b ";
    BuiltSearch shallow(fine.c_str());
    EXPECT_EQ(0, shallow.answer);
    EXPECT_TRUE(prepares(shallow.sql(), shallow.query.values()));
}

// Every kind the browser lists itself, which "other" leaves out.
#define ZPS_OTHER_KINDS                                                                          \
    "(  'object', 'patcher', 'project', 'helpfile', 'java', 'javascript', 'shader', 'pass', "   \
    "'material', 'model', 'textfile', 'json', 'xmlfile', 'yaml', 'audiofile', 'moviefile', "    \
    "'imagefile', 'vectorimagefile', 'snippetfile', 'zolforstage', 'collective', 'qubdsp', "    \
    "'qubvyx', 'qubexpr', 'qubobject_common', 'qubobject_dsp', 'qubobject_vyxel')"

// Kind terms typed side by side are joined with OR, since a row has one _kind and asking for two
// at once would find nothing. Gathering puts the later term first: "kind:audio kind:video" gives
// moviefile before audiofile, while a group typed as "kind:(audio video)" keeps its order. In that
// group the second member has no prefix of its own, yet is still matched against _kind.
TEST_F(SearchLanguage, KindAndPackageTermsAreGatheredIntoOneBlock)
{
    const struct {
        const char *text;
        const char *tree;
        const char *where;
    } cases[] = {
        {"kind:audio kind:video", "&kind:(|kind:video |kind:audio)",
         "  (  ((_kind IS 'moviefile') OR (_kind IS 'audiofile') )  ) "},
        {"kind:(audio video)", "kind:(|kind:audio |video)",
         "  (  ((_kind IS 'audiofile') OR (_kind IS 'moviefile') )  ) "},
        {"kind:(audio)", "kind:audio", " ((_kind IS 'audiofile') ) "},
        {"kind:code", "kind:code", " ((_kind IN ('java', 'javascript')) ) "},
        {"NOT kind:qubobject", "!kind:qubobject",
         " ((_kind NOT LIKE 'qubobject\\_%' ESCAPE '\\') ) "},
        {"package:NULL", "package:NULL", " ((_package IS NULL OR _package IS '') ) "},
        {"NOT package:foo", "!package:foo", " ((_package IS NOT 'foo') ) "},
        {"NOT package:NULL", "!package:NULL",
         " ((_package IS NOT NULL AND _package IS NOT '') ) "},
        // Each alias gives its kind's fragment; other words are kinds as typed.
        {"kind:sound", "kind:sound", " ((_kind IS 'audiofile') ) "},
        {"kind:movie", "kind:movie", " ((_kind IS 'moviefile') ) "},
        {"kind:video", "kind:video", " ((_kind IS 'moviefile') ) "},
        {"kind:snippet", "kind:snippet", " ((_kind IS 'snippetfile') ) "},
        {"kind:image", "kind:image", " ((_kind IN ('imagefile', 'vectorimagefile')) ) "},
        {"kind:picture", "kind:picture", " ((_kind IN ('imagefile', 'vectorimagefile')) ) "},
        {"NOT kind:picture", "!kind:picture",
         " ((_kind NOT IN ('imagefile', 'vectorimagefile')) ) "},
        {"kind:text", "kind:text", " ((_kind IN ('textfile', 'json', 'xmlfile', 'yaml')) ) "},
        {"kind:opengl", "kind:opengl", " ((_kind IN ('shader', 'pass', 'material', 'model')) ) "},
        {"kind:qub", "kind:qub", " ((_kind IN ('qubdsp', 'qubvyx', 'qubexpr')) ) "},
        {"NOT kind:reffile", "!kind:reffile", " ((_kind IS NOT 'reffile') ) "},
        {"kind:other", "kind:other",
         " ((_kind NOT IN " ZPS_OTHER_KINDS
         "AND _kind NOT IN ('reffile', 'tutorial', 'vignette')) ) "},
        // Negated, both lists are asked for at once, which no row is.
        {"NOT kind:other", "!kind:other",
         " ((_kind IN " ZPS_OTHER_KINDS "AND _kind IN ('reffile', 'tutorial', 'vignette')) ) "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Built with true, the where text is expected to end with the conditions; the
        // prefixed-term cases, built without it, expect a location exclusion after them.
        BuiltSearch built(c.text, true);
        // These are the tokens after the build, so the tree shows the gathered form rather than
        // what the parser first returned.
        EXPECT_EQ(c.tree, tree(built.tokens));
        EXPECT_EQ(0, built.answer);
        EXPECT_EQ(c.where, built.where());
        EXPECT_TRUE(prepares(built.sql(), built.query.values()));
    }
}

#undef ZPS_OTHER_KINDS

// Shorter words get narrower patterns. One letter is tried only at the start of the file name and
// the name, two letters also at word starts inside them, and the match anywhere comes with three
// characters.
TEST_F(SearchLanguage, WordsUseThePatternsTheirLengthAllows)
{
    BuiltSearch one("a", true);
    EXPECT_EQ("((_filename LIKE 'a%' ) OR (_name LIKE 'a%' )) ", one.where());

    BuiltSearch two("ab", true);
    EXPECT_NE(std::string::npos, two.where().find("_filename LIKE '% ab%' "));
    // In LIKE an underscore stands for any one character, and SQLite has no escape character
    // unless the ESCAPE clause names one, so the backslash and the clause must come together.
    EXPECT_NE(std::string::npos, two.where().find("_name LIKE '%\\_ab%' ESCAPE '\\'"));
    EXPECT_EQ(std::string::npos, two.where().find("'%ab%'"));

    // "a_" is two characters as typed but three once escaped to "a\_", and it gets the
    // match-anywhere pattern that "ab" above does not.
    BuiltSearch three("a_", true);
    EXPECT_NE(std::string::npos, three.where().find("(_filename LIKE '%a\\_%' ESCAPE '\\' )"));
    EXPECT_NE(std::string::npos, three.where().find("_desc LIKE '%\\_a\\_%' ESCAPE '\\'"));

    // Pointers let the loop visit the three searches without copying them.
    for (const BuiltSearch *b : {&one, &two, &three})
        EXPECT_TRUE(prepares(b->sql(), b->query.values()));
}

TEST_F(SearchLanguage, PrefixedTermsWriteTheirConditionsAndScope)
{
    const struct {
        const char *text;
        // 0 when the search is built, -1 when it is refused.
        int32_t answer;
        const char *where;  // null: not compared
        // Whether the search sets its own scope. Such a search is expected without the location
        // exclusion that other searches get after their conditions.
        bool scope;
    } cases[] = {
        {"lastadded:20", 0,
         " (_added > (SELECT _value from _environment WHERE _key IS 'builddate')) ", true},
        {"recent:false", 0, " (_filename NOT IN ()) ", true},
        {"recent:true", 0, " (_filename IN ()) ", true},
        {"before:2020/1/5", 0, " (_modified < '2020-01-05') ", false},
        {"after:2021-12-3", 0, " (_modified > '2021-12-03') ", false},
        {"before:yesterday", -1, "", false},
        {"foo:bar", -1, "", false},
        {"factory:true", -1, "", true},
        {"path:lib", 0, " (_path LIKE '%lib%' ) ", true},
        {"location:lib", 0, " (_path LIKE '%lib%' ) ", true},
        {"tags:drum", 0, " (_tags LIKE 'drum%' OR _tags LIKE '% drum%' OR _tags LIKE '%,drum%' ) ",
         false},
        {"filename:dr", 0,
         " ((_filename LIKE 'dr%' OR _filename LIKE '% dr%' OR _filename LIKE '%.dr%' OR "
         "_filename LIKE '%-dr%' OR _filename LIKE '%\\_dr%' ESCAPE '\\') OR (_name LIKE 'dr%' OR "
         "_name LIKE '% dr%' OR _name LIKE '%.dr%' OR _name LIKE '%-dr%' OR _name LIKE '%\\_dr%' "
         "ESCAPE '\\')) ",
         false},
        {"tag:drum", 0, " (_tags LIKE 'drum%' OR _tags LIKE '% drum%' OR _tags LIKE '%,drum%' ) ",
         false},
        {"text:hi", 0, " (_filtertext LIKE 'hi%' OR _filtertext LIKE '% hi%' ) ", false},
        {"collection:missing", -1, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        BuiltSearch built(c.text);
        EXPECT_EQ(c.answer, built.answer);
        // Only a built search without its own scope carries the exclusion, so only the start of
        // its text is compared. Refused and scoped searches are compared whole.
        if (c.answer == 0 && !c.scope) {
            // The location exclusion follows the conditions.
            const std::string head = std::string(c.where) +
                                     "AND (_path NOT LIKE 'Q58:/%%' AND _path NOT LIKE './%%'";
            EXPECT_EQ(head, built.where().substr(0, head.size()));
        } else {
            EXPECT_EQ(c.where, built.where());
        }
        // Checked for refused searches too: "factory:true" answers -1 and still has its scope set.
        EXPECT_EQ(c.scope, built.query.scope);
        if (c.answer == 0) {
            // SQLite accepts an empty list after IN, so "recent:true" with nothing recent still
            // prepares and simply matches no row.
            EXPECT_TRUE(prepares(built.sql(), built.query.values()));
        }
    }
    // The number after "lastadded:" becomes the row limit and does not appear in the condition.
    // The descending order must go with it, or the limit would keep arbitrary rows instead of the
    // newest 20.
    BuiltSearch newest("lastadded:20");
    EXPECT_EQ("_added DESC", newest.query.order);
    EXPECT_EQ(20, newest.query.limit);
    EXPECT_NE(std::string::npos, newest.query.toSql().find(" ORDER BY _added DESC  LIMIT 20 "));
    EXPECT_NE(std::string::npos, newest.echo.find("lastadded:"));
}

// Counting a NOT twice would change the rows. For "NOT (tag:a tag:b)", the row tagged "a b" must
// drop out; if the first member were negated again, the group would be false for that row and the
// outer NOT would let it in.
TEST_F(SearchLanguage, NotAppliesOnceToWhatItPrecedes)
{
    add({{"foo.zolpat", "patcher", "foo"}, {"bar.zolpat", "patcher", "bar"},
         {"tagged.zolpat", "patcher", "t", "a"}, {"both.zolpat", "patcher", "u", "a b"},
         {"nulls.zolpat", "patcher", "n", nullptr, "", "", "/data", nullptr}});
    // The checks inside are EXPECT because gtest's ASSERT macros return without a value, which a
    // function returning a list cannot do.
    auto found = [this](const char *text) {
        BuiltSearch built(text);
        EXPECT_EQ(0, built.answer) << text;
        std::vector<std::string> names;
        t_object *result = nullptr;
        // Ordering by file name gives the rows a fixed sequence, so the expected lists can be
        // compared directly.
        EXPECT_EQ(0, search_run(built.sql() + " ORDER BY _filename", built.query.values(), &result));
        for (int32_t r = 0; result && r < db_result_numrecords(result); ++r)
            names.push_back(db_result_string(result, r, 0));
        if (result) object_free(result);
        return names;
    };
    // A row without tags or description is still one that does not match.
    EXPECT_EQ(
        (std::vector<std::string>{"bar.zolpat", "both.zolpat", "nulls.zolpat", "tagged.zolpat"}),
        found("NOT foo"));
    EXPECT_EQ((std::vector<std::string>{"bar.zolpat"}), found("bar NOT foo"));
    // Not both tags: the group is negated, its first member is not negated again.
    EXPECT_EQ(
        (std::vector<std::string>{"bar.zolpat", "foo.zolpat", "nulls.zolpat", "tagged.zolpat"}),
        found("NOT (tag:a tag:b)"));
    // NOT binds to the first tag only. "tagged" has a without b and drops out, while "both" fails
    // the first half but comes back through b.
    EXPECT_EQ((std::vector<std::string>{"bar.zolpat", "both.zolpat", "foo.zolpat",
                                        "nulls.zolpat"}),
              found("NOT tag:a OR tag:b"));
    BuiltSearch group("NOT (tag:a tag:b)", true);
    // Position 0 shows that one NOT opens the whole block. IFNULL is needed because LIKE on a null
    // column gives null, and NOT null is still null, which would lose "nulls.zolpat" from every
    // negated search.
    EXPECT_EQ(0u, group.where().find(" NOT IFNULL( (  (_tags LIKE 'a%' "));
    EXPECT_NE(std::string::npos, group.where().find("AND (_tags LIKE 'b%' "));
}

TEST_F(SearchLanguage, WhatTheUserTypedIsMatchedAsTextInEverySlot)
{
    add({{"it's 50%_off\\x.zolpat", "patcher", "it's 50%_off\\x", "o'k", "pk'g"},
         {"it_s 50xxoff.zolpat", "patcher", "it_s 50xxoff", "ok", "pkg"}});
    // Each text puts an apostrophe, a wildcard or a backslash into a different slot: plain word,
    // name, tag, package, path, text, kind, date and collection.
    const char *texts[] = {
        "\"it's 50%_off\\x\"", "name:\"it's 50%_off\"", "tag:o'k", "package:pk'g",
        "path:'", "text:%", "kind:'", "before:1'-2-3", "collection:it's",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        BuiltSearch built(text);
        // A spliced apostrophe would leave the statement's own ones unpaired.
        EXPECT_EQ(0, std::count(built.query.where.begin(), built.query.where.end(), '\'') % 2);
        // The apostrophe count above covers refused texts as well; only a built statement can be
        // prepared.
        if (built.answer != 0) continue;
        EXPECT_TRUE(prepares(built.sql(), built.query.values()));
    }
    // The escaped text finds only the row that holds it.
    BuiltSearch exact("\"it's 50%_off\\x\"");
    t_object *result = nullptr;
    ASSERT_EQ(0, search_run(exact.sql(), exact.query.values(), &result));
    // One row shows both that the escaped text still matches itself and that the similar second
    // row is left out.
    ASSERT_EQ(1, db_result_numrecords(result));
    EXPECT_STREQ("it's 50%_off\\x.zolpat", db_result_string(result, 0, 0));
    object_free(result);
}

// The echo is written from the gathered tokens, so two kinds come back as one group with the later
// one first. Each top-level entry ends with a blank.
TEST_F(SearchLanguage, DescribeEchoesTheSearchWithItsPrefixes)
{
    const struct {
        const char *text;
        const char *echo;
    } cases[] = {
        {"kind:audio kind:video", "kind:(video OR audio) "},
        {"NOT foo OR bar", "NOT foo OR bar "},
        {"collection:x y", "collection:x y "},
        {"NOT (a b)", "NOT (a b) "},
    };
    const std::string long_word(1500, 'w');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        BuiltSearch built(c.text);
        EXPECT_EQ(c.echo, built.echo);
    }
    // Each entry's line is cut at 1023 characters, its closing blank first.
    const struct {
        // The prefix and connector count towards the 1023: "NOT " takes 4 and leaves 1019 for the
        // word. A cut entry loses its blank, so "b" follows the cut tag directly, while 1022
        // characters leave just enough room for it.
        std::string text, echo;
    } long_cases[] = {
        {long_word, std::string(1023, 'w')},
        {"NOT " + long_word, "NOT " + std::string(1019, 'w')},
        {"tag:" + long_word + " b", "tag:" + std::string(1019, 'w') + "b "},
        {std::string(1022, 'w'), std::string(1022, 'w') + " "},
    };
    for (const auto &c : long_cases) {
        // The first eight characters are enough to name the case without printing over a thousand
        // in a failure.
        SCOPED_TRACE(c.text.substr(0, 8));
        BuiltSearch built(c.text.c_str());
        EXPECT_EQ(c.echo, built.echo);
    }
}

TEST_F(SearchLanguage, RandomTextsAlwaysBuildStatementsSQLiteTakes)
{
    const std::string alphabet = "ab _%\\'\"():,@/-.NOTANDRkindtagpackageNULL";
    // Whole prefixes and connectors are mixed in, about one draw in three, because single
    // characters would rarely spell one.
    const char *pieces[] = {"kind:", "tag:", "package:", "NOT ", "AND ", "OR ", "(", ")",
                            "lastadded:", "before:", "recent:", "name:", "path:", "\""};
    // The fixed seed gives the same texts on every run. Taking remainders instead of using a
    // standard distribution keeps them the same across standard libraries too, since only the
    // generator's output is fixed by the standard.
    std::mt19937 random(20241231);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // From 0 to 23 draws, so the empty text can occur as well.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) {
            if (random() % 3 == 0) text += pieces[random() % std::size(pieces)];
            else text += alphabet[random() % alphabet.size()];
        }
        SCOPED_TRACE(text);
        BuiltSearch built(text.c_str());
        if (built.answer != 0) {
            // A refused search must not leave half-built conditions behind.
            EXPECT_EQ("", built.query.where);
            continue;
        }
        EXPECT_TRUE(prepares(built.sql(), built.query.values()));
    }
}

// Month and day are padded to two digits and the year to four, so comparing dates as text orders
// them by time. Both separators must be the same, anything after the day is dropped, and a year
// too large for an int32_t is held at 2147483647.
TEST_F(SearchLanguage, DatesAreNormalisedOrRefused)
{
    const struct {
        const char *text;
        int32_t answer;
        const char *out;
    } cases[] = {
        {"2020/1/5", 0, "2020-01-05"},  {"2020-1-5", 0, "2020-01-05"},
        {"7-8-9 x", 0, "0007-08-09"},   {"2020/1", -1, "2020/1"},
        {"yesterday", -1, "yesterday"}, {"99999999999999999999-1-1", 0, "2147483647-01-01"},
        {"2020-1/5", -1, "2020-1/5"},
    };
    for (const auto &c : cases) {
        // The function rewrites its argument in place, so each case works on a copy. A refused
        // date must come back unchanged.
        std::string text = c.text;
        EXPECT_EQ(c.answer, searchterm_normalizedate(text)) << c.text;
        EXPECT_EQ(c.out, text);
    }
}

TEST(SearchText, HelpersSplitTrimQuoteAndEscape)
{
    // Empty parts are dropped but blanks are kept, so trimming is a separate step.
    EXPECT_EQ((std::vector<std::string>{"a", " b", "c"}), search_split(",a,, b,c,", ","));
    EXPECT_TRUE(search_split(",,,", ",").empty());
    EXPECT_EQ("a b", search_trim(" \t a b \n"));
    // One quote is taken from each end and the two need not match. A lone quote, which is both
    // ends at once, must give the empty text.
    EXPECT_EQ("ab", search_stripquotes("\"ab'"));
    EXPECT_EQ("", search_stripquotes("\""));
    EXPECT_EQ("drum", search_lowercase("DrUm"));
    // The backslash is doubled because it is the escape character itself. The apostrophe stays as
    // it is: it means nothing to LIKE, and values are passed separately from the statement.
    EXPECT_EQ("50\\%\\_\\\\'", search_escapelike("50%_\\'"));
}

}  // namespace
