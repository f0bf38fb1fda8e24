// SPDX-License-Identifier: GPL-3.0-or-later
/* The start every interface box's class and constructor share: the class made to take a
   creation dictionary, and in the constructor the dictionary taken from the arguments, the
   object made and its box record begun. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_dictionary.h"
#include "zol_jbox.h"

/* A new object of class c, its box begun by jbox_new with flags and the constructor's
   arguments, and the creation dictionary in *d (the caller's to read, not to free); null, with
   nothing left made, without a dictionary, memory or patcher. Main thread. */
t_jbox *module_box_new(t_class *c, int32_t flags, int32_t ac, t_atom *av,
                       t_dictionary **d) noexcept;

/* The class of an interface box, name: constructed from the arguments and the creation
   dictionary (by make, freed by destroy), with the box methods jbox_initclass gives for flags;
   null when it could not be made. Main thread, at load. */
t_class *module_box_class_new(const char *name, method make, method destroy, size_t size,
                              int32_t flags) noexcept;

/* The answer of getvalueof, or of an attribute's getter, when the value is one atom: v in the
   caller's atoms (or in atoms made for it when *av is null), *ac 1. Main thread. */
t_zol_err module_valueof_long(int32_t *ac, t_atom **av, t_atom_long v) noexcept;
t_zol_err module_valueof_float(int32_t *ac, t_atom **av, double v) noexcept;
t_zol_err module_valueof_sym(int32_t *ac, t_atom **av, t_symbol *v) noexcept;
