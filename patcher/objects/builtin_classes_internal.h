// SPDX-License-Identifier: GPL-3.0-or-later
/* The built-in message classes compiled into the runtime. builtin_classes_init registers them
   in one fixed order, each class through its own set-up routine; the application then adds, in
   its own order, the classes and menu methods that must come after them. Both lists are tables
   of named steps; a step whose classes do not exist yet keeps its place with no routine, and
   every step run is logged by name. Main thread, once, at start-up. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct builtin_step {
    const char *name;
    void (*run)(void);
} t_builtin_step;

/* Every built-in class, in its order. */
ZOL_INTERNAL void builtin_classes_init(void) ZOL_NOEXCEPT;
/* What the application sets up after them: further classes, then the menu methods that
   replace placeholders of the classes already registered. */
ZOL_INTERNAL void builtin_classes_addlate(void) ZOL_NOEXCEPT;

/* Enters every class of the "box" namespace that the object name table does not know yet into
   it, under its own file name (its name, for a class compiled in) and no help name. */
ZOL_INTERNAL void builtin_classes_addnames(void) ZOL_NOEXCEPT;

/* The two tables, and the names of the steps run so far (oldest first; valid until the next
   step runs). */
ZOL_INTERNAL const t_builtin_step *builtin_classes_steps(int32_t *count) ZOL_NOEXCEPT;
ZOL_INTERNAL const t_builtin_step *builtin_classes_latesteps(int32_t *count) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *const *builtin_classes_steplog(int32_t *count) ZOL_NOEXCEPT;

/* Gives the method of c under selector the attribute "label", parsed from text (so a quoted
   text is one symbol). Nothing when the class has no such method yet. */
ZOL_INTERNAL void builtin_label_method(t_class *c, const char *selector,
                                       const char *text) ZOL_NOEXCEPT;

/* The object maker's "picture": a new object of the "nobox" class "picture", made by its
   constructor without arguments, or null while there is no such class. */
ZOL_INTERNAL t_object *builtin_picture_new(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
