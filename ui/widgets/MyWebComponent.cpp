// SPDX-License-Identifier: GPL-3.0-or-later
/* The web view component. The only file of ours built with the toolkit's browser on
   (cmake/ZolJuce.cmake, zol_juce_web_browser), so its browser class is seen here alone. The
   toolkit starts WebKit in a child: it re-runs the program with its child flag, which zolrt's
   main (and a test program's) hands to runtime_webchild before anything else, and shows the
   child's window embedded as the browser's only child component. A browser without that child
   never started: it is let go at once; one whose child ends later is let go when the browser
   says so. Main thread; the toolkit's reader thread hands the child's events over to it. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/widgets/MyWebComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/module_os.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"

#if !JUCE_WEB_BROWSER
#error "this file is built with the toolkit's browser on (zol_juce_web_browser)"
#endif

namespace juce {
// The patched toolkit's (third_party/juce-patches/webscript.patch): hands the script to the
// page the browser shows; false when its child does not run.
bool juce_webBrowserRunScript(WebBrowserComponent &browser, const String &script);
}  // namespace juce

namespace {

// What the toolkit's browser (patched, third_party/juce-patches/webchild.patch) says as its
// network error once its child has ended.
constexpr const char child_ended[] = "the browser process has ended";

constexpr double least_width = 80.0;
constexpr double least_height = 60.0;

// The installed documentation: the "docs" folder of the program's resources (the program's
// own file: the toolkit's idea of it is the library it lives in).
juce::String documentation_folder()
{
    static const juce::String folder = [] {
        char path[ZOL_PATH_MAX];
        if (os_module_executablepath(path, sizeof path) != 0) return juce::String();
        return juce::File(juce::String::fromUTF8(path))
            .getParentDirectory()
            .getChildFile("resources")
            .getChildFile("docs")
            .getFullPathName();
    }();
    return folder;
}

// GTK and WebKit, which the toolkit opens to start a browser and closes again when it quits,
// keep types and handlers of theirs for the life of the process: opened once more here and
// never closed, they stay loaded.
void keep_browser_libraries()
{
    static const bool kept = [] {
        int32_t code = 0;
        for (const char *name : {"libgtk-3.so", "libwebkit2gtk-4.0.so"})
            os_module_open(name, &code, nullptr, 0);
        return true;
    }();
    (void)kept;
}

// The path with "." and ".." resolved, and links where they exist, so a file address cannot
// climb out of a folder by its spelling.
std::filesystem::path resolved(const juce::String &path)
{
    std::error_code failed;
    std::filesystem::path p = std::filesystem::weakly_canonical(path.toStdString(), failed);
    return failed ? std::filesystem::path() : p;
}

bool inside(const std::filesystem::path &file, const std::filesystem::path &folder)
{
    if (file.empty() || folder.empty()) return false;
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    return f != file.end();
}

int ignore_error(::Display *, XErrorEvent *)
{
    return 0;
}

// While it lives, X errors on the toolkit's connection are ignored: letting a browser go
// lets go of its child's window, which is gone where the child has ended, and a program with
// no error handler of its own (the toolkit installs one in zolrt only) would end on the error.
class XErrorsIgnored {
public:
    XErrorsIgnored()
        : display(juce::XWindowSystem::getInstance()->getDisplay()),
          previous(juce::X11Symbols::getInstance()->xSetErrorHandler(ignore_error))
    {
    }
    ~XErrorsIgnored()
    {
        // The errors of what was sent arrive before the handler goes back.
        if (display) juce::X11Symbols::getInstance()->xSync(display, False);
        juce::X11Symbols::getInstance()->xSetErrorHandler(previous);
    }
    XErrorsIgnored(const XErrorsIgnored &) = delete;
    XErrorsIgnored &operator=(const XErrorsIgnored &) = delete;

private:
    ::Display *display;
    XErrorHandler previous;
};

void report(t_object *box, const char *text, const char *detail)
{
    if (box) object_error(box, "%s%s", text, detail);
    else error("jweb: %s%s", text, detail);
}

}  // namespace

class MyWebComponent::Browser : public juce::WebBrowserComponent {
public:
    explicit Browser(MyWebComponent &owner) : owner(owner) {}

    // The toolkit adds the child's embedded window once the child has shown it.
    bool started() const { return getNumChildComponents() > 0; }

    bool pageAboutToLoad(const juce::String &address) override
    {
        return !owner.linkAsked(address) && owner.pageMayLoad(address);
    }
    void pageFinishedLoading(const juce::String &address) override { owner.pageLoaded(address); }
    // No page of the toolkit's own with the error text: it would be an address of its own.
    bool pageLoadHadNetworkError(const juce::String &error) override
    {
        if (error == child_ended) owner.browserEnded();
        else owner.loadFailed(error);
        return false;
    }
    void newWindowAttemptingToLoad(const juce::String &) override {}

private:
    MyWebComponent &owner;
};

MyWebComponent::MyWebComponent(t_object *box, t_object *view) : box(box), view(view)
{
    setOpaque(true);
}

MyWebComponent::~MyWebComponent()
{
    detachView();
    releaseBrowser();
}

void MyWebComponent::createBrowser()
{
    releaseBrowser();
    const char *display = std::getenv("DISPLAY");
    std::unique_ptr<Browser> made;
    try {
        if (display && display[0]) {
            keep_browser_libraries();
            made = std::make_unique<Browser>(*this);
        }
    } catch (...) {
        made.reset();
    }
    if (made && made->started()) {
        browser = std::move(made);
        addAndMakeVisible(browser.get());
        browser->setBounds(getLocalBounds());
    } else {
        made.reset();  // it never showed a window: nothing of X to let go
        report(box, "the web view could not start: ",
               display && display[0] ? "WebKit did not run" : "there is no display");
    }
    updateFromPatcherView();
}

void MyWebComponent::navigate(const char *address)
{
    if (!address || !address[0]) return;
    juce::String asked = juce::String::fromUTF8(address);
    if (asked.startsWithChar('/')) asked = juce::URL(juce::File(asked)).toString(false);
    if (!browser) createBrowser();
    url = asked;
    if (browser) browser->goToURL(url);
}

bool MyWebComponent::runScript(const char *script)
{
    if (!browser || !script || !script[0]) return false;
    return juce::juce_webBrowserRunScript(*browser, juce::String::fromUTF8(script));
}

// The page's own search: the next match from the selection on, round the end.
bool MyWebComponent::findText(const char *text, bool forward)
{
    if (!text || !text[0]) return false;
    const juce::String quoted = juce::JSON::toString(juce::var(juce::String::fromUTF8(text)));
    const juce::String script = "window.find(" + quoted + ", false, " +
                                (forward ? "false" : "true") + ", true);";
    return runScript(script.toRawUTF8());
}

bool MyWebComponent::execCommand(int)
{
    return false;
}

bool MyWebComponent::queryCommandEnabled(int) const
{
    return false;
}

void MyWebComponent::updateFromPatcherView()
{
    if (!box || !view) return;
    t_object *top = patcherview_get_topview(view);
    if (!top || !patcherview_get_visible(top)) return;
    if (object_attr_getlong(box, gensym("autosize"))) {
        t_symbol *which = patcherview_get_presentation(view) ? gensym("presentation_rect")
                                                             : gensym("patching_rect");
        double r[4] = {};
        t_rect v = {};
        double right = 0.0;
        double bottom = 0.0;
        if (object_attr_getdouble_array(box, which, 4, r) == 4) {
            object_method(view, gensym("getvisiblecanvasrect"), &v);
            object_method(box, gensym("getmargins"), &right, &bottom);
            const double width = std::max(least_width, v.width - (r[0] - v.x) - right);
            const double height = std::max(least_height, v.height - (r[1] - v.y) - bottom);
            if (width != r[2] || height != r[3]) {
                const double sized[4] = {r[0], r[1], width, height};
                object_attr_setdouble_array(box, which, 4, const_cast<double *>(sized));
            }
        }
    }
    if (attachedView != top) {
        detachView();
        if (object_attach_byptr_register(box, top, gensym("nobox")) == ZOL_ERR_NONE)
            attachedView = top;
    }
    setVisible(patcherview_get_locked(top) != 0);
    if (browser) browser->setBounds(getLocalBounds());
}

bool MyWebComponent::hasBrowser() const
{
    return browser != nullptr;
}

void MyWebComponent::forgetBox()
{
    detachView();
    box = nullptr;
}

void MyWebComponent::viewGone(t_object *gone)
{
    if (gone && gone == attachedView) attachedView = nullptr;  // nothing left to detach from
    if (gone && gone == view) view = nullptr;
}

bool MyWebComponent::mayLoad(const juce::String &address, const juce::String &asked,
                             const juce::String &documentation)
{
    if (address.isEmpty()) return false;
    if (address == asked || address == "about:blank") return true;
    const juce::String scheme = address.upToFirstOccurrenceOf(":", false, false).toLowerCase();
    if (scheme == "http" || scheme == "https") return true;
    if (scheme != "file" || documentation.isEmpty()) return false;
    const juce::File file = juce::URL(address).getLocalFile();
    return inside(resolved(file.getFullPathName()), resolved(documentation));
}

void MyWebComponent::paint(juce::Graphics &g)
{
    g.fillAll(juce::Colours::white);  // what a page shows before it draws, or with no browser
}

void MyWebComponent::resized()
{
    if (browser) browser->setBounds(getLocalBounds());
}

void MyWebComponent::pageLoaded(const juce::String &address)
{
    shown = address;
    if (onPageLoaded) onPageLoaded(address);
}

bool MyWebComponent::linkAsked(const juce::String &address)
{
    return onLinkAsked && onLinkAsked(address);
}

void MyWebComponent::loadFailed(const juce::String &error)
{
    if (onLoadFailed) onLoadFailed(error);
}

bool MyWebComponent::showsDocumentation() const
{
    const juce::String documentation = documentation_folder();
    if (documentation.isEmpty() || !shown.startsWithIgnoreCase("file:")) return false;
    const juce::File file = juce::URL(shown).getLocalFile();
    return inside(resolved(file.getFullPathName()), resolved(documentation));
}

bool MyWebComponent::pageMayLoad(const juce::String &address) const
{
    if (mayLoad(address, url, documentation_folder())) return true;
    report(box, "refused to load ", address.toRawUTF8());
    return false;
}

// Told from inside the browser: it goes once that call has returned.
void MyWebComponent::browserEnded()
{
    report(box, "the web view's browser has ended", "");
    juce::Component::SafePointer<MyWebComponent> self(this);
    juce::MessageManager::callAsync([self] {
        if (self) self->releaseBrowser();
    });
}

void MyWebComponent::releaseBrowser()
{
    if (!browser) return;
    XErrorsIgnored ignored;
    browser.reset();
}

void MyWebComponent::detachView()
{
    if (attachedView && box) object_detach_byptr(box, attachedView);
    attachedView = nullptr;
}
