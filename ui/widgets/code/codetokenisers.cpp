// SPDX-License-Identifier: GPL-3.0-or-later
/* The code tokenisers (see codetokenisers.h). The expression reader scans as the C-family
   reader does for numbers, strings and comments, and looks words up in its own lists: by
   length for keywords, then named constants, then core and user functions. */
#include "ui/widgets/code/codetokenisers.h"

#include <algorithm>
#include <deque>
#include <cwctype>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {
namespace codetokenisers_local {

using Functions = juce::CppTokeniserFunctions;

// Row order is meaningful: a token kind is used as an index into the colour scheme, so row 0
// colours kind 0, row 5 the integers and row 6 the floats of JUCE's C++ tokeniser. Moving a row
// shifts the colours without any compile error.
const char *const c_family_rows[][2] = {
    {"Error", "jed_expr_error"},           {"Comment", "jed_expr_comment"},
    {"Keyword", "jed_expr_keyword"},       {"Operator", "jed_expr_operator"},
    {"Identifier", "jed_expr_identifier"}, {"Integer", "jed_expr_integer"},
    {"Float", "jed_expr_float"},           {"String", "jed_expr_string"},
    {"Bracket", "jed_expr_bracket"},       {"Punctuation", "jed_expr_punctuation"},
    {"Preprocessor", "jed_cpp_preprocessor"},
};
constexpr int lua_rows = 10;  // the C-family rows without the preprocessor

// This order differs from the C-family one: Operator comes after String here, so Integer is row 4
// and Float row 5. The order has to match the kind numbers of ExprCodeTokeniser.
const char *const expr_rows[][2] = {
    {"Error", "jed_expr_error"},
    {"Comment", "jed_expr_comment"},
    {"Keyword", "jed_expr_keyword"},
    {"Identifier", "jed_expr_identifier"},
    {"Integer", "jed_expr_integer"},
    {"Float", "jed_expr_float"},
    {"String", "jed_expr_string"},
    {"Operator", "jed_expr_operator"},
    {"Bracket", "jed_expr_bracket"},
    {"Punctuation", "jed_expr_punctuation"},
    {"Expr Core Function", "jed_expr_corefunction"},
    {"Expr User Function", "jed_expr_userfunction"},
    {"Expr Named Constant", "jed_expr_namedconstant"},
};

// The first ten rows stand in the same order as the expression rows, because the shared reader
// returns expression kinds for script text too. Rows 10 and 11 are reached through the script word
// lists.
const char *const js_rows[][2] = {
    {"Error", "jed_js_error"},
    {"Comment", "jed_js_comment"},
    {"Keyword", "jed_js_keyword"},
    {"Identifier", "jed_js_identifier"},
    {"Integer", "jed_js_integer"},
    {"Float", "jed_js_float"},
    {"String", "jed_js_string"},
    {"Operator", "jed_js_operator"},
    {"Bracket", "jed_js_bracket"},
    {"Punctuation", "jed_js_punctuation"},
    {"JS Core Function", "jed_js_corefunction"},
    {"Zol JS Object Function", "jed_js_zolfunction"},
};

// Upper bound for look-ups in the word lists: a longer word is an identifier even if it was added
// as a function name.
constexpr int longest_keyword = 16;
// Must stay at least as large as longest_keyword, so that any word short enough to be looked up
// has been kept whole.
constexpr int remembered = 18;  // characters of a word kept for the look-ups

// The set holds views and copies no text, so the words passed in must outlive it. String literals
// do, as they last for the whole run.
std::unordered_set<std::u32string_view> make_set(std::initializer_list<const char32_t *> words)
{
    std::unordered_set<std::u32string_view> set;
    for (const char32_t *w : words) set.insert(w);
    return set;
}

// Every keyword has a length from 2 to 16, so one set stands for the tables by length.
const std::unordered_set<std::u32string_view> &keywords()
{
    // Built once, on first use. Numbered inputs and outputs stop at 19: in19 is a keyword, while
    // in20 falls through to the later lists and is an identifier unless it was added there.
    static const auto set = make_set(
        {U"if",    U"do",    U"or",    U"in",    U"for",   U"xor",    U"and",   U"not",
         U"out",   U"in1",   U"in2",   U"in3",   U"in4",   U"in5",    U"in6",   U"in7",
         U"in8",   U"in9",   U"else",  U"out1",  U"out2",  U"out3",   U"out4",  U"out5",
         U"out6",  U"out7",  U"out8",  U"out9",  U"in10",  U"in11",   U"in12",  U"in13",
         U"in14",  U"in15",  U"in16",  U"in17",  U"in18",  U"in19",   U"out10", U"out11",
         U"out12", U"out13", U"out14", U"out15", U"out16", U"out17",  U"out18", U"out19",
         U"while", U"break", U"return", U"continue"});
    return set;
}

const std::unordered_set<std::u32string_view> &constants()
{
    // Each constant is listed in lower case and in capitals, and look-ups respect case: pi and PI
    // match, Pi does not. The single letters e and E are why one-character words get their own
    // test in read_expr_word.
    static const auto set = make_set(
        {U"pi",     U"twopi",  U"halfpi",   U"invpi",    U"degtorad", U"radtodeg", U"e",
         U"ln2",    U"ln10",   U"log10e",   U"log2e",    U"sqrt2",    U"sqrt1_2",  U"PI",
         U"TWOPI",  U"HALFPI", U"INVPI",    U"DEGTORAD", U"RADTODEG", U"E",        U"LN2",
         U"LN10",   U"LOG10E", U"LOG2E",    U"SQRT2",    U"SQRT1_2"});
    return set;
}

// A list of distinct words in the order added that only grows; the set answers look-ups in
// constant time however many words modules add. Storage is a deque so the set's views stay valid.
struct CodeWordList {
    std::deque<std::u32string> words;
    // Views into the strings held by words. A vector in place of the deque would move its strings
    // when it grows and leave these views dangling, and so would removing a word without erasing
    // its view first.
    std::unordered_set<std::u32string_view> index;

