#include "platform/text_case.hpp"

#include <locale.h>
#include <wctype.h>

namespace platform {

namespace {

// The C library's UTF-8 locale carries Unicode's simple case mappings.
locale_t utf8_locale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

} // namespace

char32_t lower_case(char32_t character) {
    const locale_t locale = utf8_locale();
    if (locale == locale_t{}) {
        return character;
    }
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(character), locale));
}

} // namespace platform
