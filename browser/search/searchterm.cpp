// SPDX-License-Identifier: GPL-3.0-or-later
/* Search text to token trees: the parser, the kind/package regrouping and the echo text the
   callers test for the prefixes that change what a search may find. Main thread. */
#include "browser/search/searchterm_internal.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/data/text/likepattern.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"

namespace {

// Turns search text into a tree of tokens and writes such a tree back as echo text. The parser
// holds a pending prefix and connector marks until the next word or parenthesis takes them up. The
// describing pass first regroups each level by kind and package and then writes it, so it changes
// the tree it prints. Lists own their tokens and a group owns its list, while parent is a plain
// back pointer that must be reset whenever a token moves. The functions after these rework dates
// and plain strings and use no tokens.
t_class *searchterm_class = nullptr;

// The copy comes from sysmem and must go back through sysmem_freeptr. Null comes back for null
// text and for a failed allocation alike.
char *searchterm_copy(const char *text)
{
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    char *out = sysmem_newptr(static_cast<t_ptr_size>(n + 1));
    if (out) std::memcpy(out, text, n + 1);
    return out;
}

// The class's free method. It also runs on tokens that searchterm_token_new gives up half built,
// hence the test of each member. Freeing children frees the members too, which brings nested
// groups back through here.
void searchterm_free(t_searchterm_token *x) noexcept
{
    if (x->prefix) sysmem_freeptr(x->prefix);
    if (x->text) sysmem_freeptr(x->text);
    if (x->children) object_free(x->children);
    x->prefix = x->text = nullptr;
    x->children = nullptr;
}

bool searchterm_isblank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A prefix pair at p ("%[^(): ]:%s"): the length of the run before the colon, else 0.
size_t searchterm_prefixat(const char *p)
{
    size_t n = 0;
    while (p[n] && p[n] != '(' && p[n] != ')' && p[n] != ':' && p[n] != ' ') ++n;
    if (n == 0 || p[n] != ':') return 0;
    // Blanks may stand between colon and value, so "kind: audio" still gives 4. A colon with
    // nothing after it gives 0, and the parser then reads "kind:" as an ordinary word.
    const char *q = p + n + 1;
    while (*q && searchterm_isblank(*q)) ++q;
    return *q ? n : 0;
}

// The length of a connector word at p, 0 for none.
size_t searchterm_connectorat(const char *p, int32_t *mark)
{
    static const struct {
        const char *word;
        int32_t mark;
    } words[] = {{"AND", SEARCHTERM_AND}, {"OR", SEARCHTERM_OR}, {"NOT", SEARCHTERM_NOT}};
    for (const auto &w : words) {
        const size_t n = std::strlen(w.word);
        // The character after the word decides: "OR x" and "OR(x" match, while "ORANGE" fails
        // because an "A" follows. Lower case never matches.
        if (std::strncmp(p, w.word, n) == 0 && (!p[n] || p[n] == ' ' || p[n] == '(')) {
            *mark = w.mark;
            return n;
        }
    }
    return 0;
}

// Cuts text at max bytes, not inside a character.
void searchterm_cut(std::string &text, size_t max)
{
    if (text.size() <= max) return;
    // text[n] is the first byte to go. While it is a UTF-8 continuation byte the cut moves back:
    // with max 255 and a two-byte character at 254 and 255, n becomes 254 and the whole character
    // is dropped.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
}

t_linklist *searchterm_listof(t_searchterm_token *group, t_linklist *top)
{
    return group ? group->children : top;
}

// A group with one member gives its place to that member.
void searchterm_close(t_searchterm_token *group, t_linklist *top)
{
    // Empty groups and those with two or more members stay as they are.
    if (!group || linklist_getsize(group->children) != 1) return;
    auto *member = static_cast<t_searchterm_token *>(linklist_getindex(group->children, 0));
    t_linklist *outer = searchterm_listof(group->parent, top);
    // The place is looked up while the group is still in the outer list, so the member can take
    // exactly that index and the order of its neighbours is kept.
    const t_atom_long at = linklist_objptr2index(outer, group);
    if (!member || at < 0) return;
    // Chucking unlinks without freeing. The member has to leave this list before
    // object_free(group), which would otherwise free it along with the list.
    linklist_chuckindex(group->children, 0);
    member->parent = group->parent;
    linklist_insertindex(outer, member, at);
    linklist_chuckobject(outer, group);
    object_free(group);
}

bool searchterm_hasprefix(const t_searchterm_token *t, const char *prefix)
{
    return t->prefix && std::strcmp(t->prefix, prefix) == 0;
}

// The nesting the parser builds at most; deeper groups are not made (their members join the
// deepest group made), so freeing a tree never recurses without bound.
constexpr size_t searchterm_parse_depth = 256;

}  // namespace

