# The libraries of a cross-build for Windows (cmake/mingw-w64.cmake): the header-only ones from the
# folder of links, RE2 as cross-built into the prefix, under the names the native build finds.
find_path(KVL_FMT_INCLUDE_DIR fmt/format.h REQUIRED)
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE "${KVL_FMT_INCLUDE_DIR}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

find_path(KVL_EXPECTED_INCLUDE_DIR tl/expected.hpp REQUIRED)
add_library(tl::expected INTERFACE IMPORTED)
target_include_directories(tl::expected INTERFACE "${KVL_EXPECTED_INCLUDE_DIR}")

find_package(re2 CONFIG REQUIRED)
add_library(PkgConfig::RE2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::RE2 INTERFACE re2::re2)

# GoogleTest from Debian's sources, built with the cross compiler; it names its targets GTest::*.
if(KVL_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()
