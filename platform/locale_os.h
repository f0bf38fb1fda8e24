// SPDX-License-Identifier: GPL-3.0-or-later
/* The system's installed locales and the language each one speaks: the names compiled into
   the locale folder (its subfolders and the entries of its archive file) and, for a locale,
   its two-letter language code and the language's own name for itself. Any thread. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"

/* The installed locale names in folder (null: $LOCPATH, else the system's locale folder),
   sorted by byte, each once. An archive that is not one, or is cut short, adds nothing. */
ZOL_INTERNAL std::vector<std::string> os_locale_installed(const char *folder);

/* The language code (ISO 639, two letters) and native language name of an installed locale;
   false when it cannot be opened. Either may be empty. */
ZOL_INTERNAL bool os_locale_language(const char *locale, std::string *code, std::string *name);

using t_locale_language_query = bool (*)(const char *locale, std::string *code,
                                         std::string *name);

/* The native name of the first locale in locales whose language code equals code, ignoring
   letter case, asked through query; empty when none matches. Locales named for the code
   (code, then "_", "." or "@") are asked before the others. */
ZOL_INTERNAL std::string os_locale_languagename(const char *code,
                                                const std::vector<std::string> &locales,
                                                t_locale_language_query query);
