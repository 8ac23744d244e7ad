#pragma once

namespace platform {

// Unicode's simple lower-case mapping of one character, as the system's own tables know it; the
// character itself when it has none or when the system offers no such tables.
char32_t lower_case(char32_t character);

} // namespace platform