    bool contains(std::u32string_view word) const { return index.count(word) != 0; }
    void add(std::u32string word)
    {
        // A repeated word is dropped here, so words and index keep the same size and the first
        // position of a word stands.
        if (contains(word)) return;
        words.push_back(std::move(word));
        // The view has to be taken from the stored string, after the push: the parameter has been
        // moved from by then and ends with this call.
        index.insert(words.back());
    }
};

// The last entry is no list; it gives the number of lists to allocate, so new lists go before it.
enum class WordListId { exprCore, exprUser, jsCore, jsObject, luaCore, luaUser, count };

// Never destroyed: tokenisers may outlive statics.
CodeWordList &word_list(WordListId id)
{
    static auto *lists = new CodeWordList[static_cast<size_t>(WordListId::count)];
    return lists[static_cast<size_t>(id)];
}

// Gives one element for each Unicode character, the same unit in which the document iterator hands
// out text, so a name with accented letters compares equal to the word read from the code.
std::u32string utf32_of(const juce::String &text)
{
    std::u32string word;
    for (juce::String::CharPointerType p = text.getCharPointer(); !p.isEmpty();)
        word.push_back(static_cast<char32_t>(p.getAndAdvance()));
    return word;
}

// Digits are left out so that numbers are not taken for words. Whatever is accepted here must be
// accepted by word_body as well, or a word reader could return without consuming anything.
bool word_start(juce::juce_wchar c)
{
    return std::iswalpha(static_cast<wint_t>(c)) || c == '_' || c == '@';
}

bool word_body(juce::juce_wchar c)
{
    return std::iswalnum(static_cast<wint_t>(c)) || c == '_' || c == '@';
}

// Reads the longest run of word characters; kept gets its first characters (at most
// remembered), the result is its whole length.
int read_word_run(juce::CodeDocument::Iterator &source, char32_t (&kept)[remembered])
{
    int length = 0;
    // At the end of the text the iterator peeks 0, which is no word character, so the loop ends
    // there too.
    while (word_body(source.peekNextChar())) {
        const juce::juce_wchar c = source.nextChar();
        // Characters past the limit are consumed and counted but not stored. A word of 20
        // characters fills kept with its first 18 and returns 20, so it stays one token and its
        // length still tells that it was cut.
        if (length < remembered) kept[length] = static_cast<char32_t>(c);
        ++length;
    }
    return length;
}

int read_expr_word(juce::CodeDocument::Iterator &source)
{
    char32_t kept[remembered];
    const int length = read_word_run(source, kept);
    // The view is made before the length is tested, so it is limited to the part of kept that was
    // filled.
    const std::u32string_view word(kept, static_cast<size_t>(std::min(length, remembered)));
    if (length >= 2 && length <= longest_keyword) {
        // The order of the tests settles clashes: a keyword wins over a constant, a constant over
        // a core function, and a core function over a user function of the same name.
        if (keywords().count(word)) return ExprCodeTokeniser::tokenType_keyword;
        if (constants().count(word)) return ExprCodeTokeniser::tokenType_namedConstant;
        if (word_list(WordListId::exprCore).contains(word))
            return ExprCodeTokeniser::tokenType_coreFunction;
        if (word_list(WordListId::exprUser).contains(word))
            return ExprCodeTokeniser::tokenType_userFunction;
        return ExprCodeTokeniser::tokenType_identifier;
    }
    if (length == 1 && constants().count(word)) return ExprCodeTokeniser::tokenType_namedConstant;
    return ExprCodeTokeniser::tokenType_identifier;
}

// Script reserved words; every one is 2 to 16 characters long, so one set stands for the
// tables by length.
const std::unordered_set<std::u32string_view> &js_reserved()
{
    static const auto set = make_set(
        {U"if",       U"do",      U"or",        U"in",      U"for",      U"int",     U"new",
         U"try",      U"xor",     U"and",       U"var",     U"not",      U"void",    U"this",
         U"true",     U"with",    U"else",      U"null",    U"enum",     U"case",    U"goto",
         U"while",    U"bitor",   U"break",     U"catch",   U"class",    U"compl",   U"const",
         U"false",    U"throw",   U"final",     U"or_eq",   U"return",   U"typeof",  U"and_eq",
         U"bitand",   U"delete",  U"double",    U"extern",  U"friend",   U"inline",  U"not_eq",
         U"public",   U"sizeof",  U"static",    U"switch",  U"xor_eq",   U"continue",
         U"default",  U"instanceof", U"private", U"protected", U"function", U"volatile"});
    return set;
}

int read_js_word(juce::CodeDocument::Iterator &source)
{
    char32_t kept[remembered];
    const int length = read_word_run(source, kept);
    // Turning away long words first makes the view below valid without a limit, since at most 16
    // of the 18 places are used. One-letter words are identifiers here without any look-up.
    if (length < 2 || length > longest_keyword) return JSCodeTokeniser::tokenType_identifier;
    const std::u32string_view word(kept, static_cast<size_t>(length));
    // Reserved words come first, so adding a name such as delete to a function list does not
    // change its colour.
    if (js_reserved().count(word)) return JSCodeTokeniser::tokenType_keyword;
    if (word_list(WordListId::jsCore).contains(word)) return JSCodeTokeniser::tokenType_coreFunction;
    if (word_list(WordListId::jsObject).contains(word))
        return JSCodeTokeniser::tokenType_objectFunction;
    return JSCodeTokeniser::tokenType_identifier;
}

// The number at the source in the expression kinds, or -1 (source untouched) for none.
int read_number(juce::CodeDocument::Iterator &source)
{
    // The kinds must be translated, not passed on: JUCE numbers an integer 5, which is the float
    // row of the expression scheme. On failure JUCE sets the source back to where it was, and
    // callers rely on this to try another reading.
    const int kind = Functions::parseNumber(source);
    if (kind == juce::CPlusPlusCodeTokeniser::tokenType_float)
        return ExprCodeTokeniser::tokenType_float;
    if (kind == juce::CPlusPlusCodeTokeniser::tokenType_integer)
        return ExprCodeTokeniser::tokenType_integer;
    return -1;
}

int read_slash(juce::CodeDocument::Iterator &source)
{
    // One slash is consumed before the choice, so a lone slash is an operator and the branches
    // look at the second character.
    source.skip();
    const juce::juce_wchar next = source.peekNextChar();
    if (next == '=') {
        source.skip();
    } else if (next == '/') {
        source.skipToEndOfLine();
        return ExprCodeTokeniser::tokenType_comment;
    } else if (next == '*') {
        // The star is consumed before the search for the end, otherwise the star of the opening
        // could pair with a following slash and close the comment at once. An unclosed comment
        // runs to the end of the text.
        source.skip();
        Functions::skipComment(source);
        return ExprCodeTokeniser::tokenType_comment;
    }
    return ExprCodeTokeniser::tokenType_operator;
}

// '<', '|', '&' and '^': alone, with '=', doubled, or doubled with '='.
int read_doubling(juce::CodeDocument::Iterator &source, juce::juce_wchar c)
{
    source.skip();
    const juce::juce_wchar next = source.peekNextChar();
    if (next == '=') {
        source.skip();
    } else if (next == c) {
        // At most three characters form one operator: for <<= the second < is taken here and the =
        // below. A run of three bars gives a double bar, then a single one.
        source.skip();
        Functions::skipIfNextCharMatches(source, '=');
    }
    return ExprCodeTokeniser::tokenType_operator;
}

// '<' and '>' in script text: the character, then '=' or '<' (the latter optionally with '=').
int read_angle(juce::CodeDocument::Iterator &source)
{
    source.skip();
    if (source.peekNextChar() == '<') {
        source.skip();
        Functions::skipIfNextCharMatches(source, '=');
    } else {
        Functions::skipIfNextCharMatches(source, '=');
    }
    return ExprCodeTokeniser::tokenType_operator;
}

int read_minus(juce::CodeDocument::Iterator &source)
{
    source.skip();
    // The number is tried before the operators, so -5 is one integer token, and so is the -1 in
    // a-1. For --5 the attempt fails at the second minus with the source unmoved, giving the
    // operator -- and then the integer 5.
    if (const int number = read_number(source); number >= 0) return number;
    if (source.peekNextChar() == '-') source.skip();
    else Functions::skipIfNextCharMatches(source, '=');
    return ExprCodeTokeniser::tokenType_operator;
}

// The expression and script readers share their kinds 0 to 11 and all but words and angle
// brackets; script is true for the script reader.
int read_code_token(juce::CodeDocument::Iterator &source, bool script)
{
    using E = ExprCodeTokeniser;
    // Blanks are consumed together with the token after them. From here on each path takes at
    // least one character unless the text has ended; a path that took none would keep the caller
    // at the same place.
    source.skipWhitespace();
    const juce::juce_wchar c = source.peekNextChar();
    switch (c) {
    case 0:
        source.skip();
        return E::tokenType_error;
    case '"':
    case '\'':
        // Either quote ends at its own kind, and a backslash protects the next character. Without
        // a closing quote the string runs to the end of the text.
        Functions::skipQuotedString(source);
        return E::tokenType_string;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        if (const int number = read_number(source); number >= 0) return number;
        // Reached when digits run into letters. For 12ab the 1 is an error, then the 2, and ab is
        // read as a word.
        source.skip();
        return E::tokenType_error;
    case '.':
        // A point may open a number: .5 is a float, while the point in a.b is punctuation.
        if (const int number = read_number(source); number >= 0) return number;
        source.skip();
        return E::tokenType_punctuation;
    case ',': case ':': case ';':
        source.skip();
        return E::tokenType_punctuation;
    case '(': case ')': case '[': case ']': case '{': case '}':
        source.skip();
        return E::tokenType_bracket;
    case '+':
        source.skip();
        // Takes one more character at most, ++ or +=. Unlike minus, plus does not join a number:
        // +5 is an operator and an integer.
        Functions::skipIfNextCharMatches(source, '+', '=');
        return E::tokenType_operator;
    case '-':
        return read_minus(source);
    case '>':
        if (script) return read_angle(source);
        source.skip();
        Functions::skipIfNextCharMatches(source, '=');
        return E::tokenType_operator;
    case '!': case '%': case '*': case '=':
        source.skip();
        Functions::skipIfNextCharMatches(source, '=');
        return E::tokenType_operator;
    case '/':
        return read_slash(source);
    case '?': case '~':
        source.skip();
        return E::tokenType_operator;
    case '<':
        if (script) return read_angle(source);
        return read_doubling(source, c);
    case '|': case '&': case '^':
        return read_doubling(source, c);
    default:
        if (word_start(c)) return script ? read_js_word(source) : read_expr_word(source);
        source.skip();
        return E::tokenType_error;
    }
}

}  // namespace codetokenisers_local
}  // namespace

