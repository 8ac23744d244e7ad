#pragma once

#include <string>
#include <string_view>

namespace core::utils {

// Whether the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text; every ill-formed sequence becomes one U+FFFD per maximal subpart, as
// the Unicode standard recommends.
std::string decode_utf8_lossy(std::string_view bytes);

// Whether the code point has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

// Valid UTF-8 text without its trailing, or leading and trailing, White_Space characters.
std::string_view trim_end_white_space(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// Valid UTF-8 text with every character replaced by its Unicode lower-case mapping.
std::string to_lower_case(std::string_view text);

} // namespace core::utils
