// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader's automaton table, built from its rules once: what each state accepts, and
   which characters start the actions that build values. Accepting and refusing exactly as the
   table says is what makes the reader's error reports what they are. */
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "kernel/data/json/json_automaton_internal.h"

namespace json {

// Classes are filled before transitions, and within each table the general case comes first, since
// a later assignment overwrites an earlier one. Reading [-1.5] walks the result: from S_AR the
// minus gives S_MI, 1 gives S_IN, the point S_FR, 5 stays in S_FR, and the bracket gives A_RSQRB.
Tables::Tables()
{
    // C_SKIP and C_NBSP come after CLASS_COUNT in the enum, so they have no column in next: a
    // reader must deal with them before it indexes a row.
    for (int c = 0; c < 256; ++c) classes[c] = c < 0x20 ? C_SKIP : C_ETC;
    classes[0x09] = classes[0x0A] = classes[0x0D] = C_WHITE;  // tab, line feed, return
    classes[0x20] = C_SPACE;
    // E has a class apart from the other capitals because it is both a hex digit and an exponent
    // mark.
    const struct { char c; Class k; } marks[] = {
        {'{', C_LCURB}, {'}', C_RCURB}, {'[', C_LSQRB}, {']', C_RSQRB}, {':', C_COLON},
        {',', C_COMMA}, {'"', C_QUOTE}, {'\\', C_BACKS}, {'/', C_SLASH}, {'+', C_PLUS},
        {'-', C_MINUS}, {'.', C_POINT}, {'0', C_ZERO}, {'a', C_LOW_A}, {'b', C_LOW_B},
        {'c', C_LOW_C}, {'d', C_LOW_D}, {'e', C_LOW_E}, {'f', C_LOW_F}, {'l', C_LOW_L},
        {'n', C_LOW_N}, {'r', C_LOW_R}, {'s', C_LOW_S}, {'t', C_LOW_T}, {'u', C_LOW_U},
        {'A', C_ABCDF}, {'B', C_ABCDF}, {'C', C_ABCDF}, {'D', C_ABCDF}, {'F', C_ABCDF},
        {'E', C_E}};
    for (const auto &m : marks) classes[static_cast<unsigned char>(m.c)] = m.k;
    // Zero keeps its own class, which lets S_ZE refuse 01 while S_IN takes 10.
    for (char c = '1'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] = C_DIGIT;
    classes[0xA0] = C_NBSP;

    // A pair of state and class not set below stays refused.
    for (auto &row : next) std::fill(std::begin(row), std::end(row), A_REJECT);
    auto set = [this](int state, std::initializer_list<Class> ks, int8_t to) {
        for (Class k : ks) next[state][k] = to;
    };
    // Blanks keep the state, so any number may precede the value. Closing marks are left out: S_AR
    // adds its bracket itself, S_VA accepts none.
    auto value_start = [&](int state) {
        set(state, {C_SPACE, C_WHITE}, static_cast<int8_t>(state));
        set(state, {C_LCURB}, A_LCURB);
        set(state, {C_LSQRB}, A_LSQRB);
        set(state, {C_QUOTE}, S_ST);
        set(state, {C_MINUS}, S_MI);
        set(state, {C_ZERO}, S_ZE);
        set(state, {C_DIGIT}, S_IN);
        set(state, {C_LOW_F}, S_F1);
        set(state, {C_LOW_N}, S_N1);
        set(state, {C_LOW_T}, S_T1);
    };
    // A number has no closing mark of its own, so the character after it both ends it and acts: in
    // [12] the bracket gives A_RSQRB straight from S_IN. A blank leads to S_OK, which takes no
    // digit, so 1 2 is refused.
    auto value_end = [&](int state) {
        set(state, {C_SPACE, C_WHITE}, S_OK);
        set(state, {C_RCURB}, A_RCURB);
        set(state, {C_RSQRB}, A_RSQRB);
        set(state, {C_COMMA}, A_COMMA);
    };
    const std::initializer_list<Class> digits = {C_ZERO, C_DIGIT};
    const std::initializer_list<Class> hex = {C_ZERO,  C_DIGIT, C_LOW_A, C_LOW_B, C_LOW_C,
                                              C_LOW_D, C_LOW_E, C_LOW_F, C_ABCDF, C_E};

    set(S_GO, {C_SPACE, C_WHITE}, S_GO);
    set(S_GO, {C_LCURB}, A_LCURB);
    set(S_GO, {C_LSQRB}, A_LSQRB);
    set(S_OB, {C_SPACE, C_WHITE}, S_OB);
    set(S_OB, {C_RCURB}, A_EMPTY);
    set(S_OB, {C_QUOTE}, S_ST);
    value_start(S_AR);
    set(S_AR, {C_RSQRB}, A_RSQRB);
    // The whole row is opened first and the three exceptions follow; the other way round, this
    // loop would wipe them out.
    for (int k = 0; k < CLASS_COUNT; ++k) next[S_ST][k] = S_ST;
    set(S_ST, {C_WHITE}, A_REJECT);
    set(S_ST, {C_QUOTE}, A_QUOTE);
    set(S_ST, {C_BACKS}, S_ES);
    set(S_ES, {C_QUOTE, C_BACKS, C_SLASH, C_LOW_B, C_LOW_F, C_LOW_N, C_LOW_R, C_LOW_T}, S_ST);
    set(S_ES, {C_LOW_U}, S_U1);
    set(S_U1, hex, S_U2);
    set(S_U2, hex, S_U3);
    set(S_U3, hex, S_U4);
    set(S_U4, hex, S_ST);
    set(S_OK, {C_SPACE, C_WHITE}, S_OK);
    set(S_OK, {C_RCURB}, A_RCURB);
    set(S_OK, {C_RSQRB}, A_RSQRB);
    set(S_OK, {C_COMMA}, A_COMMA);
    set(S_T1, {C_LOW_R}, S_T2);
    set(S_T2, {C_LOW_U}, S_T3);
    set(S_T3, {C_LOW_E}, S_OK);
    set(S_F1, {C_LOW_A}, S_F2);
    set(S_F2, {C_LOW_L}, S_F3);
    set(S_F3, {C_LOW_S}, S_F4);
    set(S_F4, {C_LOW_E}, S_OK);
    set(S_N1, {C_LOW_U}, S_N2);
    set(S_N2, {C_LOW_L}, S_N3);
    set(S_N3, {C_LOW_L}, S_OK);
    set(S_MI, {C_ZERO}, S_ZE);
    set(S_MI, {C_DIGIT}, S_IN);
    set(S_ZE, {C_POINT}, S_FR);
    // No exponent is set for a lone zero: 0e1 is refused, 0.0e1 accepted.
    value_end(S_ZE);
    set(S_IN, digits, S_IN);
    set(S_IN, {C_POINT}, S_FR);
    set(S_IN, {C_LOW_E, C_E}, S_E1);
    value_end(S_IN);
    set(S_FR, digits, S_FR);
    set(S_FR, {C_LOW_E, C_E}, S_E1);
    value_end(S_FR);
    set(S_E1, {C_PLUS, C_MINUS}, S_E2);
    set(S_E1, digits, S_E3);
    set(S_E2, digits, S_E3);
    set(S_E3, digits, S_E3);
    // S_E1 and S_E2 get no such endings, so 1e and 1e+ are refused until a digit leads here.
    value_end(S_E3);
    set(S_CO, {C_SPACE, C_WHITE}, S_CO);
    set(S_CO, {C_COLON}, A_COLON);
    value_start(S_VA);
    set(S_KE, {C_SPACE, C_WHITE}, S_KE);
    set(S_KE, {C_QUOTE}, S_ST);
}

const Tables &tables()
{
    // Built on the first call; the language makes threads that arrive meanwhile wait until it is
    // complete.
    static const Tables made;
    return made;
}

/* The lead bytes of 2, 3 and 4-byte sequences, and the continuations after them. */
bool continues_sequence(const unsigned char *text, size_t i)
{
    auto lead = [](unsigned char c, int bytes) {
        switch (bytes) {
        case 2: return c >= 0xC0 && c <= 0xDF;
        case 3: return c >= 0xE0 && c <= 0xEF;
        default: return c >= 0xF0 && c <= 0xF7;
        }
    };
    auto continuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    // Each test checks i before looking back, so nothing ahead of the text's start is read. The
    // byte at i itself is not examined.
    if (i >= 1 && (lead(text[i - 1], 2) || lead(text[i - 1], 3) || lead(text[i - 1], 4))) {
        return true;
    }
    // A 2-byte lead is not asked for here, as its sequence is already full: after C3 A9, a byte A0
    // continues nothing, while after E2 82 it does.
    if (i >= 2 && continuation(text[i - 1]) && (lead(text[i - 2], 3) || lead(text[i - 2], 4))) {
        return true;
    }
    return i >= 3 && continuation(text[i - 1]) && continuation(text[i - 2]) &&
           lead(text[i - 3], 4);
}

}  // namespace json