void searchterm_initclass(void) noexcept
{
    // Repeated calls return here, which lets searchterm_token_new call this for every token.
    if (searchterm_class) return;
    searchterm_class = class_new("searchterm_token", nullptr, as_method(searchterm_free),
                                 sizeof(t_searchterm_token), nullptr, 0);
    class_register(gensym("nobox"), searchterm_class);
}

// Only records parent; the caller has to put the token into the parent's list, or the top one,
// itself. A group ignores text and gets an empty list instead.
t_searchterm_token *searchterm_token_new(int32_t term, t_searchterm_token *parent,
                                         const char *prefix, const char *text,
                                         int32_t connector) noexcept
{
    if (term && (!text || !text[0])) return nullptr;
    searchterm_initclass();
    auto *x = static_cast<t_searchterm_token *>(object_alloc(searchterm_class));
    if (!x) return nullptr;
    x->term = term ? 1 : 0;
    x->parent = parent;
    x->connector = connector;
    x->prefix = prefix && prefix[0] ? searchterm_copy(prefix) : nullptr;
    if (term) {
        x->text = searchterm_copy(text);
        if (!x->text) {
            // Freeing the unfinished token runs searchterm_free, which releases the prefix already
            // copied.
            object_free(x);
            return nullptr;
        }
    } else {
        x->children = linklist_new();
        if (!x->children) {
            object_free(x);
            return nullptr;
        }
    }
    return x;
}

// Reads left to right without recursion, keeping the open groups on a stack. In "kind:audio NOT
// (reverb delay)" the word audio takes the prefix kind, and the group takes NOT; reverb and delay
// become its members without a connector. The top list ends with two tokens.
t_linklist *searchterm_parse(const char *text) noexcept
{
    t_linklist *top = linklist_new();
    if (!top || !text) return top;
    try {
        std::string prefix;
        int32_t marks = 0;
        std::vector<t_searchterm_token *> open;  // null: a group that was not made
        t_searchterm_token *current = nullptr;
        // Marks add up until a word or group uses them, and the strongest wins: "AND NOT x" sets
        // both bits and x gets NOT.
        auto connector = [&marks] {
            if (marks & SEARCHTERM_NOT) return SEARCHTERM_NOT;
            if (marks & SEARCHTERM_AND) return SEARCHTERM_AND;
            if (marks & SEARCHTERM_OR) return SEARCHTERM_OR;
            return SEARCHTERM_NONE;
        };
        // current has to step out to the parent before searchterm_close, since that may free the
        // group.
        auto close = [&] {
            t_searchterm_token *group = open.back();
            open.pop_back();
            if (!group) return;
            current = group->parent;
            searchterm_close(group, top);
        };
        const char *p = text;
        for (;;) {
            while (*p && searchterm_isblank(*p)) ++p;
            if (!*p) break;
            // One prefix is held at a time. With one pending, a further colon belongs to the
            // value: "a:b:c" gives the prefix a and the text "b:c".
            if (prefix.empty()) {
                if (size_t n = searchterm_prefixat(p)) {
                    prefix.assign(p, n);
                    searchterm_cut(prefix, SEARCHTERM_PREFIX_MAX);
                    p += n + 1;
                    continue;
                }
            }
            int32_t mark = 0;
            if (size_t n = searchterm_connectorat(p, &mark)) {
                marks |= mark;
                p += n;
                continue;
            }
            if (*p == '(') {
                ++p;
                t_searchterm_token *group = nullptr;
                // The prefix is handed to the group but not cleared, so the first word inside
                // carries it as well. When "kind:(audio)" closes and the single member replaces
                // its group, that member still has its kind.
                if (open.size() < searchterm_parse_depth)
                    group = searchterm_token_new(0, current, prefix.c_str(), nullptr,
                                                 connector());
                if (group) {
                    linklist_append(searchterm_listof(current, top), group);
                    current = group;
                    // A connector joins the group, not also its first member: a NOT before
                    // a group negates it once.
                    marks = 0;
                }
                // A null is pushed as well, so that the matching ")" pops it and not a real group
                // further out.
                open.push_back(group);
                continue;
            }
            if (*p == ')') {
                ++p;
                // A ")" without an open group is skipped.
                if (!open.empty()) close();
                continue;
            }
            std::string word;
            if (*p == '"') {
                const char *end = std::strchr(p + 1, '"');
                // Without a closing quote the phrase runs to the end of the text.
                word.assign(p + 1, end ? static_cast<size_t>(end - p - 1) : std::strlen(p + 1));
                p = end ? end + 1 : p + 1 + word.size();
            } else {
                const char *start = p;
                while (*p && !searchterm_isblank(*p) && *p != '(' && *p != ')') ++p;
                word.assign(start, static_cast<size_t>(p - start));
            }
            searchterm_cut(word, SEARCHTERM_TEXT_MAX);
            // An empty phrase makes no token, yet it still uses up the pending prefix and marks
            // below.
            if (t_searchterm_token *t =
                    searchterm_token_new(1, current, prefix.c_str(), word.c_str(), connector()))
                linklist_append(searchterm_listof(current, top), t);
            prefix.clear();
            marks = 0;
        }
        while (!open.empty()) close();
    } catch (...) {
        // Out of memory: the tokens made so far stand.
    }
    return top;
}

