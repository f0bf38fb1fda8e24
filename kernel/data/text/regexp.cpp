// SPDX-License-Identifier: GPL-3.0-or-later
/* The regular-expression object: one compiled PCRE pattern and an optional substitution
   template. "execute" finds every match with PCRE's own rules for repeated matching (an empty
   match is retried anchored and non-empty, then the start steps past one character), turns the
   matched text into atoms and optionally builds the substituted text. Patterns come from users,
   so every match runs under a match and recursion limit. */
#include "kernel/data/text/regexp_internal.h"

#include <pcre.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// PCRE keeps offset pairs in the first two thirds of the vector and uses the last third as
// workspace, so this must stay a multiple of 3: 768 / 3 gives 256 pairs.
constexpr int offset_count = 768;      // 256 pairs: the match and up to 255 groups
constexpr int max_pairs = offset_count / 3;
constexpr size_t piece_limit = 32767;  // longest piece of text turned into an atom
// Caps each literal run of a template between two percent codes; the scan still resumes at the
// code after a longer run.
constexpr size_t literal_limit = 65535;
// Both limits apply to each pcre_exec call on its own, not to a whole "execute".
constexpr unsigned long match_limit = 10000000;
constexpr unsigned long recursion_limit = 10000;

// compiled, study and tables are set together and dropped together, so a non-null compiled means
// all three are ready. drop_pattern reads them in a new object too, which relies on object_alloc
// clearing the fields.
struct zolpcre {
    t_object ob;
    pcre *compiled;
    pcre_extra *study;
    const unsigned char *tables;  // made for this pattern, freed with it
    t_string *substitution;
};

t_class *zolpcre_class = nullptr;

// The pointers are nulled after freeing, so a second call, or the one from zolpcre_free, finds
// nothing left to free.
void drop_pattern(zolpcre *x)
{
    if (x->study) pcre_free_study(x->study);
    if (x->compiled) pcre_free(x->compiled);
    if (x->tables) pcre_free(const_cast<unsigned char *>(x->tables));
    x->compiled = nullptr;
    x->study = nullptr;
    x->tables = nullptr;
}

// Builds the new pattern completely before touching the old one: a null pattern or a failed
// compile or study leaves the previous pattern in use. The answer is null either way; a failure
// shows only as a posted error.
void *zolpcre_set(zolpcre *x, const char *pattern) noexcept
{
    if (!x || !pattern) return nullptr;
    const unsigned char *tables = pcre_maketables();
    const char *message = nullptr;
    int offset = 0;
    // The compiled pattern keeps a pointer to tables, so they must live as long as it does. With
    // PCRE_UTF8, pattern and searched text must both be valid UTF-8.
    pcre *compiled = pcre_compile(pattern, PCRE_UTF8, &message, &offset, tables);
    if (!compiled) {
        object_error(&x->ob, "PCRE compile error %s", message ? message : "");
        pcre_free(const_cast<unsigned char *>(tables));
        return nullptr;
    }
    // The extra block is always wanted: it carries the match limits.
    pcre_extra *study = pcre_study(compiled, PCRE_STUDY_EXTRA_NEEDED, &message);
    if (!study) {
        object_error(&x->ob, "PCRE study error %s", message ? message : "");
        pcre_free(compiled);
        pcre_free(const_cast<unsigned char *>(tables));
        return nullptr;
    }
    // PCRE ignores the two limit fields unless their flag bits are set.
    study->flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    study->match_limit = match_limit;
    study->match_limit_recursion = recursion_limit;
    drop_pattern(x);
    x->compiled = compiled;
    x->study = study;
    x->tables = tables;
    return nullptr;
}

// Null removes the template, and "execute" then only collects matches. An empty text is still a
// template: it deletes each match from the result.
void *zolpcre_setsubstitution(zolpcre *x, const char *text) noexcept
{
    if (!x) return nullptr;
    if (x->substitution) object_free(x->substitution);
    x->substitution = text ? string_new(text) : nullptr;
    return nullptr;
}

