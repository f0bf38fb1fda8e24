// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag-over badge draws the drawing its target names, stretched into its circle; a target
   that names nothing (or a missing file) leaves the badge empty. Pixels of real snapshots. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <fstream>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "ui/patcherview/overlays/DragoverFeedbackBadgeComponent.h"
#include "zol_fileformat.h"
#include "zol_jsvg.h"
#include "zol_path.h"

namespace {
namespace dragover_badge_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Builds a badge for each case on an object whose draw method returns whatever symbol named()
// holds, then reads the badge's snapshot at two pixels. Drawings are written as blue SVG files
// into a temporary folder that serves as the default path while the cases run. The draw method and
// the test share that one static symbol, so it is set before the badge is constructed.
struct Namer {
    t_object ob;
};
// Returned by reference so the test can assign through it; null stands for a target that names
// nothing.
t_symbol *&named()
{
    static t_symbol *name = nullptr;
    return name;
}
void *namer_draw(Namer *) noexcept
{
    return named();
}
t_class *namer_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpbadgenamer", nullptr, nullptr, sizeof(Namer), nullptr, 0, 0);
        class_addmethod(made, as_method(namer_draw), "drawdragoverfeedback", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The rectangle covers the whole drawing, so its pixels are all blue. The stream is a temporary
// that closes at the end of its statement, so the file is complete on return.
void write_svg(const std::string &file, int width, int height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << w
                        << R"(" height=")" << h << R"("><rect x="0" y="0" width=")" << w
                        << R"(" height=")" << h << R"(" fill="#0000ff"/></svg>)";
}

bool blue(juce::Colour c)
{
    return c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60;
}

class BadgeTest : public CanvasTest {};

TEST_F(BadgeTest, TheNamedDrawingIsStretchedIntoTheCircle)
{
    fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
    TempFolder folder;
    const int16_t default_path = path_getdefault();
    path_setdefault_plain(id_of(folder.path()));
    // Incremented before use and kept between runs: the first run writes under badge-1.svg to
    // badge-4.svg, and a repeat in the same process starts at badge-5.svg.
    static int made = 0;  // names no earlier run of this program has cached
    struct Case {
        const char *name;
        int width, height;  // 0: no drawing named
        bool file;
        bool centre, nearLeftEdge;
    } cases[] = {
        {"a square drawing", 12, 12, true, true, true},
        // Fitted rather than stretched, a tall drawing would leave the sides empty.
        {"a tall drawing", 6, 24, true, true, true},
        {"no drawing named", 0, 0, false, false, false},
        {"a missing file", 12, 12, false, false, false},
    };
    t_object *box = make_box(p, "zptest a", 40, 40);
    canvas->addBoxComponent(box);
    BoxComponent *component = canvas->findBoxComponent(box);
    t_object *target = static_cast<t_object *>(object_alloc(namer_class()));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::string file = "badge-" + std::to_string(++made) + ".svg";
        // The missing-file case skips the write but still gets a symbol, since its width is not 0.
        if (k.file) write_svg(folder.at(file), k.width, k.height);
        named() = k.width ? gensym(file.c_str()) : nullptr;
        DragoverFeedbackBadgeComponent badge(component, target);
        ASSERT_EQ(16, badge.getWidth());
        const juce::Image image = badge.createComponentSnapshot(badge.getLocalBounds(), false);
        EXPECT_EQ(blue(image.getPixelAt(8, 8)), k.centre);
        // Fitted to a height of 16, the 6 by 24 drawing would be 4 wide, about x 6 to 10, and
        // leave x 2 clear.
        EXPECT_EQ(blue(image.getPixelAt(2, 8)), k.nearLeftEdge);
        EXPECT_EQ(badge.getDrawing() != nullptr, k.file);
        if (!k.file) {
            // A pixel of another colour would also fail blue(), so full transparency is checked
            // separately.
            EXPECT_EQ(0, image.getPixelAt(8, 8).getAlpha());
        }
    }
    object_free(target);
    path_setdefault_plain(default_path);
}

}  // namespace dragover_badge_test
}  // namespace