// The first pass looks for a group that already has the prefix and counts the loose terms; the
// second moves the matching tokens into that group or into a new one.
void searchterm_groupbyprefix(t_linklist *tokens, const char *prefix,
                              t_searchterm_token *owner) noexcept
{
    if (!tokens || !prefix) return;
    t_searchterm_token *target = nullptr;
    t_atom_long first_term = -1;
    int terms = 0;
    const t_atom_long size = linklist_getsize(tokens);
    for (t_atom_long i = 0; i < size; ++i) {
        auto *t = static_cast<t_searchterm_token *>(linklist_getindex(tokens, i));
        if (!t || !searchterm_hasprefix(t, prefix)) continue;
        if (!t->term && !target) target = t;
        if (t->term && terms++ == 0) first_term = i;
    }
    if (!target) {
        // A single term needs no group. Members of a prefixed owner are not wrapped again;
        // otherwise a group made here would get another one inside it at each level the describing
        // pass goes down.
        if (terms < 2 || (owner && owner->prefix)) return;
        target = searchterm_token_new(0, owner, prefix, nullptr, SEARCHTERM_AND);
        if (!target) return;
        // The new group takes the place of the first matching term, which shifts that term and all
        // later ones by one. The loop below therefore asks for the size again.
        linklist_insertindex(tokens, target, first_term);
    }
    // Runs backwards so that removing a token leaves the indexes still to visit unchanged. Terms
    // are thus appended last first: kind:a kind:b become a group holding b, then a.
    for (t_atom_long i = linklist_getsize(tokens) - 1; i >= 0; --i) {
        auto *t = static_cast<t_searchterm_token *>(linklist_getindex(tokens, i));
        if (!t || t == target || !searchterm_hasprefix(t, prefix)) continue;
        if (t->term) {
            linklist_chuckindex(tokens, i);
            linklist_append(target->children, t);
            t->parent = target;
        } else if (t->connector == target->connector) {
            // The members move out before linklist_deleteindex frees the emptied group. Groups
            // with another connector are left alone, as merging them would change their meaning.
            while (linklist_getsize(t->children) > 0) {
                auto *m = static_cast<t_searchterm_token *>(linklist_getindex(t->children, 0));
                linklist_chuckindex(t->children, 0);
                linklist_append(target->children, m);
                m->parent = target;
            }
            linklist_deleteindex(tokens, i);
        }
    }
}

