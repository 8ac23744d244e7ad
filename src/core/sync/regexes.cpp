#include "core/sync/regexes.hpp"

namespace core::sync {

namespace {

re2::RE2::Options unicode_options() {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingUTF8);
    options.set_log_errors(false);
    return options;
}

} // namespace

// RE2's \s is ASCII-only and lacks the vertical tab; this class is Unicode's White_Space.
const re2::RE2& device_line_regex() {
    static const re2::RE2 regex(R"(\n([^\t\n\x0B\f\r\x{85}\pZ]+)[\t\n\x0B\f\r\x{85}\pZ]+device)",
                                unicode_options());
    return regex;
}

const re2::RE2& user_id_regex() {
    static const re2::RE2 regex(R"(\{([0-9]+))", unicode_options());
    return regex;
}

void init_device_line_regex() {
    (void)device_line_regex();
}
void init_user_id_regex() {
    (void)user_id_regex();
}

} // namespace core::sync
