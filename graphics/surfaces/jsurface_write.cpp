// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing a surface's image as a PNG or JPEG file or memory block. A file is encoded in memory
   first and then written beside its name and renamed over it, so a failed encoder or a full
   disk leaves an existing file whole rather than deleted. JPEG drops alpha: the toolkit's
   writer takes RGB only. Main thread. */
#include <climits>
#include <cstring>
#include <vector>

#include "graphics/surfaces/jsurface_internal.h"
#include "zol_fileformat.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// quality below 0: the writer's default.
bool encode_jpeg(const juce::Image &image, float quality, std::vector<unsigned char> &out)
{
    // Assigning a juce::Image shares its pixels, so an RGB surface costs no copy here. Other
    // formats are converted into a new image, and the surface keeps its own alpha.
    juce::Image rgb = image.getFormat() == juce::Image::RGB
                          ? image
                          : image.convertedToFormat(juce::Image::RGB);
    juce::MemoryOutputStream stream;
    juce::JPEGImageFormat writer;
    writer.setQuality(quality);
    if (!writer.writeImageToStream(rgb, stream)) return false;
    auto *bytes = static_cast<const unsigned char *>(stream.getData());
    // The stream owns its bytes and dies on return, so they are copied out. A failed encoding
    // returns before this and leaves out untouched.
    out.assign(bytes, bytes + stream.getDataSize());
    return true;
}

// Resolves name within the folder path to a full native file name, then replaces that file's
// contents. A null name or a name that cannot be resolved fails before the disk is touched.
t_zol_err write_file(const char *name, int16_t path, const std::vector<unsigned char> &bytes)
{
    char potential[ZOL_PATH_MAX], fullname[ZOL_PATH_MAX];
    if (!name || path_topotentialname(path, name, potential, 0) != 0 ||
        path_nameconform(potential, fullname, 0, 1) != 0)
        return ZOL_ERR_GENERIC;
    juce::File file(juce::String::fromUTF8(fullname));
    // JUCE's replaceWithData deletes the target when it is given zero bytes, so callers must pass
    // only the result of an encoding that succeeded.
    return file.replaceWithData(bytes.data(), bytes.size()) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

}  // namespace

// dpi goes to the encoder, which stores it as pixels per metre: 300 becomes 11811. With 0 or less
// the file carries no physical size. Running out of memory is caught and returned as an error,
// since nothing may be thrown out of a noexcept function.
t_zol_err jgraphics_image_surface_writepng(t_jsurface *s, const char *name, int16_t path,
                                           int32_t dpi) noexcept
{
    if (!s || !s->image.isValid()) return ZOL_ERR_GENERIC;
    try {
        std::vector<unsigned char> bytes;
        if (!jsurface_encode_png(s->image, dpi, bytes)) return ZOL_ERR_GENERIC;
        return write_file(name, path, bytes);
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

t_zol_err jgraphics_image_surface_writejpeg(t_jsurface *s, const char *name,
                                            int16_t path) noexcept
{
    if (!s || !s->image.isValid()) return ZOL_ERR_GENERIC;
    try {
        std::vector<unsigned char> bytes;
        if (!encode_jpeg(s->image, 1.0f, bytes)) return ZOL_ERR_GENERIC;
        return write_file(name, path, bytes);
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

// Type 0 gives PNG without a physical size, type 1 gives JPEG at the writer's default quality. On
// success the caller owns *data, a sysmem block. Every failure leaves *data null and *size 0,
// which is why both are cleared before the other checks.
void jgraphics_write_image_surface_to_filedata(t_jsurface *s, int32_t type, void **data,
                                               int32_t *size) noexcept
{
    if (size) *size = 0;
    if (!data) return;
    *data = nullptr;
    if (!s || !s->image.isValid() || (type != 0 && type != 1)) return;
    try {
        std::vector<unsigned char> bytes;
        bool written = type == 0 ? jsurface_encode_png(s->image, 0, bytes)
                                 : encode_jpeg(s->image, -1.0f, bytes);
        // The size is reported as an int32_t, so a longer encoding is refused rather than given a
        // wrapped length.
        if (!written || bytes.empty() || bytes.size() > INT32_MAX) return;
        char *block = sysmem_newptr(static_cast<t_ptr_size>(bytes.size()));
        if (!block) return;
        std::memcpy(block, bytes.data(), bytes.size());
        *data = block;
        if (size) *size = static_cast<int32_t>(bytes.size());
    } catch (...) {
    }
}

void jgraphics_getfiletypes(void *, int32_t *count, t_fourcc **types, char *alloc) noexcept
{
    // Static because its address is handed out: the list outlives the call and is shared by all
    // callers, so none may free it. The count below follows the table when entries are added.
    static t_fourcc list[] = {
        ZOL_FOURCC('M', 'o', 'o', 'V'), ZOL_FOURCC('s', 'o', 'o', 'V'), ZOL_FOURCC('T', 'V', 'e', 'x'), ZOL_FOURCC('M', 'P', 'G', ' '),
        ZOL_FOURCC('M', 'P', 'E', 'G'), ZOL_FOURCC('V', 'f', 'W', ' '), ZOL_FOURCC('d', 'v', 'c', '!'), ZOL_FOURCC('F', 'L', 'I', ' '),
        ZOL_FOURCC('G', 'I', 'F', 'f'), ZOL_FOURCC('B', 'I', 'N', 'A'), ZOL_FOURCC('q', 'm', 'e', 'd'), ZOL_FOURCC('C', 'a', 'c', 'h'),
        ZOL_FOURCC('S', 'W', 'F', 'L'), ZOL_FOURCC('R', 'T', 'S', 'P'), ZOL_FOURCC('S', 'D', 'P', ' '), ZOL_FOURCC('S', 'w', 'a', 'T'),
        ZOL_FOURCC('.', 'S', 'M', 'I'), ZOL_FOURCC('J', 'P', 'E', 'G'), ZOL_FOURCC('3', 'D', 'M', 'F'), ZOL_FOURCC('M', 'P', 'G', 'v'),
        ZOL_FOURCC('M', 'P', 'G', 'x'), ZOL_FOURCC('B', 'M', 'P', ' '), ZOL_FOURCC('8', 'B', 'P', 'S'), ZOL_FOURCC('P', 'N', 'G', 'f'),
        ZOL_FOURCC('P', 'N', 'G', ' '), ZOL_FOURCC('q', 'd', 'g', 'x'), ZOL_FOURCC('q', 't', 'i', 'f'), ZOL_FOURCC('S', 'G', 'I', ' '),
        ZOL_FOURCC('T', 'P', 'I', 'C'), ZOL_FOURCC('T', 'I', 'F', 'F'), ZOL_FOURCC('F', 'L', 'I', ' '), ZOL_FOURCC('P', 'I', 'C', 'S'),
        ZOL_FOURCC('P', 'I', 'C', 'T'), ZOL_FOURCC('s', 'v', 'g', ' '),
    };
    if (count) *count = static_cast<int32_t>(sizeof list / sizeof list[0]);
    if (types) *types = list;
    if (alloc) *alloc = 0;
}
