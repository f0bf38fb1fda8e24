// SPDX-License-Identifier: GPL-3.0-or-later
/* The expression engine shared by the "expr" class, expr_new/expr_eval and "if": the value and
   node record, the compiler (text to a flat array of nodes in prefix order) and the evaluator
   (a recursive walk over that array that allocates nothing). A compile keeps its read position
   in its own state, so two compiles may run at once on different threads. */
#pragma once

#include <cstdint>

#include "kernel/data/atoms/truncate_to_long.h"

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

/* Kinds of a value or node. */
enum : int32_t {
    EX_NONE = 0,      /* end of the node array / nothing */
    EX_INT = 1,
    EX_FLOAT = 2,
    EX_OP = 3,        /* payload: operator code */
    EX_NAME = 4,      /* compiler only: a bare name */
    EX_TABLE = 5,     /* table by name; payload: its symbol */
    EX_FUNC = 6,      /* payload: its function entry */
    EX_SYM = 7,
    EX_SLOTSYM = 8,   /* a quoted $sN: the symbol in a slot */
    EX_PAREN = 9,     /* compiler only: a ( group, payload: index of its ) */
    EX_BRACKET = 16,  /* compiler only: a [ group, payload: index of its ] */
    EX_IVAR = 17,     /* $iN; payload: zero-based slot */
    EX_FVAR = 18,     /* $fN */
    EX_SVAR = 19,     /* $sN: a table named by a slot */
    EX_SIGVAR = 20    /* $~N: accepted, never evaluated */
};

/* Operator codes: the binding level in the upper 16 bits (lower binds more loosely), a unique
   number below. */
enum : int64_t {
    EXOP_SEMI = 0x10001, EXOP_COMMA = 0x20002, EXOP_LOR = 0x30003, EXOP_LAND = 0x40004,
    EXOP_BOR = 0x50005, EXOP_BXOR = 0x60006, EXOP_BAND = 0x70007, EXOP_NE = 0x80008,
    EXOP_EQ = 0x80009, EXOP_GE = 0x9000a, EXOP_GT = 0x9000b, EXOP_LE = 0x9000c,
    EXOP_LT = 0x9000d, EXOP_SR = 0xa000e, EXOP_SL = 0xa000f, EXOP_SUB = 0xb0010,
    EXOP_ADD = 0xb0011, EXOP_MOD = 0xc0012, EXOP_DIV = 0xc0013, EXOP_MUL = 0xc0014,
    EXOP_NEG = 0xd0015, EXOP_COMPL = 0xd0016, EXOP_NOT = 0xd0017, EXOP_RBRACKET = 0xe0018,
    EXOP_LBRACKET = 0xe0019, EXOP_RPAREN = 0xe001a, EXOP_LPAREN = 0xe001b
};

enum { EXPR_SLOTS = 9, EXPR_MAX_ARGS = 10, EXPR_TEXT_MAX = 255 };

struct t_expr_function;

typedef struct expr_value {
    int32_t kind;
    union {
        int64_t i;
        double f;
        t_symbol *s;
        int64_t op;                       /* EX_OP */
        int64_t slot;                     /* variables */
        int64_t close;                    /* groups, compiler only */
        const struct t_expr_function *fn; /* EX_FUNC */
    };
} t_expr_value;

/* A function of the expression language: its routine gets the evaluated arguments. */
typedef void (*t_expr_routine)(int32_t ac, const t_expr_value *av, t_expr_value *result,
                               t_object *owner);
struct t_expr_function {
    const char *name;
    t_expr_routine routine;
    int32_t argcount;
};

/* A value as arithmetic reads it: a symbol counts as its identity, a float as an integer is
   truncated toward zero. */
inline double expr_as_double(const t_expr_value &v)
{
    if (v.kind == EX_FLOAT) return v.f;
    if (v.kind == EX_SYM) return static_cast<double>(reinterpret_cast<intptr_t>(v.s));
    return static_cast<double>(v.i);
}

inline int64_t expr_as_long(const t_expr_value &v)
{
    if (v.kind == EX_FLOAT) return truncate_to_long(v.f);
    if (v.kind == EX_SYM) return static_cast<int64_t>(reinterpret_cast<intptr_t>(v.s));
    return v.i;
}

inline void expr_set_int(t_expr_value *r, int64_t n)
{
    r->kind = EX_INT;
    r->i = n;
}

inline void expr_set_float(t_expr_value *r, double f)
{
    r->kind = EX_FLOAT;
    r->f = f;
}

/* A compiled expression: nodes (owned, sysmem, ending with an EX_NONE node) and the slot
   kinds the variables gave (EX_NONE, EX_IVAR, EX_FVAR, EX_SVAR or EX_SIGVAR). */
typedef struct expr_program {
    t_expr_value *nodes;
    int32_t slotkinds[EXPR_SLOTS];
} t_expr_program;

/* The box atoms as one text of at most EXPR_TEXT_MAX characters (cut, with "expr: args
   truncated", when longer). text holds EXPR_TEXT_MAX + 1 bytes. */
ZOL_INTERNAL void expr_atomstotext(int32_t ac, const t_atom *av, char *text) ZOL_NOEXCEPT;
/* Compiles text into *program; 1 on success, 0 after posting why (against owner). The caller
   frees program->nodes with expr_program_free. */
ZOL_INTERNAL int32_t expr_compile(const char *text, t_object *owner,
                                  t_expr_program *program) ZOL_NOEXCEPT;
ZOL_INTERNAL void expr_program_free(t_expr_program *program) ZOL_NOEXCEPT;

/* Evaluates the nodes with the slot values (EX_INT, EX_FLOAT or EX_SYM each) into *result;
   1, or 0 when the evaluation failed (posted against owner). Allocates nothing. */
ZOL_INTERNAL int32_t expr_evaluate(const t_expr_value *nodes, const t_expr_value *slots,
                                   t_expr_value *result, t_object *owner) ZOL_NOEXCEPT;

/* The function table, searched by exact name; null when there is no such function. */
ZOL_INTERNAL const t_expr_function *expr_function_find(const char *name) ZOL_NOEXCEPT;

/* The "expr" class (made on first use) and the set-up step of the built-in list. */
ZOL_INTERNAL t_class *expr_class_get(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void expr_setup(void) ZOL_NOEXCEPT;
