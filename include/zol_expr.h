// SPDX-License-Identifier: GPL-3.0-or-later
/* The expression compiler and evaluator behind the "expr" and "if" boxes, and access to named
   number tables. An expression is compiled once into an object of class "expr" and evaluated
   any number of times with up to nine argument values. A named table is the object bound to a
   name whose class is "tabledata": an array of 32-bit integers reached through a handle. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Compiles argv as an expression into a new "expr" object without inlets or outlets, and
   writes into the type of types[k] (nine atoms, the caller's) what slot k expects: 0 no
   variable, 1 integer, 2 float, 3 symbol, 4 signal. Null on a compile error, which is posted.
   Any thread (each compile keeps its own cursor); the caller frees the object with
   freeobject. */
ZOL_API t_object *expr_new(int32_t argc, t_atom *argv, t_atom *types) ZOL_NOEXCEPT;
/* Evaluates x with argv in its slots (slots from argc on become integer 0) into *result.
   1 when *result was filled, 0 when x is not an "expr" object or the evaluation failed. One
   thread at a time per object. */
ZOL_API int32_t expr_eval(t_object *x, int32_t argc, t_atom *argv, t_atom *result) ZOL_NOEXCEPT;

/* The table bound to name: 0 with *handle and *size filled, -1 (nothing stored) when name is
   not bound to a "tabledata" object. The handle points at a pointer to the first entry. */
ZOL_API int32_t table_get(t_symbol *name, int32_t ***handle, int32_t *size) ZOL_NOEXCEPT;
/* Tells the table bound to name that its entries changed ("modified" to its clients): 0, or
   -1 when name is not bound to a "tabledata" object. */
ZOL_API int32_t table_dirty(t_symbol *name) ZOL_NOEXCEPT;
/* Kept for older callers, whatever they pass: finds nothing, changes nothing, answers 0. */
ZOL_API int32_t tabfromhandle(void *handle, ...) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