// A pattern that fails to compile still yields an object; "execute" answers PCRE_ERROR_NULL until
// a "set" succeeds.
zolpcre *zolpcre_new(const char *pattern, const char *substitution) noexcept
{
    auto *x = static_cast<zolpcre *>(object_alloc(zolpcre_class));
    if (!x) return nullptr;
    if (pattern) zolpcre_set(x, pattern);
    if (substitution) zolpcre_setsubstitution(x, substitution);
    return x;
}

void zolpcre_free(zolpcre *x) noexcept
{
    drop_pattern(x);
    if (x->substitution) object_free(x->substitution);
    x->substitution = nullptr;
}

/* A piece of text as an atom: a number when the whole piece reads as one number. */
t_atom piece_atom(const char *text, size_t length)
{
    std::string piece(text, std::min(length, piece_limit));
    t_atom a;
    atom_setsym(&a, gensym(piece.c_str()));
    if (piece.empty()) return a;
    int32_t ac = 0;
    t_atom *av = nullptr;
    atom_setparse(&ac, &av, piece.c_str());
    // A piece that parses into several atoms, such as "12 3", stays one symbol.
    if (ac == 1 && (atom_gettype(av) == atomtype_long || atom_gettype(av) == atomtype_float)) {
        a = av[0];
    }
    sysmem_freeptr(av);
    return a;
}

// The state of one "execute". matches is a flat list: each match's atom, followed by an atomarray
// of its groups when it has some. positions holds a start and end byte offset per match in the
// same order, which lets substitute walk both in step.
struct Matching {
    zolpcre *x;
    const char *text;
    int length;
    t_atomarray *matches;
    std::vector<int> positions;
};

void record(Matching &m, const int *ov, int pairs)
{
    // An empty match at the very end of the text is not recorded. If it is the only match, matches
    // stays empty and "execute" answers -1.
    if (ov[0] == ov[1] && ov[1] == m.length) return;
    m.positions.push_back(ov[0]);
    m.positions.push_back(ov[1]);
    t_atom whole = piece_atom(m.text + ov[0], size_t(ov[1] - ov[0]));
    atomarray_appendatom(m.matches, &whole);
    if (pairs <= 1) return;
    t_atomarray *groups = atomarray_new(0, nullptr);
    if (!groups) return;
    atomarray_flags(groups, ZOL_ATOMARRAY_OWNS_OBJECTS);
    for (int i = 1; i < pairs; ++i) {
        t_atom g;
        // An unset group has offset -1 and gets an empty symbol, so later groups keep their
        // numbers. PCRE counts only up to the last group that took part: with (a)|(b), "b" gives
        // two groups, "" and "b", while "a" gives one.
        if (ov[2 * i] < 0) atom_setsym(&g, gensym(""));
        else g = piece_atom(m.text + ov[2 * i], size_t(ov[2 * i + 1] - ov[2 * i]));
        atomarray_appendatom(groups, &g);
    }
    t_atom held;
    atom_setobj(&held, groups);
    atomarray_appendatom(m.matches, &held);
}

int pairs_of(zolpcre *x, int rc)
{
    // Zero means the pattern matched but has more groups than the vector holds; the pairs that fit
    // are filled in. Callers have already returned on negative results.
    if (rc != 0) return rc;
    object_error(&x->ob, "too many substrings, max: %d\n", max_pairs - 1);
    return max_pairs;
}

bool crlf_is_newline(zolpcre *x)
{
    unsigned long options = 0;
    pcre_fullinfo(x->compiled, x->study, PCRE_INFO_OPTIONS, &options);
    // Newline bits set in the pattern's own options win; without them the library's build default
    // is translated to the same bits.
    unsigned long nl = options & 0x700000;
    if (!nl) {
        int d = 0;
        pcre_config(PCRE_CONFIG_NEWLINE, &d);
        nl = d == 13 ? 0x100000 : d == 10 ? 0x200000 : d == 3338 ? 0x300000 : d == -2 ? 0x500000
             : d == -1 ? 0x400000 : 0;
    }
    return nl == 0x300000 || nl == 0x400000 || nl == 0x500000;
}

