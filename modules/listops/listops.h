// SPDX-License-Identifier: GPL-3.0-or-later
/* The list operations box: one class whose behaviour is chosen by a mode name. Every mode works
   on two stores of atoms bounded by the size limit ("listopsmaxsize"); the mode is kept as a
   number so that a message costs one switch. Inside the module only. */
#pragma once

#include <cstdint>

#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"

enum listops_mode : uint32_t {
    LISTOPS_NONE = 0,
    LISTOPS_GROUP, LISTOPS_JOIN, LISTOPS_ITER, LISTOPS_LEN, LISTOPS_REG, LISTOPS_REV,
    LISTOPS_ROT, LISTOPS_SCRAMBLE, LISTOPS_SECT, LISTOPS_SLICE, LISTOPS_UNION, LISTOPS_ECILS,
    LISTOPS_SUB, LISTOPS_NTH, LISTOPS_MTH, LISTOPS_LOOKUP, LISTOPS_QUEUE, LISTOPS_STACK,
    LISTOPS_SORT, LISTOPS_SUM, LISTOPS_MEDIAN, LISTOPS_STREAM, LISTOPS_UNIQUE, LISTOPS_LACE,
    LISTOPS_DELACE, LISTOPS_CHANGE, LISTOPS_COMPARE, LISTOPS_THIN, LISTOPS_FILTER, LISTOPS_SWAP,
    LISTOPS_INDEXMAP,
    LISTOPS_MODE_COUNT
};

constexpr t_atom_long listops_limit_default = 256;
constexpr t_atom_long listops_limit_max = 32767;
constexpr uint8_t listops_stream_full = 1;
constexpr uint8_t listops_stream_oldest_first = 2;

struct t_listops_random {
    int32_t state;
    int32_t table[32];
    int32_t last;
};

struct t_listops {
    t_object ob;
    t_atom *a;               /* store A: limit atoms */
    t_atom *b;               /* store B: limit atoms */
    t_atom_long limit;       /* "listopsmaxsize", 1 to 32767 */
    int32_t arg;             /* the mode's argument: size, distance, position, direction... */
    int32_t arg_given;       /* something reached the right inlet since the last clear */
    int32_t count_a;
    int32_t count_b;
    uint32_t mode;           /* listops_mode */
    t_symbol *mode_sym;
    int32_t stream_pos;
    uint8_t stream_flags;
    uint8_t iterating;
    t_listops_random random;
    void *proxy;
    int32_t inletnum;
    t_outlet *left;
    t_outlet *right;
    int32_t constructed;
    int32_t given_value;     /* the value last handed to the right inlet, applied again when
                                the size limit changes */
};

/* The message as atoms: an optional selector atom first, then the arguments; at most limit. */
struct listops_input {
    t_symbol *head;          /* the selector of "anything", or null */
    const t_atom *av;
    int32_t n;               /* atoms in all, head included, at most the limit */

    t_atom at(int32_t i) const;
    void copy_to(t_atom *dst) const;
};

listops_input listops_input_make(const t_listops *x, t_symbol *head, int32_t ac,
                                 const t_atom *av);

/* The mode of a name, LISTOPS_NONE when it names none. */
uint32_t listops_mode_find(t_symbol *name);
/* Sets the mode as the "mode" message does; a is the optional argument. */
void listops_mode_apply(t_listops *x, t_symbol *name, int32_t a);

/* Integer value of an atom: integers as they are, floats truncated toward zero (clamped to the
   64-bit range), 0 otherwise. */
t_atom_long listops_atom_long(const t_atom *a);
/* The same, keeping the 32 bits a mode argument has. */
int32_t listops_atom_arg(const t_atom *a);

void listops_left(t_listops *x, const listops_input &in);
void listops_right(t_listops *x, const listops_input &in);
void listops_bang(t_listops *x);
void listops_clear(t_listops *x);

/* Sends n atoms (copied first, so messages that come back cannot change them). */
void listops_send(t_outlet *o, int32_t n, const t_atom *av);
void listops_send_int(t_outlet *o, t_atom_long n);

/* Atoms that match: same type and equal value; a NaN matches nothing. */
bool listops_match(const t_atom *a, const t_atom *b);
/* Same type and the same raw value. */
bool listops_same(const t_atom *a, const t_atom *b);
/* Whether a comes strictly after b in ascending order (numbers, then symbols by name). */
bool listops_after(const t_atom *a, const t_atom *b);
/* Sorts av (with its index atoms, when given) in the direction (-1 descending). */
void listops_sort(t_atom *av, t_atom *index, int32_t n, int32_t direction);
void listops_selection_sort(t_atom *av, t_atom *index, int32_t n, int32_t direction);

void listops_random_seed(t_listops_random *r, int32_t ticks);
int32_t listops_random_next(t_listops_random *r);
/* The ticks value a new instance seeds from: never the same twice in one process. */
int32_t listops_random_ticks(void);

void listops_assist_text(const t_listops *x, t_atom_long io, t_atom_long index, char *text);

/* A private array for one output: on the stack up to 256 atoms, on the heap beyond. av is null
   when the heap had no room. */
class listops_buffer {
public:
    explicit listops_buffer(int32_t needed);
    ~listops_buffer();
    listops_buffer(const listops_buffer &) = delete;
    listops_buffer &operator=(const listops_buffer &) = delete;

private:
    t_atom fixed[256];

public:
    t_atom *av;
};

/* Sends n atoms of an array no message can reach (a buffer's). */
void listops_send_private(t_outlet *o, int32_t n, const t_atom *av);
