// SPDX-License-Identifier: GPL-3.0-or-later
/* The unified browser's three pages ("docs", "file", "pman"): their preference names and
   labels, page folders and bound page symbols, and finding each page's home URL: the installed
   copy, or a copy in the user's "Updates" folder whose "info.json" names a version equal to or
   newer than the installed one. Main thread. */
#pragma once

#include <string>

#include "platform/internal_api.h"
#include "zol_object.h"

struct unibrowser_page {
    const char *name;         // "docs", "file", "pman"
    const char *folder;       // the page folder: "docs", "file", "package"
    const char *rectpref;     // "unibrowser_docsrect", ...
    const char *rectlabel;
    const char *openpref;     // "unibrowser_docsopen", ...
    const char *openlabel;
    const char *boundname;    // "##tarvelle_docs##", ...
    const char *title;        // the window's title
    double rect[4];           // the window's rectangle, kept while it is closed
    long open;                // the open flag, a preference
    t_object *instance;       // the one open window of the page, or null
    std::string home;         // the home URL, empty until found
    std::string version;      // the installed page's version
};

inline constexpr int unibrowser_page_count = 3;
inline constexpr size_t unibrowser_url_max = 2048;

/* The page of that name; null for another name. */
ZOL_INTERNAL unibrowser_page *unibrowser_page_named(t_symbol *name) noexcept;
/* The page by index (0 docs, 1 file, 2 pman). */
ZOL_INTERNAL unibrowser_page &unibrowser_page_at(int index) noexcept;

/* The version an "info.json" names: empty when the file is missing, is not JSON or has no
   text or number "version". */
ZOL_INTERNAL std::string unibrowser_infoversion(const std::string &folder) noexcept;
/* Clears every home URL, then fills each from the first of updates and installed (full folder
   names of a documentation folder, either may be empty) whose page folder (below "8.1.10"
   when present, then "unibrowser") holds an "info.json" with a version no older than the
   page's installed version. An Updates copy needs a version that parses: a downloaded page
   with garbage in place of a version is never trusted. Reads the installed versions first
   when readinstalled is set. A home URL is the file URL of the page's "index.html" by its
   absolute slash-style name. */
ZOL_INTERNAL void unibrowser_findurls_in(const std::string &installed, const std::string &updates,
                                         bool readinstalled) noexcept;
/* The installed documentation folder's full name: "docs" in the resources folder, else in the
   application folder, else found by name below the resources' "support" folder, else the first
   "docs" along the search path; empty when there is none. */
ZOL_INTERNAL std::string unibrowser_docsfolder(void) noexcept;
/* unibrowser_findurls_in with this installation's folders: unibrowser_docsfolder and "Updates"
   in the preferences folder. The installed versions are read once per process. */
ZOL_INTERNAL void unibrowser_findurls(void) noexcept;
/* The file URL of a full file name: "file://" and the name, percent-encoded where a URL needs
   it; at most unibrowser_url_max - 1 characters, else empty. */
ZOL_INTERNAL std::string unibrowser_fileurl(const std::string &fullname) noexcept;
