// SPDX-License-Identifier: GPL-3.0-or-later
/* The code tokenisers: the expression reader's kinds for words, numbers, strings, comments and
   operators (tables of texts and the tokens they give), its shared function lists, the
   C-family reader's preprocessor lines, the choice of reader by syntax, and colour schemes
   that follow the theme. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "support/held_theme_colour.h"
#include "support/queue_fixture.h"
#include "ui/widgets/code/codetokenisers.h"

namespace {
namespace codetokenisers_test {

using Token = std::pair<std::string, int>;
using E = ExprCodeTokeniser;

// Every token of the text, with its kind, as the editor reads them.
std::vector<Token> tokens(juce::CodeTokeniser &tokeniser, const juce::String &text)
{
    // The document must outlive the iterator made from it below, and the token texts are cut from
    // it by position, so both stay local to one call.
    juce::CodeDocument document;
    document.replaceAllContent(text);
    juce::CodeDocument::Iterator source(document);
    std::vector<Token> out;
    for (;;) {
        // Blanks between tokens are skipped here and never reach the result. The end test comes
        // after the skip, so trailing blanks do not produce a last token with nothing in it.
        source.skipWhitespace();
        if (source.isEOF()) break;
        // Only the start is noted before the read. The reader moves the iterator itself, so the
        // token's text is whatever lies between this index and the place where the reader stopped.
        const int start = source.getPosition();
        const int kind = tokeniser.readNextToken(source);
        out.emplace_back(document.getTextBetween(juce::CodeDocument::Position(document, start),
                                                 source.toPosition())
                             .toStdString(),
                         kind);
        // The token is stored before this test, so a reader that does not move leaves a last entry
        // with empty text, and the comparison in the calling test fails instead of passing on a
        // shortened list.
        if (source.getPosition() == start) break;  // a reader that stands still would hang
    }
    return out;
}

TEST(ExprCodeTokeniser, GivesEachTextItsTokens)
{
    // One text with the full list of tokens it must give, in order. Whitespace does not appear in
    // the list, except where it lies inside a comment or a string.
    struct Case {
        const char *text;
        std::vector<Token> want;
    };
    // Several rows mark a limit. Numbered inputs and outputs are keywords up to 19, so out19 is
    // one and in20 is a plain identifier. PI and pi are constants but Pi is not. An exponent
    // without digits splits: "1e" gives an error "1" and then the constant "e". A minus directly
    // before a digit belongs to the number ("-3"), while in "a-b" it is an operator. An unclosed
    // comment or string runs over line ends to the end of the text. A line comment takes its line
    // end with it. Keywords match whole words only, so "returns" is an identifier.
    const Case cases[] = {
        {"x = in3 + out19;",
         {{"x", E::tokenType_identifier}, {"=", E::tokenType_operator},
          {"in3", E::tokenType_keyword}, {"+", E::tokenType_operator},
          {"out19", E::tokenType_keyword}, {";", E::tokenType_punctuation}}},
        {"in20 out20 in in1 out", {{"in20", E::tokenType_identifier},
                                   {"out20", E::tokenType_identifier},
                                   {"in", E::tokenType_keyword},
                                   {"in1", E::tokenType_keyword},
                                   {"out", E::tokenType_keyword}}},
        {"PI pi Pi e E", {{"PI", E::tokenType_namedConstant},
                          {"pi", E::tokenType_namedConstant},
                          {"Pi", E::tokenType_identifier},
                          {"e", E::tokenType_namedConstant},
                          {"E", E::tokenType_namedConstant}}},
        {"0x1F 017 42u", {{"0x1F", E::tokenType_integer},
                          {"017", E::tokenType_integer},
                          {"42u", E::tokenType_integer}}},
        {"1.5e3f .5", {{"1.5e3f", E::tokenType_float}, {".5", E::tokenType_float}}},
        {"1e", {{"1", E::tokenType_error}, {"e", E::tokenType_namedConstant}}},
        {"a /* never closed\nb = 2;", {{"a", E::tokenType_identifier},
                                       {"/* never closed\nb = 2;", E::tokenType_comment}}},
        {"s = \"open\nto the end", {{"s", E::tokenType_identifier},
                                    {"=", E::tokenType_operator},
                                    {"\"open\nto the end", E::tokenType_string}}},
        {"// note\nx", {{"// note\n", E::tokenType_comment}, {"x", E::tokenType_identifier}}},
        {"-3 a-b a--", {{"-3", E::tokenType_integer},
                        {"a", E::tokenType_identifier},
                        {"-", E::tokenType_operator},
                        {"b", E::tokenType_identifier},
                        {"a", E::tokenType_identifier},
                        {"--", E::tokenType_operator}}},
        {"<<= || &&= ^^ >= != ++ ? ~", {{"<<=", E::tokenType_operator},
                                        {"||", E::tokenType_operator},
                                        {"&&=", E::tokenType_operator},
                                        {"^^", E::tokenType_operator},
                                        {">=", E::tokenType_operator},
                                        {"!=", E::tokenType_operator},
                                        {"++", E::tokenType_operator},
                                        {"?", E::tokenType_operator},
                                        {"~", E::tokenType_operator}}},
        {"([{}]) . # $", {{"(", E::tokenType_bracket}, {"[", E::tokenType_bracket},
                          {"{", E::tokenType_bracket}, {"}", E::tokenType_bracket},
                          {"]", E::tokenType_bracket}, {")", E::tokenType_bracket},
                          {".", E::tokenType_punctuation}, {"#", E::tokenType_error},
                          {"$", E::tokenType_error}}},
        {"while continue returns _a@b", {{"while", E::tokenType_keyword},
                                         {"continue", E::tokenType_keyword},
                                         {"returns", E::tokenType_identifier},
                                         {"_a@b", E::tokenType_identifier}}},
    };
    // One reader serves all the rows, so anything it kept from an unclosed comment or string would
    // spoil the row after it.
    E tokeniser;
    for (const Case &c : cases) {
        // Names the text in a failure message, since the loop would otherwise report the same
        // source line for every row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.want, tokens(tokeniser, juce::String::fromUTF8(c.text)));
    }
}

TEST(ExprCodeTokeniser, AddedFunctionNamesAreColouredWhereverTheyStand)
{
    // The lists live as long as the process: each run adds names of its own.
    static int run = 0;
    // Both names use the same number, and only the second line raises it: the first run adds names
    // ending in 0, a repeated run names ending in 1. Without this the identifier check below would
    // fail on a repeat.
    const std::string core = "zolcorefn" + std::to_string(run);
    const std::string user = "zoluserfn" + std::to_string(run++);
    E tokeniser;
    // Shows that the name is unknown before it is added, so the kinds found later come from the
    // calls below and not from an earlier test.
    EXPECT_EQ(E::tokenType_identifier, tokens(tokeniser, core)[0].second);
    // The second argument chooses the list: 0 gives a core function, 1 a user function.
    E::addFunctionName(core, 0);
    E::addFunctionName(core, 1);  // already a core function: stays one
    E::addFunctionName(user, 1);
    E::addFunctionName("q", 0);   // one letter: never a function
    E::addFunctionName("pi", 0);  // a constant stays a constant
    E::addFunctionName("while", 1);  // a keyword stays a keyword
    E::addFunctionName(core, 0);  // once only
    // The core name stands once before a bracket and once alone at the end of the text. Both must
    // have the same kind, because the lookup goes by the word and not by a call that follows it.
    const std::vector<Token> want = {
        {"y", E::tokenType_identifier},   {"=", E::tokenType_operator},
        {core, E::tokenType_coreFunction}, {"(", E::tokenType_bracket},
        {user, E::tokenType_userFunction}, {"(", E::tokenType_bracket},
        {"q", E::tokenType_identifier},   {")", E::tokenType_bracket},
        {")", E::tokenType_bracket},      {"pi", E::tokenType_namedConstant},
        {"while", E::tokenType_keyword},  {core, E::tokenType_coreFunction},
    };
    EXPECT_EQ(want, tokens(tokeniser, "y = " + core + "(" + user + "(q)) pi while " + core));
    E other;  // the lists are every expression reader's
    EXPECT_EQ(E::tokenType_userFunction, tokens(other, user)[0].second);
}

TEST(ExprCodeTokeniser, NamesAddedForTheExpressionSyntaxJoinItsLists)
{
    // The same numbering as in the test above: names added earlier in this process are still in
    // the lists.
    static int run = 0;
    const std::string n = std::to_string(run++);
    // The third name goes only to calls that must not add it to the expression lists, so a single
    // lookup at the end covers all of them.
    const std::string core = "zolsyncore" + n, user = "zolsynuser" + n, other = "zolsynjs" + n;
    // A call to syntax_addtoken and the kind the expression reader must then give the name.
    struct Case {
        const char *syntax;
        std::string name;
        t_atom_long tokenClass;
        int kind;
    };
    // Class 0 goes to the core list, and class 2 to the user list, so a class other than 0 need
    // not be exactly 1 to mean a user function.
    const std::vector<Case> cases = {
        {".expr", core, 0, E::tokenType_coreFunction},
        {".expr", user, 2, E::tokenType_userFunction},
        {".js", other, 0, E::tokenType_identifier},       // the script lists, not these
        {".qubexpr", other, 0, E::tokenType_identifier},  // only ".expr" adds
    };
    // All the names are added before any is looked up. The rows that share a name are therefore
    // judged after every one of those calls has run.
    for (const Case &c : cases)
        syntax_addtoken(gensym(c.syntax), gensym(c.name.c_str()), c.tokenClass);
    // A null syntax, a null name and an empty name must each be harmless. The first uses the name
    // that has to stay an identifier, so adding it by mistake would show in the loop below.
    syntax_addtoken(nullptr, gensym(other.c_str()), 0);
    syntax_addtoken(gensym(".expr"), nullptr, 0);
    syntax_addtoken(gensym(".expr"), gensym(""), 0);
    E tokeniser;
    for (const Case &c : cases)
        EXPECT_EQ(c.kind, tokens(tokeniser, c.name)[0].second) << c.syntax << " " << c.name;
}

TEST(ExprCodeTokeniser, HostileTextEndsInTokensWithoutLoss)
{
    E tokeniser;
    // The text holds no whitespace on purpose: tokens() drops blanks between tokens, and the
    // joined text could then not equal the input.
    juce::String text;
    // Each round mixes a backslash, both quotes, a comment opener and a character beyond the
    // 16-bit range, so escapes, strings and comments start inside one another. 2000 rounds of 6
    // characters make 12000.
    for (int i = 0; i < 2000; ++i) text << "\\\"'/*" << juce::String::charToString(0x1F600);
    // One run of 100000 letters, far longer than a reader's buffer for keywords would need to be.
    text << juce::String::repeatedString("w", 100000);
    const std::vector<Token> all = tokens(tokeniser, text);
    ASSERT_FALSE(all.empty());
    std::string joined;
    // Joining in reading order finds lost, repeated and reordered text alike. A reader that
    // stopped early would leave the joined text short.
    for (const Token &t : all) joined += t.first;
    EXPECT_EQ(text.toStdString(), joined) << "every character is in exactly one token";
}

TEST(CodeTokenisers, CFamilyLinesWithAHashArePreprocessorText)
{
    ZolCPlusPlusCodeTokeniser cpp;
    const std::vector<Token> c = tokens(cpp, "#include <x>\nint a;");
    // Guards the index in the next check: an empty list must fail here and not be read out of
    // bounds.
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(juce::CPlusPlusCodeTokeniser::tokenType_preprocessor, c[0].second);
    // The editor finds a token's colour by using its kind as an index into the scheme, so the name
    // at place 10 has to belong to the preprocessor kind.
    EXPECT_EQ("Preprocessor", cpp.getDefaultColourScheme().types[10].name.toStdString());
    E expr;
    // The same hash is an error to the expression reader, which has no preprocessor kind.
    EXPECT_EQ(E::tokenType_error, tokens(expr, "#include")[0].second);
    ZolLuaCodeTokeniser lua;
    // Ten rows, at places 0 to 9: the Lua scheme has no extra row like the C-family one at place
    // 10.
    EXPECT_EQ(10, lua.getDefaultColourScheme().types.size());
    EXPECT_EQ(juce::LuaTokeniser::tokenType_keyword, tokens(lua, "local x")[0].second);
}

TEST(CodeTokenisers, TheSyntaxChoosesTheReader)
{
    struct Case {
        const char *syntax;
        const char *kind;  // null: none
    };
    // Matching is exact, so ".CPP" finds nothing. The expression reader is chosen by ".qubexpr"
    // and not by ".expr", the reverse of syntax_addtoken, where only ".expr" fills the expression
    // lists.
    for (const Case &c : {Case{".cpp", "cpp"}, Case{".js", "js"}, Case{".qubexpr", "expr"},
                          Case{".lua", "lua"}, Case{".txt", nullptr}, Case{"", nullptr},
                          Case{".CPP", nullptr}, Case{".expr", nullptr}}) {
        SCOPED_TRACE(c.syntax);
        std::unique_ptr<juce::CodeTokeniser> t = code_tokeniser_for_syntax(gensym(c.syntax));
        // The first cast that succeeds decides. If one of these classes is ever derived from
        // another, the derived one has to be asked before its base, or it will be reported as the
        // base.
        const std::string got = !t                                          ? "none"
                                : dynamic_cast<JSCodeTokeniser *>(t.get())   ? "js"
                                : dynamic_cast<ZolCPlusPlusCodeTokeniser *>(t.get()) ? "cpp"
                                : dynamic_cast<ExprCodeTokeniser *>(t.get()) ? "expr"
                                : dynamic_cast<ZolLuaCodeTokeniser *>(t.get()) ? "lua"
                                                                             : "other";
        EXPECT_EQ(c.kind ? c.kind : "none", got);
    }
    // A null symbol is accepted and gives no reader, the same answer as for an unknown syntax.
    EXPECT_EQ(nullptr, code_tokeniser_for_syntax(nullptr));
}

TEST(CodeTokenisers, SchemesTakeTheThemesColoursInTheirKindsOrder)
{
    HeldThemeColour keyword("jed_expr_keyword");
    HeldThemeColour function("jed_expr_corefunction");
    // The colours are set before the scheme is asked for, because the scheme holds the colours as
    // they are at the time of the call.
    keyword.set(juce::Colour(0xff12ab34));
    // The alpha is 0x80 and not full, so the check below also shows that transparency passes from
    // the theme into the scheme.
    function.set(juce::Colour(0x80563412));
    E expr;
    const juce::CodeEditorComponent::ColourScheme scheme = expr.getDefaultColourScheme();
    // The order is that of the token kinds. A row added or moved here without the same change in
    // the kinds would give tokens the colour of another kind.
    const char *const names[] = {"Error",    "Comment",  "Keyword",     "Identifier",
                                 "Integer",  "Float",    "String",      "Operator",
                                 "Bracket",  "Punctuation", "Expr Core Function",
                                 "Expr User Function", "Expr Named Constant"};
    ASSERT_EQ(13, scheme.types.size());
    for (int i = 0; i < 13; ++i) EXPECT_EQ(names[i], scheme.types[i].name.toStdString());
    // Indexing with the kind itself ties the three together: the kind's number, the row's place
    // and the theme colour behind it.
    EXPECT_EQ(juce::Colour(0xff12ab34), scheme.types[E::tokenType_keyword].colour);
    EXPECT_EQ(juce::Colour(0x80563412), scheme.types[E::tokenType_coreFunction].colour);
    ZolCPlusPlusCodeTokeniser cpp;
    // The C-family scheme takes its keyword colour from the same theme entry as the expression
    // scheme, so one change recolours both.
    EXPECT_EQ(juce::Colour(0xff12ab34),
              cpp.getDefaultColourScheme().types[juce::CPlusPlusCodeTokeniser::tokenType_keyword]
                  .colour);
    // A name the theme lacks is transparent.
    const char *const rows[][2] = {{"Nothing", "zz_no_such_theme_colour"}};
    // Each row pairs the name shown with the theme's name for the colour, and the second argument
    // is the number of rows. A default juce::Colour has alpha 0.
    EXPECT_EQ(juce::Colour(), code_colour_scheme(rows, 1).types[0].colour);
}

using J = JSCodeTokeniser;

TEST(JSCodeTokeniser, GivesEachTextItsTokens)
{
    struct Case {
        const char *text;
        std::vector<Token> want;
    };
    // A minus directly before a digit joins the number even after a name, so "a-1" is "a" and
    // "-1", while "c - d" has an operator. "08" is one integer although 8 is no octal digit. A dot
    // starts a float before a digit (".5") and is punctuation in "x.y". ">=" and "<<=" are single
    // operators, but ">>" comes out as two ">" tokens. Keywords depend on case, so "If" is an
    // identifier, and so is "let". A backslash keeps the quote after it inside the string, and
    // unclosed strings and comments run to the end.
    const Case cases[] = {
        {"a-1", {{"a", J::tokenType_identifier}, {"-1", J::tokenType_integer}}},
        {"0x1Fu 08 017 1.5e3f .5 3L", {{"0x1Fu", J::tokenType_integer},
                                       {"08", J::tokenType_integer},
                                       {"017", J::tokenType_integer},
                                       {"1.5e3f", J::tokenType_float},
                                       {".5", J::tokenType_float},
                                       {"3L", J::tokenType_integer}}},
        {"1e", {{"1", J::tokenType_error}, {"e", J::tokenType_identifier}}},
        {"x.y", {{"x", J::tokenType_identifier}, {".", J::tokenType_punctuation},
                 {"y", J::tokenType_identifier}}},
        {"if function instanceof or_eq xor_eq protected this",
         {{"if", J::tokenType_keyword}, {"function", J::tokenType_keyword},
          {"instanceof", J::tokenType_keyword}, {"or_eq", J::tokenType_keyword},
          {"xor_eq", J::tokenType_keyword}, {"protected", J::tokenType_keyword},
          {"this", J::tokenType_keyword}}},
        {"If let i _a @b", {{"If", J::tokenType_identifier}, {"let", J::tokenType_identifier},
                            {"i", J::tokenType_identifier}, {"_a", J::tokenType_identifier},
                            {"@b", J::tokenType_identifier}}},
        {"'a\\'b' \"c", {{"'a\\'b'", J::tokenType_string}, {"\"c", J::tokenType_string}}},
        {"// x\ny /* z */ w /* open",
         {{"// x\n", J::tokenType_comment}, {"y", J::tokenType_identifier},
          {"/* z */", J::tokenType_comment}, {"w", J::tokenType_identifier},
          {"/* open", J::tokenType_comment}}},
        {"a--b -= c - d", {{"a", J::tokenType_identifier}, {"--", J::tokenType_operator},
                           {"b", J::tokenType_identifier}, {"-=", J::tokenType_operator},
                           {"c", J::tokenType_identifier}, {"-", J::tokenType_operator},
                           {"d", J::tokenType_identifier}}},
        {"++ += /= &&= ^^= ||= | != <<= >= >> ? ~",
         {{"++", J::tokenType_operator}, {"+=", J::tokenType_operator},
          {"/=", J::tokenType_operator}, {"&&=", J::tokenType_operator},
          {"^^=", J::tokenType_operator}, {"||=", J::tokenType_operator},
          {"|", J::tokenType_operator}, {"!=", J::tokenType_operator},
          {"<<=", J::tokenType_operator}, {">=", J::tokenType_operator},
          {">", J::tokenType_operator}, {">", J::tokenType_operator},
          {"?", J::tokenType_operator}, {"~", J::tokenType_operator}}},
        {"({[]}),:;#", {{"(", J::tokenType_bracket}, {"{", J::tokenType_bracket},
                        {"[", J::tokenType_bracket}, {"]", J::tokenType_bracket},
                        {"}", J::tokenType_bracket}, {")", J::tokenType_bracket},
                        {",", J::tokenType_punctuation}, {":", J::tokenType_punctuation},
                        {";", J::tokenType_punctuation}, {"#", J::tokenType_error}}},
    };
    // Shared by all the rows, so nothing may be carried over from a text that ends inside a string
    // or comment.
    J tokeniser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.want, tokens(tokeniser, juce::String::fromUTF8(c.text)));
    }
}

