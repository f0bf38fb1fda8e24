// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files: older settings files of the preferences folder whose lines are
   messages to the application object ("zol boxcolor 3 255 0 0 0;"). Writing builds the lines
   in a message buffer and saves it as text; reading runs every line. Also the 16 box colours
   kept in one such file (zolboxcolors.txt) and the fixed 48-colour palette of the older
   interface. Main thread. */
#pragma once

#include "zol_binbuf.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A colour of 16-bit components. */
typedef struct boxcolor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
} t_boxcolor;

/* A new empty buffer; it belongs to the caller until textpreferences_close. */
ZOL_API t_binbuf *textpreferences_open(void) ZOL_NOEXCEPT;
/* Appends one message "zol" then one atom per format letter, then ";". Letters: 'f' a double
   (kept at single precision), 'l' a 32-bit integer, 'o' an object pointer, 's' a symbol; any
   other letter is skipped and takes no argument. */
ZOL_API void textpreferences_add(t_binbuf *b, const char *format, ...) ZOL_NOEXCEPT;
/* The same with "zol setoption" before the format's atoms. */
ZOL_API void textpreferences_addoption(t_binbuf *b, const char *format, ...) ZOL_NOEXCEPT;
/* "zol <selector> a b c d;". */
ZOL_API void textpreferences_addrect(t_binbuf *b, const char *selector, int16_t a, int16_t b2,
                                     int16_t c, int16_t d) ZOL_NOEXCEPT;
/* The format's atoms as one message without "zol", then ";". */
ZOL_API void textpreferences_addraw(t_binbuf *b, const char *format, ...) ZOL_NOEXCEPT;
/* Saves the buffer as the text file name in path, replacing it only once the new text is
   whole, and frees the buffer in every case. ZOL_ERR_NONE, ZOL_ERR_INVALID_PTR, or
   ZOL_ERR_GENERIC when the file could not be written (an existing one is left as it was). */
ZOL_API t_zol_err textpreferences_close(t_binbuf *b, const char *name,
                                        int16_t path) ZOL_NOEXCEPT;
/* Runs the text file name of the preferences folder: every line reaches its receiver; a line
   no receiver takes is reported and the later ones still run. path must be 0 (for any other
   0 is returned and nothing read). With report set a missing folder or file is reported on
   the console. 0, or -1. */
ZOL_API int32_t textpreferences_read(const char *name, int16_t path,
                                     int32_t report) ZOL_NOEXCEPT;

/* The box colour of index 0-15 into *colour; returns its blue component. Another index
   answers index 0's colour. unused is ignored. */
ZOL_API uint16_t box_getcolor(t_object *unused, int32_t index, t_boxcolor *colour) ZOL_NOEXCEPT;
/* The palette colour of index 0-47 the same way (another index answers index 0's). */
ZOL_API uint16_t palette_getcolor(t_object *unused, int32_t index,
                                  t_boxcolor *colour) ZOL_NOEXCEPT;
/* The index of the first box colour equal to colour in all three components, or -1. */
ZOL_API int32_t boxcolor_rgb2index(const t_boxcolor *colour) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
