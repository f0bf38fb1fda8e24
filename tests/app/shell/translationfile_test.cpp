// SPDX-License-Identifier: GPL-3.0-or-later
/* Translation file readers: comma-separated lines (quoted fields, doubled quotes, escapes,
   line ends) and quoted pairs (spaces around percent signs, escapes, unterminated quotes, the
   length cap), each entry checked through the translation table; the line and pair readers
   one step at a time, their entries caught by a recording store. */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/translationfile_internal.h"
#include "kernel/data/text/safe_format_internal.h"

namespace {
namespace translationfile_test {

// One lookup to check after a text was parsed into the table.
struct Entry {
    std::string source;
    std::string want;  // the translation the table must hold
};

// Looks up through the symbol, as the table is keyed by symbols. A source without an entry comes
// back unchanged, so a missing entry shows up as the source text itself.
std::string translated(const std::string &source)
{
    return symbol_tr(gensym(source.c_str()))->s_name;
}

class TranslationFile : public ::testing::Test {
protected:
    // The table outlives a single test, so it is emptied before and after each one; otherwise an
    // entry such as "Open" could satisfy a later test or change its result.
    void SetUp() override { translations_init(); }
    void TearDown() override { translations_init(); }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Filled by record, which is handed over as a plain function and so has no other place to keep
// what it receives. It holds the entries of the latest call of steps, which clears it first.
Pairs recorded;

void record(t_symbol *source, t_symbol *translated)
{
    recorded.emplace_back(source->s_name, translated->s_name);
}

// Every answer of step until it gives -1 (at most 20 steps), and the entries it stored.
template <typename Step>
std::vector<int32_t> steps(const char *text, Step step)
{
    recorded.clear();
    t_tr_reading state = tr_reading(text, record);
    std::vector<int32_t> answers;
    // An answer of 0 means one more entry was read. The limit catches a reader that never reaches
    // its end: it leaves twenty zeros without a final -1, and the comparison with the wanted
    // answers fails.
    do {
        answers.push_back(step(&state));
    } while (answers.back() == 0 && answers.size() < 20);
    return answers;
}

TEST(TranslationLines, EachLineIsOneEntryAndTheEndAnswersMinusOne)
{
    struct Case {
        const char *label;
        const char *text;
        Pairs entries;
    };
    // A line feed makes an entry even when nothing stands before it, while an empty text makes
    // none. With more than two fields the middle ones are lost: "a,b,c" stores a with c.
    const Case cases[] = {
        {"two fields", "Open,Ouvrir\n", {{"Open", "Ouvrir"}}},
        {"quoted first field keeps its commas", "\"a, b, c\",x\n", {{"a, b, c", "x"}}},
        {"three fields: the last is the value", "a,b,c\n", {{"a", "c"}}},
        {"doubled quotes give one", "\"say \"\"hi\"\"\",dire\n", {{"say \"hi\"", "dire"}}},
        {"one field: an empty value", "Lone\n", {{"Lone", ""}}},
        {"an empty line is an entry", "\nA,a\n", {{"", ""}, {"A", "a"}}},
        {"the last line keeps its last character", "A,a\nB,bc", {{"A", "a"}, {"B", "bc"}}},
        {"a last line of one character", "A,a\nB", {{"A", "a"}, {"B", ""}}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int32_t> answers = steps(c.text, tr_parsecsvline);
        // One 0 for each entry and a single -1 after them, so two entries want {0, 0, -1}. The end
        // is a step of its own and is not reported together with the last entry.
        std::vector<int32_t> want(c.entries.size(), 0);
        want.push_back(-1);
        EXPECT_EQ(want, answers);
        EXPECT_EQ(c.entries, recorded);
    }
    EXPECT_EQ(-1, tr_parsecsvline(nullptr));
}

TEST(TranslationLines, SplittingALine)
{
    struct Case {
        const char *line;
        const char *source, *value;
    };
    // An empty field after a trailing comma does not replace the value, so "a,b," still gives b. A
    // quoted field that never closes is dropped whole, and a carriage return stays part of the
    // value.
    const Case cases[] = {
        {"Open,Ouvrir", "Open", "Ouvrir"},   {"a,b,c", "a", "c"},
        {"a,b,", "a", "b"},                  {"\"x,y\",z", "x,y", "z"},
        {"\"q\"\"r\",s", "q\"r", "s"},       {"a\\\\b,c", "a\\b", "c"},
        {"one", "one", ""},                  {"", "", ""},
        {"A,a\r", "A", "a\r"},               {"\"open", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        t_symbol *source = nullptr, *value = nullptr;
        // The length counts bytes without the terminator. The answer is 0 for the empty line as
        // well, which splits into two empty texts.
        EXPECT_EQ(0, tr_splitcsvline(c.line, static_cast<int32_t>(std::string(c.line).size()),
                                     &source, &value));
        EXPECT_STREQ(c.source, source->s_name);
        EXPECT_STREQ(c.value, value->s_name);
    }
}

TEST(TranslationLines, QuotedPairsOneAtATime)
{
    struct Case {
        const char *label;
        const char *text;
        Pairs entries;
    };
    // Percent signs are normalised while reading. A letter or digit directly before one gets a
    // space after it, and spaces behind the sign are dropped: "a%d" is stored as "a %d". A percent
    // directly before the closing quote stays as it is. Callers must look up the normalised form.
    const Case cases[] = {
        {"a pair", "\"Open\" = \"Ouvrir\";", {{"Open", "Ouvrir"}}},
        {"a percent after a letter gets a space", "\"a%d\" = \"x\";", {{"a %d", "x"}}},
        {"and after a digit", "\"9%s\" = \"x\";", {{"9 %s", "x"}}},
        {"not before the closing quote", "\"a%\" = \"x\";", {{"a%", "x"}}},
        {"not after a space", "\"a %d\" = \"x\";", {{"a %d", "x"}}},
        {"spaces after a percent are dropped", "\"%   d\" = \"x\";", {{" %d", "x"}}},
        {"a backslash escapes a quote", "\"a\\\"b\" = \"x\";", {{"a\"b", "x"}}},
        {"a backslash is dropped", "\"\\a\" = \"x\";", {{"a", "x"}}},
        {"two pairs", "\"A\" = \"a\";\n\"B\" = \"b\";", {{"A", "a"}, {"B", "b"}}},
        {"no closing quote: nothing stored", "\"A\" = \"a", {}},
        {"no translation", "\"A\" = ", {}},
        {"a key that never closes", "\"A", {}},
        {"no quote at all", "A = a;", {}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int32_t> answers = steps(c.text, tr_parsequotedpair);
        // A pair cut off anywhere before its last closing quote counts as the end: the step
        // answers -1 and stores nothing.
        std::vector<int32_t> want(c.entries.size(), 0);
        want.push_back(-1);
        EXPECT_EQ(want, answers);
        EXPECT_EQ(c.entries, recorded);
    }
    EXPECT_EQ(-1, tr_parsequotedpair(nullptr));
}

TEST(TranslationLines, AQuotedTextEndsAtItsClosingQuote)
{
    struct Case {
        const char *text;  // read from just after its opening quote
        int32_t result;
        const char *out;
        int32_t position;  // where the reading stops
    };
    // The position is that of the closing quote itself, not the one after it: in a\"b" the
    // characters have the indexes 0 to 4, and the reading stops at 4. A text without a closing
    // quote leaves the position at its start, 0.
    const Case cases[] = {
        {"abc\" rest", 0, "abc", 3},  {"\"", 0, "", 0}, {"a\\\"b\"", 0, "a\"b", 4},
        {"no close", -1, "", 0},      {"", -1, "", 0},  {"a\\\"", -1, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_tr_reading state = tr_reading(c.text, record);
        // Starts as a valid symbol, because its name is compared after failed reads too.
        t_symbol *out = gensym("");
        EXPECT_EQ(c.result, tr_readquoted(&state, &out));
        EXPECT_STREQ(c.out, out->s_name);
        EXPECT_EQ(c.position, state.position);
    }
}

// Far past the buffer: the text is cut and the reading goes on after its closing quote.
TEST(TranslationLines, ATenThousandCharacterTextIsCutNotOverrun)
{
    const std::string longText(10000, 'w');
    const std::string text = "\"" + longText + "\" = \"long\";\"next\" = \"after\";";
    steps(text.c_str(), tr_parsequotedpair);
    // Stops the test here on a wrong count, since both entries are indexed below. A reader that
    // stopped at the limit without looking for the closing quote would pair the remaining quotes
    // wrongly and lose "next".
    ASSERT_EQ(2u, recorded.size());
    EXPECT_EQ(std::string(TRANSLATION_TEXT_MAX, 'w'), recorded[0].first);
    EXPECT_EQ("long", recorded[0].second);
    EXPECT_EQ(Pairs::value_type("next", "after"), recorded[1]);
}

TEST_F(TranslationFile, CommaSeparatedLines)
{
    struct Case {
        const char *label;
        const char *text;
        // Both places are checked, so a case with a single entry repeats it.
        Entry entries[2];
    };
    // Quotes enclose a field only when they open it; inside a field, as in Say "hi" now, they are
    // kept. A backslash is dropped and the character after it is taken literally. The multi-byte
    // literals are split before the "e" because a hex escape in C++ runs on over every hex digit
    // and would swallow that letter.
    const Case cases[] = {
        {"two columns", "Open,Ouvrir", {{"Open", "Ouvrir"}, {"Open", "Ouvrir"}}},
        {"last column wins", "Open,Ouvrir,Offen", {{"Open", "Offen"}, {"Open", "Offen"}}},
        {"trailing comma", "Open,Ouvrir,", {{"Open", "Ouvrir"}, {"Open", "Ouvrir"}}},
        {"quoted comma", "\"Save, as\",Enregistrer sous",
         {{"Save, as", "Enregistrer sous"}, {"Save, as", "Enregistrer sous"}}},
        {"last line without feed", "A,a\nB,b", {{"A", "a"}, {"B", "b"}}},
        {"feed at the end", "A,a\nB,b\n", {{"A", "a"}, {"B", "b"}}},
        {"carriage returns stay", "A,a\r\nB,b\r\n", {{"A", "a\r"}, {"B", "b\r"}}},
        {"no comma", "Lone\nA,a", {{"Lone", ""}, {"A", "a"}}},
        {"quotes inside a field", "Say \"hi\" now,Dis", {{"Say \"hi\" now", "Dis"},
                                                          {"Say \"hi\" now", "Dis"}}},
        {"doubled quotes", "\"a \"\"b\"\" c\",x", {{"a \"b\" c", "x"}, {"a \"b\" c", "x"}}},
        {"escaped quote and backslash", "a\\\"b\\\\c,y", {{"a\"b\\c", "y"}, {"a\"b\\c", "y"}}},
        {"lone backslash dropped", "\\x,y", {{"x", "y"}, {"x", "y"}}},
        {"open quote at the end dropped", "Open,\"Ouv", {{"Open", ""}, {"Open", ""}}},
        {"later line replaces", "A,1\nA,2", {{"A", "2"}, {"A", "2"}}},
        {"multi-byte text", "Gr\xc3\xb6\xc3\x9f" "e,Taille",
         {{"Gr\xc3\xb6\xc3\x9f" "e", "Taille"}, {"Gr\xc3\xb6\xc3\x9f" "e", "Taille"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The cases reuse sources such as "Open" and "A", so an entry left by the previous case
        // could hide a missing one.
        translations_init();
        tr_parsecsv(c.text);
        for (const Entry &e : c.entries) EXPECT_EQ(e.want, translated(e.source)) << e.source;
    }
}

TEST_F(TranslationFile, QuotedPairs)
{
    struct Case {
        const char *label;
        const char *text;
        Entry entry;
    };
    // In "100% done" the digit before the percent asks for a space and the space behind it is
    // dropped, which gives "100 %done". Text outside the quotes is skipped, so comments, line
    // feeds and a missing semicolon do no harm.
    const Case cases[] = {
        {"a pair", "\"Open %s\" = \"Ouvrir %s\";", {"Open %s", "Ouvrir %s"}},
        {"space before a percent", "\"Open%s\" = \"x\";", {"Open %s", "x"}},
        {"space moves behind the percent", "\"100% done\" = \"y\";", {"100 %done", "y"}},
        {"percent before the closing quote", "\"50%\" = \"z\";", {"50%", "z"}},
        {"escaped quotes", "\"Say \\\"hi\\\"\" = \"Dis \\\"salut\\\"\";",
         {"Say \"hi\"", "Dis \"salut\""}},
        {"escaped letter", "\"\\q\" = \"r\";", {"q", "r"}},
        {"escaped backslash", "\"a\\\\b\" = \"c\";", {"a\\b", "c"}},
        {"outside text skipped", "/* notes */ \"A\"\n=\n\"a\" ; junk", {"A", "a"}},
        {"second of two pairs", "\"A\" = \"a\";\n\"B\" = \"b\";", {"B", "b"}},
        {"unterminated keeps the earlier", "\"C\" = \"c\";\n\"D\" = \"d", {"C", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        translations_init();
        tr_parsetext(c.text);
        EXPECT_EQ(c.entry.want, translated(c.entry.source));
    }
    translations_init();
    tr_parsetext("\"C\" = \"c\";\n\"D\" = \"d");
    EXPECT_EQ("D", translated("D"));  // no entry
    // The table is not emptied before this call: the complete pair is stored even though the key
    // after it never closes.
    tr_parsetext("\"E\" = \"e\";\n\"F");
    EXPECT_EQ("e", translated("E"));
}

TEST_F(TranslationFile, QuotedTextsAreCutAtTheirLimit)
{
    struct Case {
        const char *label;
        std::string character;  // repeated past the limit
    };
    // The limit counts characters, not bytes. A text of TRANSLATION_TEXT_MAX three-byte characters
    // must be kept whole, although it takes three times as many bytes, and a cut must not fall
    // inside a character.
    const Case cases[] = {{"one byte", "x"}, {"two bytes", "\xc3\xa9"}, {"three", "\xe2\x82\xac"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        translations_init();
        std::string kept, text;
        for (int i = 0; i < TRANSLATION_TEXT_MAX; ++i) kept += c.character;
        // Two characters too many, then an escaped quote within the part that is cut off. The
        // skipping has to honour the backslash there: taking that quote as the end would shift the
        // pairing of all later quotes, and "next" would not be found.
        text = "\"" + kept + c.character + c.character + "\\\" still skipped\" = \"long\";"
               "\"next\" = \"after\";";
        tr_parsetext(text.c_str());
        EXPECT_EQ("long", translated(kept));
        EXPECT_EQ("after", translated("next"));  // reading went on past the skipped tail
    }
}

TEST_F(TranslationFile, BadInputEndsCleanly)
{
    // Lone quotes, backslashes and percent signs at the very end, and multi-byte characters cut
    // short: places where a reader that looks one character ahead could pass the terminator.
    const char *texts[] = {
        "", "\n\n", "\"", "\"\"", ",", "\xff\xfe,\xc3", "Open,\xe2\x82", "\"A\xe2\" = \"\xf0",
        "\\", "\"\\", "a\\", "%", "\"%", "\"a\" = \"%",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        // Both readers get every text, whichever format it resembles, and share one table without
        // a reset. The lookups after the loop read what these calls left there.
        tr_parsecsv(text);
        tr_parsetext(text);
    }
    tr_parsecsv(nullptr);
    tr_parsetext(nullptr);
    EXPECT_EQ("\xc3", translated("\xff\xfe"));  // the bytes pass through as they are
    EXPECT_EQ("\xe2\x82", translated("Open"));
}

// A translated text is data: formatted with the safe formatter, a conversion it should not
// hold is refused instead of reaching printf.
TEST_F(TranslationFile, TranslatedTextsFormatSafely)
{
    // The second translation holds %n where its source holds %s. In printf that conversion writes
    // through a pointer argument, and here the argument would be "doc". safe_format must answer -1
    // for it, while the matching first pair is formatted as usual.
    tr_parsetext("\"Open %s\" = \"Ouvrir %s\"; \"Close %s\" = \"Fermer %n\";");
    char out[64];
    EXPECT_EQ(0, safe_format(out, sizeof out, translated("Open %s").c_str(), "doc"));
    EXPECT_STREQ("Ouvrir doc", out);
    EXPECT_EQ(-1, safe_format(out, sizeof out, translated("Close %s").c_str(), "doc"));
}

}  // namespace translationfile_test
}  // namespace