TEST(JSCodeTokeniser, AddedWordsAreColouredByTheirListCoreFirst)
{
    // The lists live as long as the process: each run adds words of its own.
    static int run = 0;
    const std::string n = std::to_string(run++);
    const std::string core = "jscore" + n, object = "jsobj" + n, both = "jsboth" + n,
                      lua = "jslua" + n;
    // Sixteen letters and at least one digit. The list takes and counts the word, but the reader
    // still gives it as an identifier.
    const std::string longWord = "abcdefghijklmnop" + n;  // 17 or more characters
    J tokeniser;
    EXPECT_EQ(J::tokenType_identifier, tokens(tokeniser, core)[0].second);
    // Added before counting: a second run finds it there already.
    syntax_addtoken(gensym(".js"), gensym("while"), 0);  // a reserved word stays one
    // The lists are never emptied, so only the growth between the two counts can be checked, not a
    // fixed size.
    const int coreBefore = syntax_wordcount(gensym(".js"), 0);
    const int objectBefore = syntax_wordcount(gensym(".js"), 1);
    syntax_addtoken(gensym(".js"), gensym(core.c_str()), 0);
    syntax_addtoken(gensym(".js"), gensym(core.c_str()), 0);  // kept once
    // Class 5 lands in the list counted as 1: 0 means core, and the other classes used here go to
    // the object list.
    syntax_addtoken(gensym(".js"), gensym(object.c_str()), 5);
    // Added to the object list first and to the core list second, so the core colour expected
    // below cannot come from the order of adding.
    syntax_addtoken(gensym(".js"), gensym(both.c_str()), 1);
    syntax_addtoken(gensym(".js"), gensym(both.c_str()), 0);
    syntax_addtoken(gensym(".js"), gensym(longWord.c_str()), 0);
    syntax_addtoken(gensym(".lua"), gensym(lua.c_str()), 0);
    syntax_addtoken(gensym(".lua"), gensym(lua.c_str()), 0);
    // The syntax name is matched with its case, so this word must not raise the counts of ".js".
    syntax_addtoken(gensym(".JS"), gensym(("odd" + n).c_str()), 0);
    // Three more: the core word, the word in both lists and the long word. The repeated core word
    // adds nothing.
    EXPECT_EQ(coreBefore + 3, syntax_wordcount(gensym(".js"), 0));
    // Two more: the object word and the word in both lists, which is not taken out of this list
    // when it joins the core one.
    EXPECT_EQ(objectBefore + 2, syntax_wordcount(gensym(".js"), 1));
    const std::vector<Token> want = {
        {core, J::tokenType_coreFunction}, {object, J::tokenType_objectFunction},
        {both, J::tokenType_coreFunction}, {longWord, J::tokenType_identifier},
        {"while", J::tokenType_keyword},   {lua, J::tokenType_identifier},
    };
    EXPECT_EQ(want, tokens(tokeniser, core + " " + object + " " + both + " " + longWord +
                                          " while " + lua));
    // Script words colour no other reader; the Lua words colour none at all.
    E expr;
    EXPECT_EQ(E::tokenType_identifier, tokens(expr, core)[0].second);
    ZolLuaCodeTokeniser luaReader;
    EXPECT_EQ(juce::LuaTokeniser::tokenType_identifier, tokens(luaReader, lua)[0].second);
}