/* Every match into m; 0, or the failing result. */
int match_all(Matching &m)
{
    // On an error, matches recorded so far stay in m, and the caller discards them. For example,
    // x* on "axb" records 0-0, 1-2 and 2-2; the empty match at 3 ends the loop unrecorded.
    int ov[offset_count];
    zolpcre *x = m.x;
    int rc = pcre_exec(x->compiled, x->study, m.text, m.length, 0, 0, ov, offset_count);
    if (rc < 0) return rc;
    record(m, ov, pairs_of(x, rc));
    bool crlf = crlf_is_newline(x);
    unsigned long options = 0;
    pcre_fullinfo(x->compiled, x->study, PCRE_INFO_OPTIONS, &options);
    bool utf8 = (options & PCRE_UTF8) != 0;
    for (;;) {
        int start = ov[1];
        int flags = 0;
        // Searching again from an empty match would find it forever, so the same place is first
        // tried for a non-empty match.
        if (ov[0] == ov[1]) {
            if (ov[0] == m.length) break;
            flags = PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED;
        }
        rc = pcre_exec(x->compiled, x->study, m.text, m.length, start, flags, ov, offset_count);
        if (rc == PCRE_ERROR_NOMATCH) {
            if (!flags) break;
            // The step must land on a character boundary, since PCRE refuses a start inside a
            // UTF-8 sequence: from a two-byte character at 0 it goes to 2. A CR LF pair is passed
            // as one where it counts as a newline.
            int next = start + 1;
            if (crlf && start + 1 < m.length && m.text[start] == '\r' && m.text[start + 1] == '\n')
                next = start + 2;
            else if (utf8)
                while (next < m.length && (m.text[next] & 0xc0) == 0x80) ++next;
            rc = pcre_exec(x->compiled, x->study, m.text, m.length, next, 0, ov, offset_count);
            if (rc == PCRE_ERROR_NOMATCH) break;
        }
        if (rc < 0) return rc;
        record(m, ov, pairs_of(x, rc));
    }
    return 0;
}

void append_piece(std::string &out, const char *text, size_t length)
{
    out.append(text, length);
}

// A group that became a number is printed from its value, not from the matched text: 1.5 comes out
// as 1.500000.
void append_group(std::string &out, const t_atom &a)
{
    char buffer[64];
    switch (atom_gettype(&a)) {
    case atomtype_sym: out += atom_getsym(&a)->s_name; break;
    case atomtype_long:
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(atom_getlong(&a)));
        out += buffer;
        break;
    case atomtype_float:
        std::snprintf(buffer, sizeof buffer, "%f", atom_getfloat(&a));
        out += buffer;
        break;
    default: break;
    }
}

/* The template for one match with its groups (count 0 when none). */
void expand(std::string &out, const char *tmpl, t_atom_long ngroups, const t_atom *groups)
{
    size_t n = std::strlen(tmpl);
    size_t i = 0;
    while (i < n) {
        // A percent sign that ends the template starts no code and is copied as text.
        size_t pct = i;
        while (pct < n && !(tmpl[pct] == '%' && pct + 1 < n)) ++pct;
        append_piece(out, tmpl + i, std::min(pct - i, literal_limit));
        if (pct >= n) return;
        char c = tmpl[pct + 1];
        if (c == '%') {
            out += '%';
            i = pct + 2;
        } else if (c >= '0' && c <= '9') {
            // Read in base 0, so "%0x10" is group 16 and "%010" group 8; a zero gives nothing.
            char *end = nullptr;
            // Takes as many digits as it can: "%12" is group 12, never group 1 followed by a 2. At
            // least one digit is consumed, so the loop always advances.
            long long k = std::strtoll(tmpl + pct + 1, &end, 0);
            if (k <= 0) {
                i = size_t(end - tmpl);
                continue;
            }
            // A number past this match's groups ends the expansion, and the rest is copied
            // unexpanded without its percent sign: with two groups, "%3-%1" gives "3-%1".
            if (k > ngroups) {
                error("only %d backreferences in result\n", static_cast<int>(ngroups));
                out.append(tmpl + pct + 1);
                return;
            }
            append_group(out, groups[k - 1]);
            i = size_t(end - tmpl);
        } else {
            // Any other character after a percent sign is kept together with the sign.
            out += '%';
            out += c;
            i = pct + 2;
        }
    }
}

