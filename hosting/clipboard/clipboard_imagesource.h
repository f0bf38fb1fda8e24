// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the clipboard's image comes from. The toolkit reads no images from the clipboard, so
   the image is asked of the X CLIPBOARD selection as its "image/png" target on a connection of
   our own. Tests put an in-process source in its place. Main thread. */
#pragma once

#include <string>

#include "platform/internal_api.h"

class ClipboardImageSource {
public:
    virtual ~ClipboardImageSource() = default;
    /* True with the PNG file's bytes in png when the clipboard offers one; false (png left
       empty) when it offers none, there is no display, or its owner falls silent. */
    virtual bool readPng(std::string &png) = 0;
};

/* The source the clipboard asks from now on; null gives back the X selection reader. The
   caller keeps the source alive until it is replaced. */
ZOL_INTERNAL void sysclipboard_setimagesource(ClipboardImageSource *source) noexcept;
