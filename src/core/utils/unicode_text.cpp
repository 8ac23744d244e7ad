/*
 * Checks, decodes, trims and lower-cases UTF-8 text without relying on the C++ locale. The public
 * functions walk the bytes through decode_one, which gives a code point, the number of bytes taken
 * and whether they were well formed. It takes at least one byte even from bad input, so the
 * forward loops advance and end. The trimming functions return views into the caller's text, which
 * must outlive them.
 */
#include "core/utils/unicode_text.hpp"

#include "platform/text_case.hpp"

#include <cstdint>

namespace core::utils {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// Picks the shortest form for the code point: the lead byte carries the length and the top bits,
// and later bytes carry six bits apiece. U+FFFD falls in the three-byte case and becomes EF BF BD.
void append_utf8(std::string& text, char32_t code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

struct Decoded {
    char32_t code_point;
    std::size_t length; // bytes taken; an ill-formed sequence takes its maximal subpart
    bool valid;
};

// Table 3-7 of the Unicode standard: the allowed range of the second byte depends on the first.
Decoded decode_one(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    // Reads without a bounds check, so callers must pass a position inside the text.
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    char32_t code_point = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they end in
    // the invalid case below, like stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
        // encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {replacement_character, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= bytes.size() || byte(i) < low || byte(i) > high) {
            // The length leaves out the offending byte, so the next call examines it as a lead. E2
            // 82 41 gives an invalid result of length 2, and then 41 decodes as "A".
            return {replacement_character, i, false};
        }
        code_point = (code_point << 6) | (byte(i) & 0x3F);
        // The narrowed range applies to the second byte alone; later ones may be anything from 80
        // to BF.
        low = 0x80;
        high = 0xBF;
    }
    return {code_point, length, true};
}

// The character that ends at `end` in valid UTF-8 text, and where it starts.
std::pair<char32_t, std::size_t> last_character(std::string_view text, std::size_t end) {
    // Needs end above zero. Bytes of the form 10xxxxxx are continuations, so stepping back over
    // them reaches the lead byte.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return {decode_one(text, start).code_point, start};
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decode_one(bytes, at);
        if (!decoded.valid) {
            return false;
        }
        at += decoded.length;
    }
    return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Decoded decoded = decode_one(bytes, at);
        if (decoded.valid) {
            text.append(bytes.substr(at, decoded.length));
        } else {
            append_utf8(text, replacement_character);
        }
        at += decoded.length;
    }
    return text;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim_end_white_space(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const auto [code_point, start] = last_character(text, end);
        if (!is_white_space(code_point)) {
            break;
        }
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
    // Trimming the end first empties a text made wholly of white space, and the loop below then
    // has nothing to do.
    text = trim_end_white_space(text);
    std::size_t start = 0;
    while (start < text.size()) {
        const Decoded decoded = decode_one(text, start);
        if (!is_white_space(decoded.code_point)) {
            break;
        }
        start += decoded.length;
    }
    return text.substr(start);
}

std::string to_lower_case(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded decoded = decode_one(text, at);
        char32_t code_point = decoded.code_point;
        if (code_point < 0x80) {
            if (code_point >= 'A' && code_point <= 'Z') {
                code_point += 'a' - 'A';
            }
        } else {
            // ASCII is handled above without calling the platform, which is asked for the other
            // characters.
            code_point = platform::lower_case(code_point);
        }
        // A mapped character can need a different number of bytes from the original, so the
        // reserved size is an estimate and the position advances by the decoded length.
        append_utf8(lowered, code_point);
        at += decoded.length;
    }
    return lowered;
}

} // namespace core::utils
