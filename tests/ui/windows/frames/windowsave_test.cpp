// SPDX-License-Identifier: GPL-3.0-or-later
/* Saving from a window: the owner's own save decides alone; a document with a file in a known
   folder is saved there; without one, with an empty name, a failing save or a folder the
   runtime does not know (and no project), the save-as dialog asks, proposing the document's
   name with its type's extension, and cancelling it answers -1. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "support/dialog_standin.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "tests/ui/windows/frames/close_owner.h"
#include "tests/ui/windows/window_owner.h"
#include "zol_path.h"

namespace {
namespace windowsave_test {

using namespace close_owner;
using Lines = std::vector<std::string>;

// Helpers shared by the tests below, which send a window a save message and compare folders by
// number. The window base class comes from the fixture's parent.
class WindowSave : public window_owner::WindowTest {
protected:
    // Sends the message by name, as a menu command would reach the window, and reads the answer
    // back as a signed number carried in the returned pointer. That is how -1 for a cancelled
    // dialog and a positive error number such as ENOSPC arrive unchanged. Pass "saveas" to go to
    // the dialog even when the document has a file.
    static t_atom_long save(t_object *w, const char *how = "save")
    {
        return reinterpret_cast<t_ptr_int>(object_method(w, gensym(how)));
    }
    static int16_t folder_of(const std::string &name)
    {
        // Starts at 0 so that a path that sets no folder yields 0. Tests that depend on a real
        // folder assert that the number is not 0 before using it.
        int16_t path = 0;
        path_frompathname(name.c_str(), &path, nullptr);
        return path;
    }
};

// The flag, not the result, tells whether the owner has decided: with flag 1 a result of 5 is the
// window's answer, with flag 0 the same 5 is dropped and saving goes on to the dialog.
TEST_F(WindowSave, TheOwnersOwnSaveDecidesAloneWhenItSaysSo)
{
    struct Case {
        const char *name;
        t_atom_long flag, result;
        t_atom_long want;
        // What the owner is expected to have been sent, in order, one line per message.
        Lines heard;
    };
    const Case cases[] = {{"decides, saved", 1, 0, 0, {"rawsave"}},
                          {"decides, failed", 1, 5, 5, {"rawsave"}},
                          {"leaves it", 0, 5, -1, {"rawsave"}}};  // then save-as, cancelled
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No chosen path is set, so the dialog is answered as cancelled, which gives the third
        // case its -1.
        FileDialogStandIn person;
        CloseOwner owner;
        ASSERT_NE(nullptr, owner.open());
        owner->rawsaveflag = c.flag;
        owner->rawsaveresult = c.result;
        EXPECT_EQ(c.want, save(owner.window()));
        EXPECT_EQ(c.heard, owner.take());
        // A deciding owner must keep the dialog away even when its save failed, so both flag 1
        // rows expect no dialog.
        EXPECT_EQ(c.flag ? 0u : 1u, person.asked.size());
    }
}

TEST_F(WindowSave, AFileInAKnownFolderIsSavedThereElseTheDialogAsks)
{
    TempFolder folder;
    folder.addFile("doc.zolpat", "{}");
    const int16_t path = folder_of(folder.path());
    ASSERT_NE(0, path);
    // The folder's number as text, because the owner's record of a save reads "saveto", file name,
    // folder number and a final 0 or 1.
    const std::string p = std::to_string(path);
    struct Case {
        const char *name;
        std::string filepath, savefilepath;
        t_atom_long savetoresult;
        Lines heard;
        size_t dialogs;
    };
    // The final number in the record tells the two sources apart: 0 when the file came from
    // filepath, 1 when it came from savefilepath. A path ending in a slash has a folder but no
    // file name, so no save is tried. The failing row expects both a recorded attempt and a
    // dialog.
    const Case cases[] = {
        {"its file", folder.at("doc.zolpat"), "", 0, {"saveto doc.zolpat " + p + " 0"}, 0},
        {"the save-to file", "", folder.at("doc.zolpat"), 0,
         {"saveto doc.zolpat " + p + " 1"}, 0},
        {"no file at all", "", "", 0, {}, 1},
        {"an empty name", folder.path() + "/", "", 0, {}, 1},
        {"the save fails", folder.at("doc.zolpat"), "", 3, {"saveto doc.zolpat " + p + " 0"},
         1},
        {"an unknown folder, no project", folder.at("missing/doc.zolpat"), "", 0, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogStandIn person;  // cancels
        DialogStandIn alerts;
        alerts.button = 1;
        // Built with false, the owner takes no part through a save of its own: no "rawsave" line
        // is expected in any row.
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        // Set after the window is open, so the window has to read the owner's fields when it saves
        // and not keep what it saw on opening.
        owner->filepath = gensym(c.filepath.c_str());
        owner->savefilepath = gensym(c.savefilepath.c_str());
        owner->savetoresult = c.savetoresult;
        // Each dialog here is cancelled, so one dialog means -1 and none means that the direct
        // save answered 0.
        const t_atom_long want = c.dialogs ? -1 : 0;
        EXPECT_EQ(want, save(owner.window()));
        EXPECT_EQ(c.heard, owner.take());
        EXPECT_EQ(c.dialogs, person.asked.size());
        EXPECT_EQ(c.savetoresult ? 1u : 0u, alerts.asked.size());  // only a failed save tells
    }
}

// A failed save is shown before anything else: an alert with only "OK" names the file and
// gives the reason, the system's words for an error number; the save-as dialog follows.
TEST_F(WindowSave, AFailedSaveIsShownNamingTheFileAndTheReason)
{
    TempFolder folder;
    folder.addFile("doc.zolpat", "{}");
    struct Case {
        t_atom_long result;
        std::string reason;
    };
    // The reasons are copied into strings at once, since a later strerror call may overwrite the
    // text an earlier one returned. -1 is no system error number, so it gets a fixed sentence
    // instead.
    const Case cases[] = {{EFBIG, std::strerror(EFBIG)},
                          {EACCES, std::strerror(EACCES)},
                          {-1, "It could not be written."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        FileDialogStandIn person;  // cancels
        DialogStandIn alerts;
        alerts.button = 1;
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        owner->filepath = gensym(folder.at("doc.zolpat").c_str());
        owner->savetoresult = c.result;
        // The answer is that of the cancelled dialog, not the error: with EFBIG the alert gives
        // the reason, yet the caller gets -1.
        EXPECT_EQ(-1, save(owner.window()));
        ASSERT_EQ(1u, alerts.asked.size());
        EXPECT_EQ("The document doc.zolpat could not be saved.", alerts.asked[0].message);
        EXPECT_EQ(c.reason, alerts.asked[0].explanation);
        EXPECT_EQ(std::vector<std::string>{"OK"}, alerts.asked[0].buttons);
        EXPECT_EQ(1u, person.asked.size());
    }
    // A save-as to a place that fails is told the same way, with the chosen name.
    FileDialogStandIn person;
    person.chosen = folder.at("chosen.zolpat");
    DialogStandIn alerts;
    alerts.button = 1;
    CloseOwner owner(false);
    ASSERT_NE(nullptr, owner.open());
    owner->savetoresult = ENOSPC;
    // Here the error number itself comes back, because the save that failed came after the dialog
    // and no second dialog follows to replace the answer.
    EXPECT_EQ(ENOSPC, save(owner.window(), "saveas"));
    ASSERT_EQ(1u, alerts.asked.size());
    EXPECT_EQ("The document chosen.zolpat could not be saved.", alerts.asked[0].message);
    EXPECT_EQ(std::strerror(ENOSPC), alerts.asked[0].explanation);
}

// Stands in for the project of the call context: writable or not, with a volume or not.
struct Project {
    // Kept first, so that the address of the object is also the address of the whole struct and
    // can be passed around as a plain t_object.
    t_object ob;
    t_atom_long readonly;
    t_atom_long pluginvol;
};

// Owned by the test that sets it: the old object is freed before a new one takes its place. It is
// a global because the hook is a plain function and can't capture the test's locals.
t_object *context_project = nullptr;

t_object *project_of_context()
{
    return context_project;
}

// Builds and registers the class on the first call and returns the same one afterwards, so the
// name is registered once however many cases ask for it.
t_class *project_class()
{
    static t_class *const c = [] {
        t_class *k = class_new("zwsproject", nullptr, nullptr, sizeof(Project), nullptr, 0);
        // The struct is private to this test, so the code being tested can reach the two values
        // only as attributes, by name. The offsets tie those names to the fields; type and offset
        // must follow if a field changes.
        class_addattr(k, attr_offset_new("readonly", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Project, readonly)));
        class_addattr(k, attr_offset_new("pluginvol", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Project, pluginvol)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// A folder the runtime does not know is saved in the project's volume when the project can
// take it; otherwise the dialog asks.
TEST_F(WindowSave, AnUnknownFolderIsSavedInTheProjectsVolume)
{
    TempFolder folder;
    const int16_t volume = folder_of(folder.path());
    ASSERT_NE(0, volume);
    struct Case {
        const char *name;
        bool project;
        t_atom_long readonly, pluginvol;
        Lines heard;
        size_t dialogs;
    };
    // The first three rows each lack one thing the last row has: a project, write access, a
    // volume. In the last row the unknown folder is dropped and the name kept, so
    // "/zws-no-such-folder/doc.zolpat" is saved as doc.zolpat in the volume.
    const Case cases[] = {
        {"no project", false, 0, volume, {}, 1},
        {"a read-only project", true, 1, volume, {}, 1},
        {"a project without volume", true, 0, 0, {}, 1},
        {"a writable project with a volume", true, 0, volume,
         {"saveto doc.zolpat " + std::to_string(volume) + " 0"}, 0},
    };
    struct Hook {
        decltype(project_hooks.project_fromcontext) saved = project_hooks.project_fromcontext;
        Hook() { project_hooks.project_fromcontext = &project_of_context; }
        ~Hook()
        {
            project_hooks.project_fromcontext = saved;
            if (context_project) object_free(context_project);
            context_project = nullptr;
        }
    } hook;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the project of the previous case; the last one is left to the Hook destructor.
        // Clearing the pointer next matters for a row without a project, where the destructor
        // would otherwise free the same object again.
        if (context_project) object_free(context_project);
        context_project = nullptr;
        if (c.project) {
            auto *p = static_cast<Project *>(object_alloc(project_class()));
            p->readonly = c.readonly;
            p->pluginvol = c.pluginvol;
            context_project = &p->ob;
        }
        FileDialogStandIn person;  // cancels
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        owner->filepath = gensym("/zws-no-such-folder/doc.zolpat");
        owner->savetoresult = 0;
        EXPECT_EQ(c.dialogs ? -1 : 0, save(owner.window()));
        EXPECT_EQ(c.heard, owner.take());
        EXPECT_EQ(c.dialogs, person.asked.size());
    }
}

TEST_F(WindowSave, SaveAsProposesTheDocumentsNameWithItsExtension)
{
    TempFolder folder;
    folder.addFile("kept.zolpat", "{}");
    struct Case {
        const char *filepath, *filename, *name;
        const char *proposed;
    };
    // The name is looked for in order: the file's own, then filename, then name, then "Untitled".
    // So "doc" wins over "other", and "kept.zolpat" over "ignored". The extension is added only
    // where there is none: "doc" becomes "doc.zpat", while "typed.zolpat" stays as it is.
    const Case cases[] = {{"", "", "", "Untitled.zpat"},
                          {"", "doc", "other", "doc.zpat"},
                          {"", "", "named", "named.zpat"},
                          {"", "typed.zolpat", "", "typed.zolpat"},
                          {"kept.zolpat", "ignored", "", "kept.zolpat"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        FileDialogStandIn person;
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        // An empty path must stay empty: joined to the folder it would no longer stand for a
        // document without a file.
        owner->filepath = gensym(c.filepath[0] ? folder.at(c.filepath).c_str() : "");
        owner->filename = gensym(c.filename);
        owner->name = gensym(c.name);
        EXPECT_EQ(-1, save(owner.window(), "saveas"));
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ(c.proposed, person.asked[0].proposed);
        EXPECT_EQ(Lines{"JSON"}, person.asked[0].types);
        // Cancelling must not reach the owner, even in the row whose document has a file that
        // could be saved.
        EXPECT_TRUE(owner.take().empty());
    }
}

// The dialog's folder: the document's own while the "setdlgtofilepath" setting is on, else the
// one remembered for the document type's key ('azod' for that type, 'msav' for any other).
TEST_F(WindowSave, SaveAsStartsInTheDocumentsFolderOrTheOneItsTypeRemembers)
{
    TempFolder folder;
    for (const char *sub : {"doc", "azod", "msav"}) folder.addFolder(sub);
    folder.addFile("doc/kept.zolpat", "{}");
    const int16_t doc = folder_of(folder.at("doc")), azod = folder_of(folder.at("azod")),
                  msav = folder_of(folder.at("msav"));
    // Each folder needs a real number, since 0 is what folder_of gives for one it could not find.
    ASSERT_TRUE(doc && azod && msav);
    const t_fourcc json = ZOL_FOURCC('J', 'S', 'O', 'N'), azodtype = ZOL_FOURCC('a', 'z', 'o', 'd');
    struct Case {
        const char *name;
        t_fourcc deftype;
        bool document;
        int32_t setting;
        int16_t start;
    };
    // The document's folder needs both a file and the setting. With the setting on but no file, a
    // JSON document starts in the 'msav' folder; with a file but the setting off, the type's key
    // decides as well.
    const Case cases[] = {
        {"its folder, setting on", json, true, 1, doc},
        {"its folder, setting off", json, true, 0, msav},
        {"no file, other type", json, false, 1, msav},
        {"no file, azod type", azodtype, false, 1, azod},
        {"its folder off, azod type", azodtype, true, 0, azod},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are filled afresh for each case, so a lookup under the wrong key shows up as
        // the wrong folder and not as an empty answer.
        dialog_forgetpaths();
        dialog_rememberfolder(azodtype, azod);
        dialog_rememberfolder(ZOL_FOURCC('m', 's', 'a', 'v'), msav);
        dialog_setdlgtofilepath(c.setting);
        FileDialogStandIn person;
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        owner->deftype = c.deftype;
        owner->filepath = gensym(c.document ? folder.at("doc/kept.zolpat").c_str() : "");
        EXPECT_EQ(-1, save(owner.window(), "saveas"));
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ(c.start, person.asked[0].proposed_path);
        // The key chosen for this dialog must not stay set once it closes, or it would carry over
        // to the next dialog.
        EXPECT_EQ(0u, dialog_getkey());
    }
    // The setting and the remembered folders outlive the test's objects, so they are put back
    // here: setting on, nothing remembered.
    dialog_setdlgtofilepath(1);
    dialog_forgetpaths();
}

TEST_F(WindowSave, TheChosenFolderIsRememberedForTheDocumentsType)
{
    TempFolder folder;
    folder.addFolder("chosen");
    dialog_forgetpaths();
    struct Case {
        t_fourcc deftype, key;
    };
    // The second row shows the shared key: a JSON document has no key of its own, so its folder is
    // filed under 'msav'.
    for (const Case &c : {Case{ZOL_FOURCC('a', 'z', 'o', 'd'), ZOL_FOURCC('a', 'z', 'o', 'd')},
                          Case{ZOL_FOURCC('J', 'S', 'O', 'N'), ZOL_FOURCC('m', 's', 'a', 'v')}}) {
        // Both rows choose the same folder, so what the first one stored is dropped before the
        // second is checked.
        dialog_forgetpaths();
        FileDialogStandIn person;
        // The file need not exist, but its folder must, as the number remembered is compared with
        // that of "chosen".
        person.chosen = folder.at("chosen/new.zolpat");
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        owner->deftype = c.deftype;
        owner->savetoresult = 0;
        EXPECT_EQ(0, save(owner.window(), "saveas"));
        EXPECT_EQ(folder_of(folder.at("chosen")), dialog_getfolderfortype(c.key));
    }
    dialog_forgetpaths();
}

// The full path from the dialog reaches the owner split into file name and folder number, with the
// same final 0 as a save to the document's own file.
TEST_F(WindowSave, AChosenNameIsSavedThere)
{
    TempFolder folder;
    FileDialogStandIn person;
    person.chosen = folder.at("chosen.zolpat");
    CloseOwner owner(false);
    ASSERT_NE(nullptr, owner.open());
    owner->savetoresult = 0;
    EXPECT_EQ(0, save(owner.window(), "saveas"));
    EXPECT_EQ(Lines{"saveto chosen.zolpat " + std::to_string(folder_of(folder.path())) + " 0"},
              owner.take());
}

TEST_F(WindowSave, TheExternalEditorIsOfferedOnlyForADocumentWithAFile)
{
    struct Case {
        const char *filepath;
        t_ptr_int enabled;
    };
    // The two rows differ only in the path, so the answer must come from the document's file. The
    // test does not create doc.txt itself.
    for (const Case &c : {Case{"", 0}, Case{"/tmp/doc.txt", 1}}) {
        SCOPED_TRACE(c.filepath);
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        owner->filepath = gensym(c.filepath);
        EXPECT_EQ(c.enabled, reinterpret_cast<t_ptr_int>(
                                 object_method(owner.window(), gensym("externaleditor_enabled"))));
        // Without a file in a known folder neither request reaches the owner or a program.
        if (!c.enabled) {
            // Both requests are sent in the row without a file alone, where they must answer null.
            // The other row stops at the question, so no outside program is started by the test.
            EXPECT_EQ(nullptr, object_method(owner.window(), gensym("openexternaleditor")));
            EXPECT_EQ(nullptr, object_method(owner.window(), gensym("showinfinder")));
            EXPECT_TRUE(owner.take().empty());
        }
    }
}

}  // namespace windowsave_test
}  // namespace
