// SPDX-License-Identifier: GPL-3.0-or-later
/* A module that publishes SVG resources and nothing else: a 20 x 30 rectangle at (10, 5)
   under "box.svg", an entry of no bytes under "empty" and text that is no XML under "text". */
#include "zol_jsurface.h"

static const unsigned char box_svg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
    "<rect x=\"10\" y=\"5\" width=\"20\" height=\"30\" fill=\"#ff0000\"/></svg>";

static const unsigned char not_xml[] = "not xml at all";

/* The lengths leave out the terminating zero, as a resource holds no such byte. */
ZOL_API const t_zol_resource zol_resource_table[] = {
    {"box.svg", box_svg, sizeof box_svg - 1},
    {"empty", box_svg, 0},
    {"text", not_xml, sizeof not_xml - 1},
    {0, 0, 0},
};
