// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader's automaton: the character classes, the 30 states, the action codes of the
   characters that build values, and the table from state and class to what comes next. A
   refused character leaves -1; the table is made once and then only read, by any thread. */
#pragma once

#include <cstddef>
#include <cstdint>

namespace json {

/* Character classes */
enum Class : uint8_t {
    C_SPACE, C_WHITE, C_LCURB, C_RCURB, C_LSQRB, C_RSQRB, C_COLON, C_COMMA, C_QUOTE, C_BACKS,
    C_SLASH, C_PLUS, C_MINUS, C_POINT, C_ZERO, C_DIGIT, C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D,
    C_LOW_E, C_LOW_F, C_LOW_L, C_LOW_N, C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U, C_ABCDF, C_E,
    C_ETC, CLASS_COUNT,
    C_SKIP,  /* other control characters: dropped wherever they are */
    C_NBSP   /* 0xA0: a character inside a UTF-8 sequence, else a blank */
};

/* States */
enum : int8_t {
    S_GO = 0, S_OB = 1, S_AR = 2, S_ST = 3, S_ES = 4, S_U1 = 5, S_U2 = 6, S_U3 = 7, S_U4 = 8,
    S_OK = 9, S_T1 = 10, S_T2 = 11, S_T3 = 12, S_F1 = 13, S_F2 = 14, S_F3 = 15, S_F4 = 16,
    S_N1 = 17, S_N2 = 18, S_N3 = 19, S_MI = 20, S_ZE = 21, S_IN = 22, S_FR = 23, S_E1 = 24,
    S_E2 = 25, S_E3 = 26, S_CO = 27, S_VA = 28, S_KE = 29, STATE_COUNT = 30
};

/* Actions (negative table entries); also the state left when one fails. */
enum : int8_t {
    A_REJECT = -1, A_COLON = -2, A_COMMA = -3, A_QUOTE = -4, A_RSQRB = -5, A_LSQRB = -6,
    A_RCURB = -7, A_LCURB = -8, A_EMPTY = -9,
    /* failures of our own, beyond the automaton */
    F_DEPTH = -10, F_MEMORY = -11, F_TRAILING = -12
};

struct Tables {
    uint8_t classes[256];                   /* Class of every byte */
    int8_t next[STATE_COUNT][CLASS_COUNT];  /* a state, or an action code */
    Tables();
};

const Tables &tables();

inline bool is_number_state(int state)
{
    return state >= S_MI && state <= S_E3;
}

/* True when the byte at i continues a UTF-8 sequence, judged by the bytes before it. */
bool continues_sequence(const unsigned char *text, size_t i);

}  // namespace json
