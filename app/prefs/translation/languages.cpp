// SPDX-License-Identifier: GPL-3.0-or-later
/* Native language names from the system's installed locales. The locale list is read once and
   each code is asked once: opening a locale reads files, and the names cannot change while the
   program runs. Answers are interned, so they live for the whole run. */
#include "app/prefs/translation/languages_internal.h"

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/locale_os.h"

namespace {

const std::vector<std::string> &installed()
{
    static const std::vector<std::string> locales = os_locale_installed(nullptr);
    return locales;
}

}  // namespace

const char *language_nativename(const char *code) noexcept
{
    if (!code || !*code) return nullptr;
    try {
        static std::unordered_map<std::string, t_symbol *> asked;  // null: no locale speaks it
        std::string key(code);
        for (char &c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto known = asked.find(key);
        if (known == asked.end()) {
            std::string name = os_locale_languagename(key.c_str(), installed(),
                                                      os_locale_language);
            known = asked.emplace(key, name.empty() ? nullptr : gensym(name.c_str())).first;
        }
        return known->second ? known->second->s_name : nullptr;
    } catch (...) {
        return nullptr;
    }
}