// Appends the rows in their order, which makes a row's position its token kind. Names within a
// table must differ, since setting an existing name replaces its colour and would shift the later
// rows. Colours are looked up at each call, so a scheme already handed out does not follow a theme
// change.
juce::CodeEditorComponent::ColourScheme code_colour_scheme(const char *const (*rows)[2], int count)
{
    juce::CodeEditorComponent::ColourScheme scheme;
    for (int i = 0; i < count; ++i)
        scheme.set(rows[i][0], jcolor_themecolour(rows[i][1], juce::Colour()));
    return scheme;
}

juce::CodeEditorComponent::ColourScheme ZolCPlusPlusCodeTokeniser::getDefaultColourScheme()
{
    using namespace codetokenisers_local;
    return code_colour_scheme(c_family_rows, static_cast<int>(std::size(c_family_rows)));
}

juce::CodeEditorComponent::ColourScheme ZolLuaCodeTokeniser::getDefaultColourScheme()
{
    using namespace codetokenisers_local;
    // The shorter count leaves off the last row, so the preprocessor row has to stay last in the
    // shared table.
    return code_colour_scheme(c_family_rows, lua_rows);
}

juce::CodeEditorComponent::ColourScheme ExprCodeTokeniser::getDefaultColourScheme()
{
    using namespace codetokenisers_local;
    return code_colour_scheme(expr_rows, static_cast<int>(std::size(expr_rows)));
}

