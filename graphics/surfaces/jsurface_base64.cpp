// SPDX-License-Identifier: GPL-3.0-or-later
/* Images as Base64 text, for storing a picture inside a dictionary: a PNG file (no physical
   size chunk) on one line. Text that holds no readable image loads the built-in "Missing
   Image" picture instead, a new surface on every such call, so a damaged document still shows
   where its picture was. Main thread. */
#include <vector>

#include "graphics/surfaces/jsurface_internal.h"
#include "zol_base64.h"
#include "zol_jsurface.h"
#include "zol_sysmem.h"

namespace {

// Decodes length characters of text and loads the bytes; null when they are no image.
t_jsurface *load_base64(const char *text, size_t length)
{
    char *bytes = nullptr;
    t_atom_long decoded = 0;
    if (base64_decode_newptr(text, length, &bytes, &decoded) != ZOL_ERR_NONE || !bytes)
        return nullptr;
    t_jsurface *surface = nullptr;
    if (decoded > 0)
        surface = jgraphics_image_surface_create_from_filedata(bytes,
                                                               static_cast<uint64_t>(decoded));
    sysmem_freeptr(bytes);
    return surface;
}

}  // namespace

void jgraphics_write_image_surface_to_base64(t_jsurface *s, char **text,
                                             int32_t *length) noexcept
{
    if (!text || !length) return;
    *text = nullptr;
    *length = 0;
    if (!s || !s->image.isValid()) return;
    try {
        std::vector<unsigned char> png;
        png.reserve(1024);
        jsurface_encode_png(s->image, 0, png);  // whatever the encoder produced is kept
        base64_encode_newptr(png.data(), png.size(), text, length);
    } catch (...) {
    }
}

t_jsurface *jgraphics_image_surface_create_from_base64(const char *text, int32_t length) noexcept
{
    if (!text || length <= 0) return nullptr;
    if (t_jsurface *surface = load_base64(text, static_cast<size_t>(length))) return surface;
    return load_base64(jsurface_placeholder_base64(), jsurface_placeholder_length());
}
