// SPDX-License-Identifier: GPL-3.0-or-later
/* Files dropped from the desktop: each real file becomes an item whose role is the kind of its
   format, as the formats the program registers at start-up (its "init" folder) name them, so
   a patcher offers what that kind asks for; a file of no known kind is a "file", a folder a
   "folder". The name a dropped file goes by keeps the suffix of a script or an image and loses
   that of a text document. */
#include "patcher/document/drag/drop_fixture.h"

#include "support/temp_folder.h"

namespace {
namespace jdrag_fileroles_test {

using namespace drop_fixture;

class FileRoles : public DropTest {
protected:
    // The drag of the files dropped together, as the drop target makes it.
    t_object *dropped(const std::vector<std::string> &paths)
    {
        std::vector<const char *> names;
        for (const auto &s : paths) names.push_back(s.c_str());
        int32_t isnew = 0;
        t_object *drag = jdrag_forfiles(names.data(), int32_t(names.size()), &isnew);
        if (drag && isnew)
            for (const char *n : names) jdrag_addfileitem(drag, n);
        return drag;
    }
    static std::string role_of(t_object *drag, t_atom_long index)
    {
        t_symbol *role = object_attr_getsym(jdrag_getobject(drag, index), gensym("dragrole"));
        return role ? role->s_name : "<none>";
    }
    TempFolder folder;
};

TEST_F(FileRoles, EachFileTakesTheRoleOfItsKind)
{
    struct Case {
        const char *name;
        std::string bytes;
        const char *role, *first_handler, *short_name;
    };
    const Case cases[] = {
        {"loop.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "audiofile",
         "drag_audiofile_sound", "loop.wav"},
        {"take.aiff", std::string("FORM\0\0\0\x20" "AIFF", 12), "audiofile",
         "drag_audiofile_sound", "take.aiff"},
        {"Take.FLAC", "fLaC", "audiofile", "drag_audiofile_sound", "Take.FLAC"},
        {"face.png", std::string("\x89PNG\r\n\x1a\n", 8), "imagefile", "drag_image_stillimage",
         "face.png"},
        {"photo.JPG", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), "imagefile",
         "drag_image_stillimage", "photo.JPG"},
        {"logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "vectorimagefile",
         "drag_image_stillimage", "logo.svg"},
        {"clip.mov", std::string("\0\0\0\x08moov", 8), "moviefile", "drag_movie_playlist",
         "clip.mov"},
        {"clip.mp4", std::string("\0\0\0\x18" "ftypmp42", 12), "moviefile",
         "drag_movie_playlist", "clip.mp4"},
        {"tool.js", "post(1);\n", "javascript", "drag_javascript_scriptobjui", "tool.js"},
        {"page.html", "<html></html>\n", "webpage", "drag_webpage_jweb", "page.html"},
        {"notes.txt", "words\n", "textfile", "drag_text_text", "notes"},
        {"data.zzq", "x", "file", "drag_file_message", "data.zzq"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.addFile(c.name, c.bytes);
        t_object *drag = dropped({folder.at(c.name)});
        ASSERT_EQ(1, jdrag_itemcount(drag));
        EXPECT_EQ(c.role, role_of(drag, 0));
        EXPECT_EQ(1, accepts(drag));
        ASSERT_FALSE(drag_items::actions(drag).empty());
        EXPECT_EQ(c.first_handler, drag_items::actions(drag)[0]);
        EXPECT_STREQ(c.short_name, jdrag_getitemname(drag, 0)->s_name);
    }
}

TEST_F(FileRoles, AFolderIsAFolderAndMixedFilesKeepTheirOwnRoles)
{
    folder.addFolder("sounds");
    folder.addFile("a.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    folder.addFile("b.png", std::string("\x89PNG\r\n\x1a\n", 8));
    t_object *drag = dropped({folder.at("sounds")});
    EXPECT_EQ("folder", role_of(drag, 0));
    EXPECT_EQ(1, accepts(drag));
    EXPECT_EQ("drag_folder_umenu", drag_items::actions(drag)[0]);
    drag = dropped({folder.at("a.wav"), folder.at("b.png")});
    ASSERT_EQ(2, jdrag_itemcount(drag));
    EXPECT_EQ("audiofile", role_of(drag, 0));
    EXPECT_EQ("imagefile", role_of(drag, 1));
    // Any item of a role counts: the image rule comes before the audio one.
    EXPECT_EQ(1, accepts(drag));
    EXPECT_EQ("drag_image_stillimage", drag_items::actions(drag)[0]);
}

TEST_F(FileRoles, ADroppedSoundBecomesAPlaylistOfItsPath)
{
    folder.addFile("my loop.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    t_object *drag = dropped({folder.at("my loop.wav")});
    ASSERT_EQ(1, accepts(drag));
    object_method(p, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(80), reinterpret_cast<void *>(90));
    const auto boxes = made_boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("playlist~ @autochan 1 @sources \"" + folder.at("my loop.wav") + "\"",
              value(boxes[0], "text"));
    EXPECT_EQ(80, rect_of(boxes[0])[0]);
    EXPECT_EQ(90, rect_of(boxes[0])[1]);
}

}  // namespace jdrag_fileroles_test
}  // namespace
