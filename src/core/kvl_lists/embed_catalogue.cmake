# Turns the catalogue JSON into a C++ source that holds its bytes as read-only data.
# Usage: cmake -DINPUT=<json> -DOUTPUT=<cpp> -P embed_catalogue.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Short lines keep compilers and editors comfortable with a large text.
string(REPEAT "'[^']+'," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.
#include \"core/kvl_lists/catalogue_text.hpp\"

namespace core::kvl_lists {

namespace {

// The terminating zero only keeps the array non-empty for an empty text; it is not part of it.
constexpr char catalogue_bytes[] = {
${bytes}'\\0'};

} // namespace

std::string_view compiled_catalogue_text() {
    return {catalogue_bytes, sizeof catalogue_bytes - 1};
}

} // namespace core::kvl_lists
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