// Any non-zero flag selects the user list. The word goes in directly on the calling thread, and as
// the lists have no lock, callers belong on the main thread. The lists are shared by all
// expression tokenisers.
void ExprCodeTokeniser::addFunctionName(const juce::String &name, int isUserFunction)
{
    using namespace codetokenisers_local;
    word_list(isUserFunction != 0 ? WordListId::exprUser : WordListId::exprCore)
        .add(utf32_of(name));
}

juce::CodeEditorComponent::ColourScheme JSCodeTokeniser::getDefaultColourScheme()
{
    using namespace codetokenisers_local;
    return code_colour_scheme(js_rows, static_cast<int>(std::size(js_rows)));
}

int ExprCodeTokeniser::readNextToken(juce::CodeDocument::Iterator &source)
{
    return codetokenisers_local::read_code_token(source, false);
}

int JSCodeTokeniser::readNextToken(juce::CodeDocument::Iterator &source)
{
    return codetokenisers_local::read_code_token(source, true);
}

// The caller owns the new tokeniser and must keep it alive as long as an editor uses it, because
// JUCE's editor holds just a reference to it. A null result, for no syntax or an unlisted one,
// means text without colouring.
std::unique_ptr<juce::CodeTokeniser> code_tokeniser_for_syntax(t_symbol *syntax)
{
    if (!syntax) return nullptr;
    const std::string_view name(syntax->s_name);
    if (name == ".cpp") return std::make_unique<ZolCPlusPlusCodeTokeniser>();
    if (name == ".js") return std::make_unique<JSCodeTokeniser>();
    if (name == ".qubexpr") return std::make_unique<ExprCodeTokeniser>();
    if (name == ".lua") return std::make_unique<ZolLuaCodeTokeniser>();
    return nullptr;
}