namespace {

int32_t searchterm_describe_level(t_linklist *tokens, std::string &echo, const char *inherited,
                                  t_searchterm_token *owner, int32_t depth)
{
    // Depths 0 to 64 are described. The test comes before the regrouping, so a level below that
    // keeps its shape.
    if (depth > SEARCHTERM_DEPTH_MAX) return -1;
    searchterm_groupbyprefix(tokens, "kind", owner);
    searchterm_groupbyprefix(tokens, "package", owner);
    const bool gathering = inherited && (std::strcmp(inherited, "kind") == 0 ||
                                         std::strcmp(inherited, "package") == 0);
    int32_t answer = 0;
    // Taken after the regrouping, which may have shortened the list.
    const t_atom_long size = linklist_getsize(tokens);
    for (t_atom_long i = 0; i < size; ++i) {
        auto *t = static_cast<t_searchterm_token *>(linklist_getindex(tokens, i));
        if (!t) continue;
        std::string line;
        if (!t->term) {
            // A group without members, as "()" leaves behind, is not echoed.
            if (linklist_getsize(t->children) == 0) continue;
            if (t->connector == SEARCHTERM_NOT) line += "NOT ";
            else if (t->connector == SEARCHTERM_OR) line += "OR ";
            if (t->prefix) line += std::string(t->prefix) + ":";
            line += "(";
            // The limit of 1023 bytes is for one piece, not for the whole echo.
            searchterm_cut(line, 1023);
            echo += line;
            if (searchterm_describe_level(t->children, echo, t->prefix, t, depth + 1) != 0)
                answer = -1;
            // Every term and group ends in a space; the last one is taken off so that ")" follows
            // the last member directly.
            if (!echo.empty()) echo.pop_back();
            echo += ") ";
            continue;
        }
        // Written into the tree, not just the echo, so later users of the tokens see OR too.
        // "kind:audio kind:midi" becomes "kind:(midi OR audio) ".
        if (gathering && t->connector != SEARCHTERM_NOT && t->parent && t->parent->prefix)
            t->connector = SEARCHTERM_OR;
        if (t->connector == SEARCHTERM_NOT) line += "NOT ";
        else if (t->connector == SEARCHTERM_OR && i > 0) line += "OR ";
        if (!inherited && t->prefix) line += std::string(t->prefix) + ":";
        line += t->text;
        line += " ";
        searchterm_cut(line, 1023);
        echo += line;
    }
    return answer;
}

}  // namespace

// The text is built apart and appended at the end, so running out of memory leaves echo untouched,
// though regrouping already done stays. A tree nested too deep still gets its text appended along
// with the -1.
int32_t searchterm_describe(t_linklist *tokens, t_string *echo, const char *inherited) noexcept
{
    if (!tokens) return -1;
    try {
        std::string text;
        const int32_t answer = searchterm_describe_level(tokens, text, inherited, nullptr, 0);
        if (echo) string_append(echo, text.c_str());
        return answer;
    } catch (...) {
        return -1;
    }
}

// Tries the whole text with one separator, then with the other. "2024/3/7" fails at the first "/"
// in the "-" round and becomes "2024-03-07" in the next. Anything after the third number is
// ignored.
int32_t searchterm_normalizedate(std::string &text) noexcept
{
    auto read = [](const char *&p, long *out) {
        // strtol sets errno only on overflow and never clears it, so an old value would look like
        // one. Results are then held to the range of int.
        errno = 0;
        char *end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) return false;
        *out = errno == ERANGE || v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v;
        p = end;
        return true;
    };
    for (char separator : {'-', '/'}) {
        const char *p = text.c_str();
        long n[3];
        bool ok = read(p, &n[0]);
        // At the end of the text the comparison fails, and && keeps read from starting past the
        // terminator.
        for (int i = 1; ok && i < 3; ++i) ok = *p++ == separator && read(p, &n[i]);
        if (!ok) continue;
        // Three numbers of at most 11 characters, two dashes and the terminator need 36 bytes.
        char out[64];
        std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld", n[0], n[1], n[2]);
        try {
            text = out;
        } catch (...) {
            return -1;
        }
        return 0;
    }
    return -1;
}

std::string search_escapelike(const std::string &text)
{
    char *escaped = db_escape_like(text.c_str());
    if (!escaped) return std::string();
    std::string out(escaped);
    // The escaped text is the caller's to free, and is released once copied.
    sysmem_freeptr(escaped);
    return out;
}

std::string search_stripquotes(const std::string &text)
{
    std::string out = text;
    // The two ends are handled apart and need not match, so "'abc" loses just its first character.
    // The second emptiness test covers a text that was one lone quote.
    if (!out.empty() && (out.front() == '"' || out.front() == '\'')) out.erase(0, 1);
    if (!out.empty() && (out.back() == '"' || out.back() == '\'')) out.pop_back();
    return out;
}

std::vector<std::string> search_split(const std::string &text, const std::string &separator)
{
    std::vector<std::string> out;
    // An empty separator would be found at the same place for ever, so the text is returned as one
    // piece.
    if (separator.empty()) {
        if (!text.empty()) out.push_back(text);
        return out;
    }
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        // npos as the count makes substr take the rest. In "a,,b" the middle piece is empty and is
        // dropped, leaving a and b.
        const std::string piece = text.substr(from, at == std::string::npos ? at : at - from);
        if (!piece.empty()) out.push_back(piece);
        if (at == std::string::npos) break;
        from = at + separator.size();
    }
    return out;
}

std::string search_lowercase(const std::string &text)
{
    std::string out = text;
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 are
    // where char is signed.
    for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string search_trim(const std::string &text)
{
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    // For a text of nothing but blanks a meets b, and the result is empty.
    return text.substr(a, b - a);
}
