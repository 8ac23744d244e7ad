#pragma once

#include <re2/re2.h>

namespace core::sync {

// DEVICE_LINE_REGEX: a line break, a serial, white space, then "device".
const re2::RE2& device_line_regex();
// USER_ID_REGEX: an opening brace and the digits of a user id.
const re2::RE2& user_id_regex();

void init_device_line_regex();
void init_user_id_regex();

} // namespace core::sync