TEST(JSCodeTokeniser, AWordAddedFromAnotherThreadArrivesOnTheMainThread)
{
    static int run = 0;
    const std::string word = "jsthreaded" + std::to_string(run++);
    std::thread adder([&] { syntax_addtoken(gensym(".js"), gensym(word.c_str()), 0); });
    // After the join the call has surely returned, so the check that follows sees a word that is
    // waiting, not a race with the other thread.
    adder.join();
    J tokeniser;
    // Not yet: the lists are filled on the main thread only.
    EXPECT_EQ(J::tokenType_identifier, tokens(tokeniser, word)[0].second);
    // Runs what the other thread's call left for the main thread. The reader built before this
    // must then know the word, so it looks at the shared lists on each read and holds no copy.
    queue_fixture::drain();
    EXPECT_EQ(J::tokenType_coreFunction, tokens(tokeniser, word)[0].second);
}

TEST(JSCodeTokeniser, HostileTextEndsInTokensWithoutLoss)
{
    J tokeniser;
    juce::String text;
    // As in the expression test the text has no whitespace, which tokens() would drop. The
    // character with code 1 is added as a control character that is neither blank nor part of a
    // word.
    for (int i = 0; i < 2000; ++i)
        text << "\\\"'/*" << juce::String::charToString(0x1F600) << juce::String::charToString(1);
    // One word of 100000 characters, then a string that is opened and never closed with 100000
    // more.
    text << juce::String::repeatedString("w1", 50000) << "\"" << juce::String::repeatedString("s", 100000);
    const std::vector<Token> all = tokens(tokeniser, text);
    ASSERT_FALSE(all.empty());
    std::string joined;
    for (const Token &t : all) joined += t.first;
    // Compared as a plain truth value, so a failure prints the short message and not two texts of
    // more than 200000 characters each.
    EXPECT_TRUE(text.toStdString() == joined) << "every character is in exactly one token";
}

