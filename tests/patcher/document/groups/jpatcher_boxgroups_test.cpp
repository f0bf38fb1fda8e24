// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups in the saved dictionary: restored after the cords with renamed ids followed,
   malformed groups and unknown ids dropped, written back with only the boxes still there; and
   the toolbar lists written beside them. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_atomarray.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace jpatcher_boxgroups_test {

using namespace patcher_fixture;

namespace {

std::string box_json(const char *id, const char *name)
{
    // The id is what "boxgroups" refers to, while the name is what group_of reports. A box that is
    // given another id on pasting can therefore still be recognised by its name.
    return std::string("{\"box\":{\"id\":\"") + id +
           "\",\"zolclass\":\"newobj\",\"text\":\"zptest " + name + "\"}}";
}

// The object names of the boxes grouped with box, "none" when it is in no group.
std::string group_of(t_object *box)
{
    t_atom_long count = 0;
    t_object **boxes = nullptr;
    // A box alone in its group gives its own name, not "none", since the error code and not the
    // count decides.
    if (jbox_getboxgroup(box, &count, &boxes) != ZOL_ERR_NONE) return "none";
    std::string out;
    ZOL_FALSE_RESTRICT_BEGIN
    for (t_atom_long i = 0; i < count; ++i) out += (i ? " " : "") + name_of(object_of(boxes[i]));
    ZOL_FALSE_RESTRICT_END
    sysmem_freeptr(boxes);
    return out;
}

// The saved groups as "id id | id".
std::string saved_groups(t_object *patcher)
{
    // Goes through a real save, so the text shows what would be written and not the groups in
    // memory. A missing "boxgroups" entry gives "-", which keeps it apart from an entry that holds
    // no groups.
    Dict d(dictionary_new());
    jpatcher_appendtodictionary(patcher, d.get());
    t_object *p = nullptr;
    dictionary_getdictionary(d.get(), gensym("patcher"), &p);
    t_object *array = nullptr;
    if (dictionary_getatomarray(reinterpret_cast<t_dictionary *>(p), gensym("boxgroups"),
                                &array) != ZOL_ERR_NONE)
        return "-";
    std::string out;
    t_atom_long count = 0;
    t_atom *groups = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &groups);
    for (t_atom_long i = 0; i < count; ++i) {
        int32_t n = 0;
        t_atom *ids = nullptr;
        // The ids are read from the dictionary that d holds and are not freed here. If "boxes"
        // cannot be read, n stays 0 and the group shows as an empty place.
        dictionary_getatoms(static_cast<t_dictionary *>(atom_getobj(&groups[i])), gensym("boxes"),
                            &n, &ids);
        if (i) out += " | ";
        ZOL_FALSE_RESTRICT_BEGIN
        for (int32_t j = 0; j < n; ++j)
            out += (j ? " " : "") + std::string(atom_getsym(&ids[j])->s_name);
        ZOL_FALSE_RESTRICT_END
    }
    return out;
}

class BoxGroups : public PatcherTest {};

TEST_F(BoxGroups, SavedGroupsComeBackWithTheBoxesThatExist)
{
    // Six entries are saved and two survive. "a b" is complete, and the last one keeps "c" after
    // "missing" and the number 3 are dropped. The entry naming only "zz", the one whose "boxes" is
    // a number, the bare 7 and the dictionary without "boxes" disappear.
    std::string text = "{\"boxes\":[" + box_json("a", "A") + "," + box_json("b", "B") + "," +
                       box_json("c", "C") + "," + box_json("d", "D") +
                       "],\"boxgroups\":[{\"boxes\":[\"a\",\"b\"]},{\"boxes\":[\"zz\"]},"
                       "{\"boxes\":5},7,{\"nothing\":1},{\"boxes\":[\"c\",\"missing\",3]}]}";
    Dict d(dictionary_fromjsontext(text.c_str()));
    ASSERT_NE(nullptr, d);
    t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
    ASSERT_NE(nullptr, p);
    struct Case {
        const char *id;
        const char *group;
    };
    // The group of c is restored with a single box and still counts as a group, while d was never
    // named in one.
    const Case cases[] = {{"a", "A B"}, {"b", "A B"}, {"c", "C"}, {"d", "none"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        t_object *box = jpatcher_getboxfromid(p, gensym(c.id));
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.group, group_of(box));
    }
    EXPECT_EQ("a b | c", saved_groups(p));
    // A box freed later drops out of its group; a group left empty is not written.
    object_free(jpatcher_getboxfromid(p, gensym("c")));
    // With c gone its group is empty and is not written. Freeing a leaves b alone, yet that group
    // is still saved: freeing a box directly does not dissolve a group of one.
    object_free(jpatcher_getboxfromid(p, gensym("a")));
    EXPECT_EQ("b", saved_groups(p));
}

TEST_F(BoxGroups, PastedGroupFollowsTheRenamedBoxes)
{
    t_object *p = patcher();
    // This box holds the id "obj-1" before the paste, so the pasted box with the same id has to be
    // given another.
    t_object *old = make_box(p, "zptest old", 0, 0, "obj-1");
    ASSERT_NE(nullptr, old);
    std::string text = "{\"patcher\":{\"boxes\":[" + box_json("obj-1", "new") + "," +
                       box_json("obj-2", "two") +
                       "],\"boxgroups\":[{\"boxes\":[\"obj-1\",\"obj-2\"]}]}}";
    Dict d(dictionary_fromjsontext(text.c_str()));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(p, d.get()));
    // The saved group names "obj-1", which now belongs to the old box. Looking the id up without
    // following the renaming would put this box in the group.
    EXPECT_EQ("none", group_of(old));
    // "obj-2" was free, so the second pasted box keeps its id and serves to find the group.
    t_object *two = jpatcher_getboxfromid(p, gensym("obj-2"));
    ASSERT_NE(nullptr, two);
    EXPECT_EQ("new two", group_of(two));
}

