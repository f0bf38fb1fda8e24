// SPDX-License-Identifier: GPL-3.0-or-later
/* What the bpatcher tests share: a temporary folder on the search path holding small patcher
   files, a parent patcher, bpatcher boxes made from a few dictionary entries, and the shown
   patcher's boxes read back. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/boxes/bpatcher/bpatcher_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_path.h"

namespace bpatcher_fixture {

using namespace patcher_fixture;

// One box entry of a patcher file.
inline std::string box_entry(const std::string &zolclass, const std::string &text, double x,
                             double y, const std::string &extra = "")
{
    std::string out = "{ \"box\" : { \"zolclass\" : \"" + zolclass + "\", ";
    if (!text.empty()) out += "\"text\" : \"" + text + "\", ";
    if (!extra.empty()) out += extra + ", ";
    out += "\"patching_rect\" : [ " + std::to_string(x) + ", " + std::to_string(y) +
           ", 50.0, 20.0 ] } }";
    return out;
}

// A patcher file's text holding the given box entries.
inline std::string patcher_file(const std::vector<std::string> &boxes)
{
    std::string out = "{ \"patcher\" : { \"rect\" : [ 0, 0, 400, 300 ], \"boxes\" : [ ";
    for (size_t i = 0; i < boxes.size(); ++i) out += (i ? ", " : "") + boxes[i];
    return out + " ], \"lines\" : [ ] } }\n";
}

// A patcher file with one inlet box, one outlet box and "zptest" boxes of the given names.
inline std::string plain_file(const std::vector<std::string> &names)
{
    std::vector<std::string> boxes = {box_entry("inlet", "", 10, 5),
                                      box_entry("outlet", "", 10, 200)};
    double y = 40;
    for (const std::string &n : names) {
        boxes.push_back(box_entry("newobj", "zptest " + n, 30, y));
        y += 30;
    }
    return patcher_file(boxes);
}

class BpatcherTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        jbox_initclasses();
        ASSERT_FALSE(folder.path().empty());
        ASSERT_EQ(0, path_addnamed(1, (folder.path() + "/").c_str(), 0));
        parent = patcher();
    }
    void TearDown() override
    {
        PatcherTest::TearDown();
        path_removenamed((folder.path() + "/").c_str());
    }

    // A bpatcher box of the parent made from the JSON text of its entries (no braces).
    t_object *make(const std::string &entries, t_object *in = nullptr)
    {
        std::string text = "{ \"zolclass\" : \"bpatcher\", \"patching_rect\" : [ 20, 20, 200, "
                           "150 ]" +
                           (entries.empty() ? std::string() : ", " + entries) + " }";
        Dict d(dictionary_fromjsontext(text.c_str()));
        if (!d) return nullptr;
        return newobject_fromdictionary(in ? in : parent, d.get());
    }

    // Writes a file into the folder; the search path's cache learns of it.
    void addFile(const std::string &name, const std::string &contents)
    {
        folder.addFile(name, contents);
        path_removenamed((folder.path() + "/").c_str());
        path_addnamed(1, (folder.path() + "/").c_str(), 0);
    }

    static t_bpatcher *rec(t_object *box) { return bpatcher_record(box); }
    static t_object *shown(t_object *box) { return jbox_get_object(box); }

    // The texts of the patcher's object boxes, sorted.
    static std::vector<std::string> texts(t_object *patcher)
    {
        std::vector<std::string> out;
        t_linklist *list = patcher ? jpatcher_boxlist(patcher) : nullptr;
        for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
            auto *box = static_cast<t_object *>(linklist_getindex(list, i));
            if (object_classname(box) != gensym("newobj")) continue;
            t_jbox *b = jbox_record(box);
            char *text = nullptr;
            t_atom_long size = 0;
            if (b && b->b_binbuf &&
                atom_gettext(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf), &size,
                             &text, 0) == ZOL_ERR_NONE && text) {
                out.push_back(text);
                sysmem_freeptr(text);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder folder;
    t_object *parent = nullptr;
};

}  // namespace bpatcher_fixture
