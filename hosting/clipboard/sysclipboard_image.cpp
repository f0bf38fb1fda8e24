// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipboard's image: a PNG that another program offers on the X CLIPBOARD selection, read
   whole (also in pieces) and decoded by the drawing layer's image reader into an image surface,
   the form in which images are drawn. A PNG larger than any paste may be is not read. */
#include "hosting/clipboard/clipboard_imagesource.h"
#include "hosting/clipboard/sysclipboard_internal.h"

#include <cstdlib>
#include <cstring>

#include "platform/selection_os.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t png_max = 64u << 20;  // bytes of the largest image a paste takes
constexpr int owner_wait_ms = 1000;    // per answer of the selection's owner

class SelectionImageSource : public ClipboardImageSource {
public:
    bool readPng(std::string &png) override
    {
        png.clear();
        // Our own text is no image, and its owner, the toolkit, could not answer us while we
        // hold the main thread.
        if (!std::getenv("DISPLAY") || sysclipboard_holdsown()) return false;
        char *bytes = nullptr;
        size_t length = 0;
        if (os_selection_read("CLIPBOARD", "image/png", png_max, owner_wait_ms, &bytes,
                              &length) != OS_SELECTION_READ)
            return false;
        try {
            png.assign(bytes, length);
        } catch (...) {
            png.clear();
        }
        std::free(bytes);
        return !png.empty();
    }
};

ClipboardImageSource &selection_source()
{
    static SelectionImageSource selection;
    return selection;
}

ClipboardImageSource *&current_source()
{
    static ClipboardImageSource *source = &selection_source();
    return source;
}

}  // namespace

void sysclipboard_setimagesource(ClipboardImageSource *source) noexcept
{
    current_source() = source ? source : &selection_source();
}

int32_t sysclipboard_getimage(t_handle h) noexcept
{
    try {
        std::string png;
        if (!current_source()->readPng(png) || png.empty()) return -1;
        if (!h) return 0;
        t_jsurface *image = jgraphics_image_surface_create_from_filedata(png.data(), png.size());
        if (!image) return -1;  // offered as a PNG, but not one the reader takes
        if (sysmem_resizehandle(h, sizeof image) != ZOL_ERR_NONE) {
            jgraphics_surface_destroy(image);
            return -1;
        }
        std::memcpy(*h, &image, sizeof image);
        return 0;
    } catch (...) {
        return -1;
    }
}
