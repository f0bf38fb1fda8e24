// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing the web box's history. The maker folder is made when missing; the document is
   written by the XML tree, which replaces the file in one step. */
#include "hosting/web/webhistoryfile.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "kernel/files/paths/specialfolders.h"
#include "zol_atom.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_xmltree.h"

namespace {

constexpr const char default_name[] = "jweb_history.xml";
constexpr const char documentation_name[] = "jweb_documentation_history.xml";

// The maker folder, made when missing; empty after the error is posted.
std::string user_folder()
{
    char folder[ZOL_PATH_MAX] = {};
    if (path_makerfoldername(folder, sizeof folder) != 0 || !folder[0]) {
        error("jweb: error %d getting path to user-domain Application Data folder", -1);
        return {};
    }
    std::error_code failed;
    // The error_code overloads report a file system failure through failed instead of throwing. A
    // folder that already exists is no error, so repeated writes pass through here.
    std::filesystem::create_directories(folder, failed);
    if (failed || !std::filesystem::is_directory(folder, failed)) {
        error("jweb: error %d path_createfolder looking for or creating user-domain Orvane "
              "folder",
              failed.value());
        return {};
    }
    return folder;
}

// A name that stays inside the folder it is written to.
bool plain_name(const char *name)
{
    // Refuses ".." anywhere, so "a..b" is turned down as well as "../a".
    return name[0] && !std::strchr(name, '/') && !std::strstr(name, "..");
}

// The full name to write, or empty (cancelled, or refused after an error).
std::string target(t_object *box, const char *name)
{
    if (!name[0]) {
        char chosen[ZOL_PATH_MAX] = {};
        // The buffer starts zeroed and the copy stops one byte short, so the name stays
        // terminated. It goes in as the suggested name, and after the dialog it is joined with
        // path to make the full name.
        std::strncpy(chosen, default_name, sizeof chosen - 1);
        int16_t path = 0;
        t_fourcc type = 0;
        t_fourcc types[1] = {ZOL_FILETYPE_TEXT};
        if (saveasdialog_extended(chosen, &path, &type, types, 1) != 0) return {};
        char full[ZOL_PATH_MAX] = {};
        if (path_toabsolutesystempath(path, chosen, full) != 0) return {};
        return full;
    }
    // The two keywords are matched before the plain name test and replaced by fixed file names, so
    // a file cannot be called "_default" or "_documentation" through this route.
    if (!std::strcmp(name, "_default")) name = default_name;
    else if (!std::strcmp(name, "_documentation")) name = documentation_name;
    else if (!plain_name(name)) {
        object_error(box, "writehistory: %s is not a file name of the user folder", name);
        return {};
    }
    const std::string folder = user_folder();
    // Without this test an empty folder would give "/" + name, a file in the root directory.
    return folder.empty() ? std::string() : folder + "/" + name;
}

// Builds the tree in the order of entries(), newest first. The caller owns the document and must
// free it; null means it could not be created.
t_xmltree_document *document_of(const WebHistory &history)
{
    t_xmltree_document *doc = xmltree_document_new();
    if (!doc) return nullptr;
    xmltree_document_createheader(doc, gensym("utf-8"));
    t_xmltree_element *root = xmltree_document_createelement(doc, gensym("jweb_history"));
    xmltree_node_appendchild(doc, root);
    for (const WebHistoryEntry &e : history.entries()) {
        t_xmltree_element *item = xmltree_document_createelement(doc, gensym("history_entry"));
        xmltree_element_setattribute_sym(item, gensym("url"), gensym(e.url.c_str()));
        xmltree_element_setattribute_sym(item, gensym("title"), gensym(e.title.c_str()));
        xmltree_element_setattribute_long(item, gensym("views"), e.views);
        xmltree_element_setattribute_long(item, gensym("last_access"), e.last_access);
        xmltree_node_appendchild(root, item);
    }
    return doc;
}

}  // namespace

t_zol_err webhistory_write(t_object *box, const WebHistory &history, const char *name) noexcept
{
    // Tested before target runs, so an empty history neither opens the save dialog nor creates the
    // folder.
    if (history.entries().empty() || !name) return ZOL_ERR_GENERIC;
    // The strings and paths built below can throw, and an exception leaving a noexcept function
    // would end the program; here it becomes an error code.
    try {
        const std::string file = target(box, name);
        if (file.empty()) return ZOL_ERR_GENERIC;
        t_xmltree_document *doc = document_of(history);
        if (!doc) {
            object_error(box, "could not create new XML document");
            return ZOL_ERR_GENERIC;
        }
        t_atom where;
        atom_setsym(&where, gensym(file.c_str()));
        // The result is held so that the document is freed whether or not the write succeeded.
        const t_zol_err written = xmltree_document_write(doc, nullptr, 1, &where);
        xmltree_document_free(doc);
        return written;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}
