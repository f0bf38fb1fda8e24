// SPDX-License-Identifier: GPL-3.0-or-later
/* "openprojecturl": downloads a zipped project into the temporary folder through the outside
   class "zolurl" (made once, kept for the process) and opens it when the download completes.
   The file name must be a plain name (no folder separator, not "." or ".."), so a download
   never lands outside the temporary folder; the request is made as a dictionary directly, so
   no text of the address becomes structure. Main thread. */
#include <cstdio>
#include <string>

#include "app/shell/receiver/receiver_download_internal.h"
#include "app/shell/receiver/receiver_handler_table.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"

namespace {

constexpr size_t url_max = 2048;  // bytes, its zero included
constexpr size_t file_max = 512;

t_object *downloader = nullptr;  // made on first use, kept for the process

// A symbol's name, a string object's text, else the empty text.
std::string atom_text(const t_atom *a)
{
    if (a->a_type == atomtype_sym && a->a_w.w_sym) return a->a_w.w_sym->s_name;
    if (a->a_type == atomtype_obj && a->a_w.w_obj &&
        object_classname_compare(a->a_w.w_obj, gensym("string"))) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj));
        return text ? text : "";
    }
    return {};
}

bool plain_name(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

void receiver_download_done(t_dictionary *response, t_symbol *file) noexcept
{
    if (!response || !dictionary_hasentry(response, gensym("status")) ||
        !dictionary_hasentry(response, gensym("body")))
        return;
    t_atom_long status = 0;
    dictionary_getlong(response, gensym("status"), &status);
    if (status != 200 && status != 304) {
        error("url: status reponse %ld", static_cast<long>(status));
        return;
    }
    double length = 0;
    if (!dictionary_hasentry(response, gensym("content_length_download")) ||
        dictionary_getfloat(response, gensym("content_length_download"), &length) != 0 ||
        length == 0)
        return;
    project_hooks.project_openarchive(file ? file->s_name : "", path_tempfolder());
}

namespace {

void receiver_openprojecturl(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    try {
        const std::string first = ac > 0 ? atom_text(av) : "";
        if (first.find("http") == std::string::npos) {
            error("openprojecturl: malformed URL");
            return;
        }
        std::string url = first.substr(0, url_max - 1);
        std::string file;
        if (size_t slash = first.rfind('/'); slash != std::string::npos) {
            file = first.substr(slash + 1);
        } else {
            for (int16_t i = 1; i < ac; ++i) {
                const std::string part = atom_text(av + i);
                url = (url + "/" + part).substr(0, url_max - 1);
                if (part.find(".zolzip") != std::string::npos) file = part;
            }
        }
        file = file.substr(0, file_max - 1);
        if (!plain_name(file)) {
            error("openprojecturl: malformed URL");
            return;
        }
        if (!downloader) {
            downloader = static_cast<t_object *>(
                object_new_typed_imp(gensym("box"), gensym("zolurl"), 0, nullptr, 0));
            if (!downloader) return;
        }
        char target[ZOL_PATH_MAX];
        if (path_topotentialname(path_tempfolder(), file.c_str(), target, 0) != 0) return;
        t_dictionary *request = dictionary_new();
        if (!request) return;
        dictionary_appendsym(request, gensym("http_method"), gensym("get"));
        dictionary_appendstring(request, gensym("url"), url.c_str());
        dictionary_appendstring(request, gensym("filename_out"), target);
        dictionary_appendlong(request, gensym("overwrite_output_file"), 1);
        object_method(downloader, gensym("set_dictionary"), request,
                      reinterpret_cast<void *>(&receiver_download_done), gensym(file.c_str()));
        object_free(request);
    } catch (...) {
        // Out of memory: nothing is downloaded.
    }
}

const receiver_handler download_handlers[] = {
    {"openprojecturl", as_method(receiver_openprojecturl)},
};

}  // namespace

method receiver_download_handler(const char *name) noexcept
{
    return receiver_handler_find(download_handlers, name);
}
