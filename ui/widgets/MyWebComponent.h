// SPDX-License-Identifier: GPL-3.0-or-later
/* A web page inside a patcher view: the component a web box makes for each view that shows it.
   It holds the toolkit's browser, which runs WebKit in a child process and shows the page in
   an embedded window over the component; where WebKit cannot start (no display, or a child
   that dies before it shows anything) the component holds no browser and says so once on the
   console, as it does when the child ends later. It follows the view it sits in: its box's
   rectangle when the box sizes itself, the top view it listens to, and shown only while that
   view is locked. Scripts run in the page, and the text search is the page's own; the browser
   offers no edit commands: those answer false and do nothing. Pages may load only what the box asked for, the web (http, https) and the
   installed documentation. This header does not read the toolkit's browser class, so it is
   included with the browser off. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL MyWebComponent : public juce::Component {
public:
    /* box: the web box, which answers "autosize", "patching_rect", "presentation_rect" and
       "getmargins"; view: the patcher view that shows it. */
    MyWebComponent(t_object *box, t_object *view);
    ~MyWebComponent() override;

    /* Makes the browser afresh (a browser held before goes first), then follows the view.
       When WebKit cannot start, no browser is held and one console error says so. */
    void createBrowser();
    /* Makes the browser first when there is none, remembers the address and asks for it. An
       absolute file path is asked for as a file address. Null or empty does nothing. */
    void navigate(const char *url);
    /* Hands the script to the page shown, not waiting for its answer; false without a browser
       (or an empty script). */
    bool runScript(const char *script);
    /* Asks the page to select its next (or previous) match of text, from the selection on and
       round the end; false when it could not be asked. Which match, if any, the page does not
       tell. */
    bool findText(const char *text, bool forward);
    /* The edit commands (copy 15, cut 16, paste 26, select all 31): the browser offers none of
       them, so each answers false and changes nothing. */
    bool execCommand(int command);
    bool queryCommandEnabled(int command) const;
    /* Follows the top view of the view: the box's rectangle when it sizes itself (80 x 60 at
       least), the top view the box listens to, shown only while that view is locked. Nothing
       while there is no top view or it is not visible. */
    void updateFromPatcherView();

    bool hasBrowser() const;
    const juce::String &getURL() const { return url; }
    t_object *getAttachedView() const { return attachedView; }
    t_object *getView() const { return view; }
    /* The box is going: the component keeps no pointer to it. */
    void forgetBox();
    /* A view is being freed: the component forgets it where it holds it. */
    void viewGone(t_object *gone);

    /* Called on the main thread each time a page has finished loading, with its address. */
    std::function<void(const juce::String &)> onPageLoaded;
    /* Called before any page loads, with its address; true keeps it from loading (the box
       took it as a link of its own). */
    std::function<bool(const juce::String &)> onLinkAsked;
    /* Called when a page could not load, with the browser's error text; the browser then
       shows no page of its own. */
    std::function<void(const juce::String &)> onLoadFailed;
    /* Whether the page last finished came from the installed documentation. */
    bool showsDocumentation() const;

    /* Whether a page may load url: the address the box asked for, about:blank, the web, or a
       file of the installed documentation folder (documentation, a folder path, may be
       empty). */
    static bool mayLoad(const juce::String &url, const juce::String &asked,
                        const juce::String &documentation);

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    class Browser;
    friend class Browser;
    void pageLoaded(const juce::String &address);
    bool linkAsked(const juce::String &address);
    void loadFailed(const juce::String &error);
    void browserEnded();
    void releaseBrowser();
    bool pageMayLoad(const juce::String &address) const;
    void detachView();

    std::unique_ptr<Browser> browser;  // null until made, and when WebKit cannot start
    t_object *box;                     // the web box; null once it is gone
    t_object *view;                    // the patcher view that shows the box
    t_object *attachedView = nullptr;  // the top view the box listens to, or null
    juce::String url;                  // the address last asked for
    juce::String shown;                // the address last finished

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyWebComponent)
};
