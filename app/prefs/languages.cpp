// SPDX-License-Identifier: GPL-3.0-or-later
/* ISO 639 codes and the native names of their languages, in code order. A code not here is
   shown bare where a language is offered. */
#include "app/prefs/languages_internal.h"

#include <strings.h>

namespace {

// Finds a language's own name by scanning a fixed table for its code, ignoring case, so "DE" gives
// "Deutsch". The names are string literals that last as long as the program, so callers must not
// free them.
struct Language {
    const char *code;
    const char *name;
};

const Language languages[] = {
    {"ar", "العربية"},    {"bg", "Български"},   {"ca", "Català"},     {"cs", "Čeština"},
    {"da", "Dansk"},       {"de", "Deutsch"},     {"el", "Ελληνικά"},   {"en", "English"},
    {"es", "Español"},     {"et", "Eesti"},       {"eu", "Euskara"},    {"fa", "فارسی"},
    {"fi", "Suomi"},       {"fr", "Français"},    {"ga", "Gaeilge"},    {"he", "עברית"},
    {"hi", "हिन्दी"},        {"hr", "Hrvatski"},    {"hu", "Magyar"},     {"id", "Indonesia"},
    {"is", "Íslenska"},    {"it", "Italiano"},    {"ja", "日本語"},      {"ko", "한국어"},
    {"lt", "Lietuvių"},    {"lv", "Latviešu"},    {"nb", "Norsk bokmål"}, {"nl", "Nederlands"},
    {"pl", "Polski"},      {"pt", "Português"},   {"ro", "Română"},     {"ru", "Русский"},
    {"sk", "Slovenčina"},  {"sl", "Slovenščina"}, {"sr", "Српски"},     {"sv", "Svenska"},
    {"th", "ไทย"},          {"tr", "Türkçe"},      {"uk", "Українська"}, {"vi", "Tiếng Việt"},
    {"zh", "中文"},
};

}  // namespace

const char *language_nativename(const char *code) noexcept
{
    if (!code) return nullptr;
    for (const Language &language : languages) {
        // The whole code has to match: "pt" gives a name, but "pt-BR" runs through the table and
        // gives null, as an unknown or null code does.
        if (strcasecmp(language.code, code) == 0) return language.name;
    }
    return nullptr;
}