TEST(JSCodeTokeniser, SchemeNamesTheTwelveKindsWithTheirThemeColours)
{
    HeldThemeColour keyword("jed_js_keyword");
    HeldThemeColour object("jed_js_zolfunction");
    keyword.set(juce::Colour(0xff12ab34));
    object.set(juce::Colour(0x80563412));
    J tokeniser;
    const juce::CodeEditorComponent::ColourScheme scheme = tokeniser.getDefaultColourScheme();
    // Places 0 to 9 carry the same names as in the expression scheme. The last two belong to the
    // two word lists, core before object.
    const char *const names[] = {"Error",   "Comment", "Keyword",  "Identifier",
                                 "Integer", "Float",   "String",   "Operator",
                                 "Bracket", "Punctuation", "JS Core Function",
                                 "Zol JS Object Function"};
    ASSERT_EQ(12, scheme.types.size());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(names[i], scheme.types[i].name.toStdString());
    // The places come from the kinds, so these checks fail if the order of the rows and the
    // numbers of the kinds drift apart.
    EXPECT_EQ(juce::Colour(0xff12ab34), scheme.types[J::tokenType_keyword].colour);
    EXPECT_EQ(juce::Colour(0x80563412), scheme.types[J::tokenType_objectFunction].colour);
    keyword.set(juce::Colour(0xff010203));  // asked anew every time
    EXPECT_EQ(juce::Colour(0xff010203),
              tokeniser.getDefaultColourScheme().types[J::tokenType_keyword].colour);
}

}  // namespace codetokenisers_test
}  // namespace
