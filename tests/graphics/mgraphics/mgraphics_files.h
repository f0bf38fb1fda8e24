// SPDX-License-Identifier: GPL-3.0-or-later
/* Files the scriptable drawing object's tests draw from: a folder of its own on the search
   path, holding SVG drawings and PNG images written by the test. */
#pragma once

#include <string>

#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_fileformat.h"
#include "zol_jsurface.h"
#include "zol_path.h"

namespace mgraphics_files {

/* A square of side 20 in one colour ("#ff0000"). */
inline std::string square_svg(const std::string &colour)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
           "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"" +
           colour + "\"/></svg>";
}

class SearchFolder {
public:
    SearchFolder()
    {
        fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
        path_setdefault_plain(id_of(folder.path()));
    }
    std::string file(const std::string &name) const { return folder.path() + "/" + name; }
    void write(const std::string &name, const std::string &text) const
    {
        write_file(file(name), text);
    }
    // A PNG of w by h pixels, all of one opaque colour.
    void png(const std::string &name, int w, int h, t_jrgba colour) const
    {
        t_jsurface *s = jgraphics_image_surface_create(0, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) jgraphics_image_surface_set_pixel(s, x, y, colour);
        jgraphics_image_surface_writepng(s, name.c_str(), id_of(folder.path()), 0);
        jgraphics_surface_destroy(s);
    }

private:
    TempFolder folder;
};

}  // namespace mgraphics_files
