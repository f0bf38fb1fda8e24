// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher-like document for the benchmarks of the document path: a patcher dictionary with
   the given number of boxes (each a dictionary of eleven entries with rectangles, texts, lists
   and saved attributes) and the patch cords between them. The caller frees it. */
#pragma once

#include "zol_dictionary.h"

t_dictionary *bench_patcher_document(int boxes);

/* A patcher document whose boxes are all object boxes holding the given text, each with the
   entries a saved box has, and no cords. The caller frees it. */
t_dictionary *bench_patcher_document_of(int boxes, const char *text);
