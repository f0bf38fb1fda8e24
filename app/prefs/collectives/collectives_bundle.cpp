// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing a bundle entry (type 'iLaX', a folder that acts as one file) out of a collective. A
   bundle B with base name N travels either as one zipped entry "N/zipfile", unzipped into the
   destination, or in parts: "N/executable", "N/plist", "N/resource" and "N/resfile/<name>"
   entries, put back together as B/Contents/MacOS/N, B/Contents/Info.plist with PkgInfo, and
   B/Contents/Resources. Part names come from outside and are checked before they become
   paths. Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/prefs/collectives/collectives_state_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Writes one bundle entry out of a collective as a real folder. The entry's name without its
// extension is the prefix under which its parts are looked up; a zipped part settles the matter
// alone, otherwise the folder tree is built from the single parts. A missing or unwritable
// executable ends in failure, while trouble with the property list, resource or resource files is
// only reported. Part names are compared in lower case.
std::string lower(std::string text)
{
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A relative name with no step up and no empty part.
bool plain_relative(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto &part : std::filesystem::path(name)) {
        // A trailing slash yields an empty last part, so "a/" is refused here although the
        // directory reader accepts it.
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

// Goes through an archive in the runtime's temporary folder, which is removed again whether or not
// unzipping worked. False means the bundle was not unpacked.
bool unzip_into(t_xpcoll *x, const t_xpcentry &zipped, const std::string &bundle,
                const std::string &folder)
{
    const t_pathrecord *temp = path_indexlookup(path_tempfolder());
    std::string bytes;
    const std::string archive = temp ? std::string(temp->name) + "/" + bundle + ".zip" : "";
    if (!temp || !xpcoll_readentry(x, zipped, &bytes) || !xpcoll_writefile(archive, bytes, 0)) {
        cpost("error creating file '%s' in temporary folder '%s'\n", (bundle + ".zip").c_str(),
              temp ? temp->name : "");
        return false;
    }
    bool ok = false;
    if (auto *zlib = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")))) {
        // A null result from the method means success. Without the object ok stays false.
        ok = object_method(zlib, gensym("unzip"), archive.c_str(), folder.c_str()) == nullptr;
        object_free(zlib);
    }
    std::error_code ignored;
    std::filesystem::remove(archive, ignored);
    return ok;
}

// Nothing is written when the entry cannot be read.
bool write_part(t_xpcoll *x, const t_xpcentry &part, const std::string &fullname)
{
    std::string bytes;
    return xpcoll_readentry(x, part, &bytes) && xpcoll_writefile(fullname, bytes, 0);
}

}  // namespace

// Returns 0 when the bundle stands, even if an optional part failed, and -1 otherwise. Nothing is
// thrown to the caller.
int32_t xpcoll_writebundle(t_xpcoll *x, const t_xpcentry &entry,
                           const std::string &folder) noexcept
{
    if (!x || !x->state) return -1;
    try {
        std::string bytes;
        if (!plain_relative(entry.name) || !xpcoll_readentry(x, entry, &bytes)) return -1;
        const std::string bundle = entry.name;
        std::string base = bundle;
        const size_t dot = base.rfind('.');
        // "Foo.bundle" gives the base "Foo", so the parts sought are "Foo/zipfile",
        // "Foo/executable" and so on.
        if (dot != std::string::npos && dot > 0) base.erase(dot);
        if (const t_xpcentry *zipped = xpcoll_getentry(x, (base + "/zipfile").c_str()))
            return unzip_into(x, *zipped, bundle, folder) ? 0 : -1;

        const t_xpcentry *executable = xpcoll_getentry(x, (base + "/executable").c_str());
        if (!executable) return -1;
        const t_xpcentry *plist = xpcoll_getentry(x, (base + "/plist").c_str());
        const t_xpcentry *resource = xpcoll_getentry(x, (base + "/resource").c_str());
        const std::string resfile = lower(base + "/resfile/");
        // Points into the collective's own entries, so these must not change until the parts are
        // written.
        std::vector<const t_xpcentry *> resfiles;
        for (const t_xpcentry &part : xpcoll_entries(x)) {
            if (lower(part.name).find(resfile) != std::string::npos) resfiles.push_back(&part);
        }
        const std::string contents = folder + "/" + bundle + "/Contents";
        std::error_code failed;
        std::filesystem::create_directories(contents + "/MacOS", failed);
        // The executable is the one part the bundle cannot do without, so it is written before the
        // others and its failure stops the work.
        if (failed || !write_part(x, *executable, contents + "/MacOS/" + base)) return -1;
        if (plist) {
            if (!write_part(x, *plist, contents + "/Info.plist"))
                error("%s: error opening Info.plist in collective", bundle.c_str());
            // Eight bytes, the type and then the creator, written even if Info.plist failed.
            xpcoll_writefile(contents + "/PkgInfo", "iLaX????", 0);
        }
        if (resource || !resfiles.empty()) {
            const std::string resources = contents + "/Resources";
            std::filesystem::create_directories(resources, failed);
            if (resource && !write_part(x, *resource, resources + "/" + base + ".rsrc"))
                error("%s: error opening Resource file in collective", bundle.c_str());
            for (const t_xpcentry *part : resfiles) {
                // The rest is cut from the lowered name, so the files get lower-case names:
                // "Foo/resfile/Img/A.png" becomes Resources/img/a.png.
                const std::string name = lower(part->name);
                const std::string rest = name.substr(name.find(resfile) + resfile.size());
                const std::string target = resources + "/" + rest;
                std::error_code made;
                // Checked before any folder is made, so a bad name leaves no folder outside
                // Resources.
                if (plain_relative(rest))
                    std::filesystem::create_directories(
                        std::filesystem::path(target).parent_path(), made);
                if (!plain_relative(rest) || made || !write_part(x, *part, target))
                    cpost("error creating file '%s' in temporary folder '%s'", rest.c_str(),
                          resources.c_str());
            }
        }
        // Comes last, because adding Contents renews the folder's own date. A date of 0 leaves it
        // as it is.
        if (entry.date) path_setfilemoddate((folder + "/" + bundle).c_str(), 0, entry.date);
        return 0;
    } catch (...) {
        return -1;
    }
}
