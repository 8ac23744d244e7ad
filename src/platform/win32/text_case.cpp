#include "platform/text_case.hpp"

#include <windows.h>

namespace platform {

// The invariant locale maps without any language's special rules, as the C library's UTF-8
// locale does elsewhere; a character outside the BMP travels as its surrogate pair.
char32_t lower_case(char32_t character) {
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return character;
    }
    wchar_t units[2];
    int length = 1;
    if (character < 0x10000) {
        units[0] = static_cast<wchar_t>(character);
    } else {
        const char32_t offset = character - 0x10000;
        units[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        length = 2;
    }
    wchar_t lowered[2];
    const int written = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, length,
                                        lowered, 2, nullptr, nullptr, 0);
    if (written == 1) {
        return lowered[0];
    }
    if (written == 2 && lowered[0] >= 0xD800 && lowered[0] <= 0xDBFF) {
        return 0x10000 + ((static_cast<char32_t>(lowered[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(lowered[1]) - 0xDC00);
    }
    return character;
}

} // namespace platform
