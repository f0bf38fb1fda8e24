// SPDX-License-Identifier: GPL-3.0-or-later
/* The script engine as the "scriptobj" box sees it: one engine for the process, box script
   objects, compiling and running their text, calling their functions and turning atoms into
   script values and back. The engine's own headers stay behind this one (they insist on the
   debug define they were built with), so the box's code never sees an engine type.
   Every call is made on the main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_atom.h"

/* A box's script object, held by a root of its own until jsport_instance_free. */
struct t_jsport_instance;

/* Why the engine did not start. */
enum jsport_start_result {
    jsport_started = 0,
    jsport_no_runtime = 1,
    jsport_no_context = 2,
    jsport_no_global = 3
};

/* What the engine asks of the box's code. owner is the pointer an instance was made with. */
struct t_jsport_hooks {
    /* A script error: file name, message, line (1 for the first) and the offending line's text
       (empty when unknown), already cut to fit 255 characters. */
    void (*report)(const char *file, const char *message, long line, const char *source);
    /* outlet(index, ...) of a script: index already checked to be an integer. */
    void (*outlet)(void *owner, long index, int16_t ac, t_atom *av);
    /* The outlets the box has now. */
    long (*outlet_count)(void *owner);
    /* The script properties that belong to the box. */
    long (*get_inlets)(void *owner);
    void (*set_inlets)(void *owner, long n);
    long (*get_outlets)(void *owner);
    void (*set_outlets)(void *owner, long n);
    /* The selector and inlet of the call being served (empty symbol and 0 without one). */
    t_symbol *(*messagename)(void *owner);
    long (*inlet)(void *owner);
    /* post() and error() of the global object. */
    void (*post)(const char *text, bool error);
    /* The instance of the call being served, or null: objects that global functions send go
       out under its handles. */
    t_jsport_instance *(*current)();
};

/* Calls back each name scripts call (kind 0: the global object's and the box object's
   functions) or read (kind 1: the box object's properties); known before the engine starts. */
void jsport_names(void (*each)(void *, const char *, int), void *data) noexcept;

/* Starts the engine once; heap_limit bytes is the heap's ceiling. */
jsport_start_result jsport_start(const t_jsport_hooks *hooks, size_t heap_limit) noexcept;
/* The engine's record, to publish, and adopting one that another copy of this code published:
   that copy's engine then serves this one. */
void *jsport_engine_record() noexcept;
void jsport_adopt(void *record) noexcept;
/* Ends the engine at quit, once every instance was freed. */
void jsport_stop() noexcept;
bool jsport_running() noexcept;
/* The engine's one context (of the main thread), or null. */
void *jsport_context() noexcept;

/* A full collection, and how many ran since the engine started. */
void jsport_gc() noexcept;
uint64_t jsport_gc_count() noexcept;

/* A new script object for owner, with its own "taskstorage" array. Null when short of memory. */
t_jsport_instance *jsport_instance_new(void *owner) noexcept;
/* Clears the owner, unroots the object and drops the object references it sent out. */
void jsport_instance_free(t_jsport_instance *x) noexcept;

/* The array behind scriptobjarguments: a string of first, then the atoms converted. */
void jsport_set_arguments(t_jsport_instance *x, const char *first, int32_t ac,
                          const t_atom *av) noexcept;

/* Compiles text as file and runs it on the instance's object. keep: the file's script, kept
   rooted; else a text run once. volatile_objects: a recompile also drops object properties.
   Before the run the previous run's functions go (only after a successful compile).
   collect: a full collection after the compile, before the run and after it.
   False when compiling or running failed (already reported). */
bool jsport_compile(t_jsport_instance *x, const char *text, size_t length, const char *file,
                    bool keep, bool volatile_objects, bool collect) noexcept;

/* What a name holds on the instance's object; failed: reading it threw (already reported). */
enum jsport_property { jsport_absent = 0, jsport_function = 1, jsport_other = 2, jsport_failed = 3 };
jsport_property jsport_lookup(t_jsport_instance *x, t_symbol *name) noexcept;

/* Calls the function name with the atoms converted (the first, when truncate_first, as its
   number cut to an integer, as an atom's is); false when reading the function or the call
   failed (the exception is reported). */
bool jsport_call(t_jsport_instance *x, t_symbol *name, int32_t ac, const t_atom *av,
                 bool truncate_first) noexcept;

/* Calls back each name of a function of the object or its prototype that carries an integer
   property "local". */
void jsport_private_functions(t_jsport_instance *x, void (*each)(void *, const char *),
                              void *data) noexcept;

/* The most atoms one list of script values gives. */
constexpr int32_t jsport_most_atoms = 16384;
/* The symbol that leads an object reference pair. */
t_symbol *jsport_reference_symbol() noexcept;