namespace {
namespace codetokenisers_local {

// A call from another thread runs here on the main thread: the lists have no lock.
void syntax_addtoken_deferred(t_object *, t_symbol *syntax, int16_t ac, t_atom *av) noexcept
{
    // The arguments are the name and the class, in the order packed by syntax_addtoken. Calling
    // that function again repeats its checks, and this time it passes the thread test and adds the
    // word.
    if (ac == 2) syntax_addtoken(syntax, atom_getsym(av), atom_getlong(av + 1));
}

}  // namespace codetokenisers_local
}  // namespace

void syntax_addtoken(t_symbol *syntax, t_symbol *name, t_atom_long tokenClass) noexcept
{
    using namespace codetokenisers_local;
    // The pointers are tested before the name's text is read; an empty name is ignored.
    if (!syntax || !name || !*name->s_name) return;
    // Symbols are unique for each text, so comparing pointers is enough below and the three
    // look-ups are needed just once.
    static t_symbol *const js = gensym(".js");
    static t_symbol *const expr = gensym(".expr");
    static t_symbol *const lua = gensym(".lua");
    if (syntax != js && syntax != expr && syntax != lua) return;
    // This test must come before any access to the lists. Off the main thread the call returns
    // with the word still pending, so a count taken right afterwards may not include it.
    if (!systhread_ismainthread()) {
        t_atom av[2];
        atom_setsym(av, name);
        atom_setlong(av + 1, tokenClass);
        defer(nullptr, as_method(syntax_addtoken_deferred), syntax, 2, av);
        return;
    }
    // Any non-zero class means the second list of a syntax, not just 1.
    const bool second = tokenClass != 0;
    const WordListId id = syntax == js    ? (second ? WordListId::jsObject : WordListId::jsCore)
                          : syntax == expr ? (second ? WordListId::exprUser : WordListId::exprCore)
                                           : (second ? WordListId::luaUser : WordListId::luaCore);
    // Adding a known word changes nothing. A new word affects text read from now on; tokens
    // already read keep their kind until they are read again.
    word_list(id).add(utf32_of(juce::String::fromUTF8(name->s_name)));
}

// Counts distinct words: adding the same name twice to one class counts once, while a name added
// to both classes counts in each. A null or unknown syntax gives 0.
int syntax_wordcount(t_symbol *syntax, t_atom_long tokenClass)
{
    using namespace codetokenisers_local;
    const bool second = tokenClass != 0;
    const std::string_view n(syntax ? syntax->s_name : "");
    if (n == ".js") return int(word_list(second ? WordListId::jsObject : WordListId::jsCore).words.size());
    if (n == ".expr")
        return int(word_list(second ? WordListId::exprUser : WordListId::exprCore).words.size());
    if (n == ".lua") return int(word_list(second ? WordListId::luaUser : WordListId::luaCore).words.size());
    return 0;
}
