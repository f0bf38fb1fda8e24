// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes of a module class's attributes (label, style, category...) whose value is one
   symbol, set without parsing, so labels with spaces stay one symbol. */
#pragma once

#include "zol_object.h"

/* Sets the attribute key of the class attribute named attribute to value. Main thread, while
   the module builds its class. */
void module_attr_setsymbol(t_class *c, const char *attribute, const char *key,
                           t_symbol *value) noexcept;
