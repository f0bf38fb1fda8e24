// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hooks with the plain answer of a kernel on its own: a class gets no parameter
   attributes. Constant-initialised, so it holds this before any static initialiser runs. */
#include "kernel/object/hooks/parameter_hooks.h"

namespace {

t_zol_err no_parameters(t_class *) { return ZOL_ERR_NONE; }

}  // namespace

constinit t_parameter_hooks parameter_hooks = {
    .class_init = no_parameters,
};
