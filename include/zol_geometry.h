// SPDX-License-Identifier: GPL-3.0-or-later
/* The compound values of the interface: points and sizes, rectangles and colours, as plain
   doubles. In atoms each component is a float atom, in the order of the fields; a dictionary
   key holds that atom list. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A point; a size has the same layout (width, height). Fields only grow at the end. */
typedef struct pt {
    double x;
    double y;
} t_pt;

typedef t_pt t_size;

typedef struct rect {
    double x;
    double y;
    double width;
    double height;
} t_rect;

/* A colour, each component from 0 to 1. */
typedef struct jrgba {
    double red;
    double green;
    double blue;
    double alpha;
} t_jrgba;

ZOL_EXTERN_C_END
