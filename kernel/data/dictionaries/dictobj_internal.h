// SPDX-License-Identifier: GPL-3.0-or-later
/* Named dictionaries, for the dict box's own files. */
#pragma once

#include "zol_dictobj.h"

/* dictobj_key_parse with the error of a missing dictionary on the path posted only when quiet
   is false ("contains" asks without a word). */
t_zol_err dictobj_key_parse_quietly(t_object *x, t_dictionary *d, const t_atom *key,
                                    int32_t create, bool quiet,
                                    t_dictionary **target_dictionary, t_symbol **target_key,
                                    int32_t *index) noexcept;