TEST_F(BoxGroups, PatcherWithoutGroupsWritesNone)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    EXPECT_EQ("none", group_of(box));
    // No entry is written at all, as opposed to an empty list.
    EXPECT_EQ("-", saved_groups(p));
    t_atom_long count = 0;
    t_object **boxes = nullptr;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jbox_getboxgroup(nullptr, &count, &boxes));
}

TEST_F(BoxGroups, ToolbarListsAreWrittenOnlyWhenNotEmpty)
{
    struct Case {
        const char *text;
        std::vector<std::string> additions;
        bool exclusions;
    };
    // A single name is read as a list of one. The number 5 is no name and is dropped, which leaves
    // the list empty and so unwritten.
    const Case cases[] = {
        {"{\"toolbaradditions\":[\"mixer\",\"clock\"],\"toolbarexclusions\":[\"lock\"]}",
         {"mixer", "clock"}, true},
        {"{\"toolbaradditions\":\"mixer\"}", {"mixer"}, false},
        {"{\"toolbaradditions\":[5]}", {}, false},
        {"{}", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Dict d(dictionary_fromjsontext(c.text));
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d.get())));
        ASSERT_NE(nullptr, p);
        Dict out(dictionary_new());
        jpatcher_appendtodictionary(p, out.get());
        t_object *saved = nullptr;
        dictionary_getdictionary(out.get(), gensym("patcher"), &saved);
        auto *sd = reinterpret_cast<t_dictionary *>(saved);
        int32_t n = 0;
        t_atom *atoms = nullptr;
        std::vector<std::string> additions;
        // A missing entry leaves the vector empty, which is what the last two cases expect. The
        // exclusions below are checked for presence alone.
        if (dictionary_getatoms(sd, gensym("toolbaradditions"), &n, &atoms) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < n; ++i) additions.push_back(atom_getsym(&atoms[i])->s_name);
        EXPECT_EQ(c.additions, additions);
        EXPECT_EQ(c.exclusions, dictionary_hasentry(sd, gensym("toolbarexclusions")) != 0);
    }
}

}  // namespace

}  // namespace jpatcher_boxgroups_test
}  // namespace
