// SPDX-License-Identifier: GPL-3.0-or-later
/* With a translation chosen at start-up, the connection hints in the clue window are shown in
   that language, for outlets and inlets, with and without a cord being drawn. */
#include "hoverfeedback_fixture.h"

#include "app/prefs/translation/translation_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_translation.h"

using namespace hover_fixture;

namespace {

// Checks that the connection hints reach the clue window in French once a translation is loaded.
// The fixture writes this table, one English text and its translation to a line, and a preference
// choosing French into two temporary folders, then loads the translation; the test hovers over
// lets of box b and reads the clue window. ZOL_HOME must be set and the known folders forgotten
// before the translation loads, and TearDown goes back to English before it restores the
// environment.
const char *const hint_table =
    "Click and drag to connect from the outlet,Tirer depuis la sortie\n"
    "Release mouse button to connect to highlighted outlet,Relâcher sur la sortie\n"
    "Click and drag to connect to highlighted outlet,Tirer vers la sortie\n"
    "Drag to connect from this inlet,Tirer depuis l'entrée\n"
    "Release mouse button to connect to highlighted inlet,Relâcher sur l'entrée\n"
    "Click to connect to highlighted inlet,Cliquer sur l'entrée\n";

class TranslatedHints : public HoverTest {
protected:
    void SetUp() override
    {
        HoverTest::SetUp();
        // A fatal failure or skip in the base set-up returns only from that function, so it has to
        // be asked for here before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        env.set("ZOL_HOME", home.path().c_str());
        // Makes the folders be looked up again, so that the preference file is sought under the
        // new ZOL_HOME.
        specialfolders_forget();
        translations.addFolder("fr");
        translations.addFile("fr/table.csv", hint_table);
        home.addFile("translation2.zolpref", "{\"current_translation\": \"Français (fr)\"}");
        int16_t folder = 0;
        ASSERT_EQ(0, path_frompathname(translations.path().c_str(), &folder, nullptr));
        translation_initfrom(folder);
        // Stops here if no translation took effect, rather than failing on each hint later.
        ASSERT_EQ(1, translation_on());
    }
    void TearDown() override
    {
        translation_initfrom(0);  // back to English
        env.restore();
        specialfolders_forget();
        HoverTest::TearDown();
    }
    void begin()
    {
        canvas->callListeners([this](PatcherComponentListener &l) { l.cordDrawingBegun(canvas.get()); });
    }
    void finish()
    {
        canvas->callListeners([this](PatcherComponentListener &l) { l.cordDrawingFinished(canvas.get()); });
    }

    TempFolder home;
    TempFolder translations;
    ScopedEnv env;
};

TEST_F(TranslatedHints, TheClueWindowShowsTheHintsInTheChosenLanguage)
{
    struct Case {
        bool outlet;
        int state;  // 0 no cord, 1 cord with a button held, 2 cord without
        const char *hint;
    } cases[] = {
        {true, 0, "Tirer depuis la sortie"},  {true, 1, "Relâcher sur la sortie"},
        {true, 2, "Tirer vers la sortie"},    {false, 0, "Tirer depuis l'entrée"},
        {false, 1, "Relâcher sur l'entrée"},  {false, 2, "Cliquer sur l'entrée"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.hint);
        if (k.state) begin();
        {
            HeldKeys held(k.state == 1 ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                       : none);
            // The button is held just while the let is entered, as that is when the hint is
            // chosen.
            overLet(b, 0, k.outlet);
        }
        EXPECT_EQ("connect", text(jclue_headline()));
        EXPECT_EQ(k.hint, text(jclue_text()));
        overBody(b);
        if (k.state) finish();
    }
}

}  // namespace
