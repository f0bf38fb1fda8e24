// SPDX-License-Identifier: GPL-3.0-or-later
/* Strips of rows to copy a picture in (inkstrips.cpp): the toolkit copies an image pixel by
   pixel, clear ones too, and a diagonal line leaves most of its rectangle clear. Main thread. */
#pragma once

#include <vector>

#include "platform/internal_api.h"

/* Rows top to end (exclusive) copied as columns left to right (inclusive). */
struct InkStrip {
    int top, end, left, right;
};

/* Cuts rows 0 to rows - 1, whose inked columns are left[y] to right[y] (none when left[y] >
   right[y]), into strips: a row joins the strip above it while the strip's clear pixels stay
   under half its ink plus what one more copy costs. Clears strips first. */
ZOL_INTERNAL void inkstrips_cut(const int *left, const int *right, int rows,
                                std::vector<InkStrip> &strips);
