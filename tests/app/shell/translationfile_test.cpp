// SPDX-License-Identifier: GPL-3.0-or-later
/* Translation file readers: comma-separated lines (quoted fields, doubled quotes, escapes,
   line ends) and quoted pairs (spaces around percent signs, escapes, unterminated quotes, the
   length cap), each entry checked through the translation table. */
#include <gtest/gtest.h>

#include <string>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/translationfile_internal.h"
#include "kernel/data/text/safe_format_internal.h"

namespace {
namespace translationfile_test {

struct Entry {
    std::string source;
    std::string want;  // the translation the table must hold
};

std::string translated(const std::string &source)
{
    return symbol_tr(gensym(source.c_str()))->s_name;
}

class TranslationFile : public ::testing::Test {
protected:
    void SetUp() override { translations_init(); }
    void TearDown() override { translations_init(); }
};

TEST_F(TranslationFile, CommaSeparatedLines)
{
    struct Case {
        const char *label;
        const char *text;
        Entry entries[2];
    };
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
    tr_parsetext("\"E\" = \"e\";\n\"F");
    EXPECT_EQ("e", translated("E"));
}

TEST_F(TranslationFile, QuotedTextsAreCutAtTheirLimit)
{
    struct Case {
        const char *label;
        std::string character;  // repeated past the limit
    };
    const Case cases[] = {{"one byte", "x"}, {"two bytes", "\xc3\xa9"}, {"three", "\xe2\x82\xac"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        translations_init();
        std::string kept, text;
        for (int i = 0; i < TRANSLATION_TEXT_MAX; ++i) kept += c.character;
        text = "\"" + kept + c.character + c.character + "\\\" still skipped\" = \"long\";"
               "\"next\" = \"after\";";
        tr_parsetext(text.c_str());
        EXPECT_EQ("long", translated(kept));
        EXPECT_EQ("after", translated("next"));  // reading went on past the skipped tail
    }
}

TEST_F(TranslationFile, BadInputEndsCleanly)
{
    const char *texts[] = {
        "", "\n\n", "\"", "\"\"", ",", "\xff\xfe,\xc3", "Open,\xe2\x82", "\"A\xe2\" = \"\xf0",
        "\\", "\"\\", "a\\", "%", "\"%", "\"a\" = \"%",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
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
    tr_parsetext("\"Open %s\" = \"Ouvrir %s\"; \"Close %s\" = \"Fermer %n\";");
    char out[64];
    EXPECT_EQ(0, safe_format(out, sizeof out, translated("Open %s").c_str(), "doc"));
    EXPECT_STREQ("Ouvrir doc", out);
    EXPECT_EQ(-1, safe_format(out, sizeof out, translated("Close %s").c_str(), "doc"));
}

}  // namespace translationfile_test
}  // namespace