// Copies the text between matches and puts the expanded template in place of each match. With x*
// on "axb" and the template "-", the result is "-a--b".
t_atom_long substitute(Matching &m, std::string &out)
{
    if (m.positions.size() % 2) {
        object_error(&m.x->ob, "substring result array malformed\n");
        return -1;
    }
    const char *tmpl = string_getptr(m.x->substitution);
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(m.matches, &ac, &av);
    t_atom_long cursor = 0;
    int previous = 0;
    for (size_t p = 0; p < m.positions.size(); p += 2) {
        t_atom_long ngroups = 0;
        t_atom *groups = nullptr;
        ++cursor;  // the match atom
        // piece_atom makes only symbols and numbers, so an object here can only be the group array
        // of the match just passed.
        if (cursor < ac && atom_gettype(&av[cursor]) == atomtype_obj &&
            object_classname(atom_getobj(&av[cursor])) == gensym("atomarray")) {
            atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&av[cursor])), &ngroups,
                               &groups);
            ++cursor;
        }
        out.append(m.text + previous, size_t(m.positions[p] - previous));
        expand(out, tmpl ? tmpl : "", ngroups, groups);
        previous = m.positions[p + 1];
    }
    out.append(m.text + previous, size_t(m.length - previous));
    return 0;
}

t_atom_long zolpcre_execute(zolpcre *x, const char *text, t_atomarray **matches,
                            t_string **result) noexcept
{
    // The output arguments are left untouched on this and every other failure before the matches
    // are handed over.
    if (!x || !x->compiled || !text || !matches) return PCRE_ERROR_NULL;
    size_t length = std::strlen(text);
    // PCRE takes lengths and offsets as int.
    if (length > 0x7fffffff) return PCRE_ERROR_NULL;
    Matching m{x, text, static_cast<int>(length), atomarray_new(0, nullptr), {}};
    if (!m.matches) return PCRE_ERROR_NOMEMORY;
    atomarray_flags(m.matches, ZOL_ATOMARRAY_OWNS_OBJECTS);
    int rc = match_all(m);
    // Freeing the list also frees the group arrays it owns.
    if (rc < 0 || atomarray_getsize(m.matches) == 0) {
        object_free(m.matches);
        return rc < 0 ? rc : -1;
    }
    *matches = m.matches;
    // From here the match list belongs to the caller, even if the substitution fails.
    if (!x->substitution || !result) return 0;
    std::string out;
    if (substitute(m, out) != 0) return -1;
    *result = string_new(out.c_str());
    return 0;
}

}  // namespace

void zolpcre_initclass(void) noexcept
{
    // A repeated call does nothing. The class pointer is stored last, and zolpcre_new needs it to
    // allocate.
    if (zolpcre_class) return;
    t_class *c = class_new("zolpcre", as_method(zolpcre_new), as_method(zolpcre_free),
                           sizeof(zolpcre), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(zolpcre_set), "set", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zolpcre_setsubstitution), "set_substitution_string",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(answer_word<zolpcre_execute, zolpcre *, const char *,
                                             t_atomarray **, t_string **>),
                    "execute", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    zolpcre_class = c;
}
