// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces read from files by name and folder. A file of a collective volume (a folder
   id above 0) has no name on disk: it is copied out to a temporary file first, and the copy is
   deleted before the answer on every way out. Bytes no decoder reads go
   to the movie-object fallback (jsurface_movie.cpp), except while that fallback runs: a load
   it starts itself must not start it again. The outside importer hooks are not bound in this
   build, so that step is passed over. Main thread. */
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"

namespace {

// Deletes the temporary copy when the load ends, however it ends.
namespace jsurface_file_local {
struct TemporaryCopy {
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = "";
    bool made = false;

    ~TemporaryCopy()
    {
        if (made) path_deletefile(name, path);
    }
};
}  // namespace jsurface_file_local

// The image in the file, RGB made ARGB; invalid when it cannot be read or decoded.
namespace jsurface_file_local {
juce::Image load(const char *fullname)
{
    juce::MemoryBlock bytes;
    if (!juce::File(juce::String::fromUTF8(fullname)).loadFileAsData(bytes)) return {};
    juce::Image image = jsurface_decode(bytes.getData(), bytes.getSize());
    if (image.isValid() && image.getFormat() == juce::Image::RGB)
        image = image.convertedToFormat(juce::Image::ARGB);
    return image;
}
}  // namespace jsurface_file_local

}  // namespace

t_jsurface *jgraphics_image_surface_create_from_file(const char *name, int16_t path) noexcept
{
    if (path == 0 || !name) return nullptr;
    char file[ZOL_PATH_MAX];
    string_copywhole(file, sizeof file, name);
    jsurface_file_local::TemporaryCopy copy;
    if (path > 0) {
        if (path_copytotempfile(path, file, &copy.path, copy.name) != 0) {
            object_error(nullptr,
                         "jgraphics_image_surface_create_from_file: unable to write temp file");
            return nullptr;
        }
        copy.made = true;
        path = copy.path;
        string_copywhole(file, sizeof file, copy.name);
    }
    char found[ZOL_PATH_MAX], fullname[ZOL_PATH_MAX];
    if (path_topotentialname(path, file, found, 0) != 0 ||
        path_nameconform(found, fullname, 0, 1) != 0)
        return nullptr;
    try {
        juce::Image image = jsurface_file_local::load(fullname);
        if (image.isValid()) return jsurface_create_for_image(image);
    } catch (...) {
        return nullptr;
    }
    return jsurface_from_movie(fullname);
}
