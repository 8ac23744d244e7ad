# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix) and runs
# the results under Wine. The posix-threads compilers are named in full: the default alternative
# has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KVL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${KVL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${KVL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${KVL_MINGW_TRIPLET}-windres)

# No MinGW runtime DLLs to ship or to find under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries cross-built for this toolchain (scripts/windows.sh puts RE2 there) and the folder of
# links to the header-only libraries of the build machine: the whole of /usr/include would hand
# the cross compiler the build machine's C library headers.
set(KVL_MINGW_PREFIX "${CMAKE_BINARY_DIR}/mingw-prefix" CACHE PATH
    "Libraries cross-built for Windows")
set(KVL_MINGW_HEADERS "${CMAKE_BINARY_DIR}/mingw-headers" CACHE PATH
    "Links to the header-only libraries of the build machine")
foreach(folder fmt tl rapidjson toml++)
    if(EXISTS "/usr/include/${folder}" AND NOT EXISTS "${KVL_MINGW_HEADERS}/include/${folder}")
        file(MAKE_DIRECTORY "${KVL_MINGW_HEADERS}/include")
        file(CREATE_LINK "/usr/include/${folder}" "${KVL_MINGW_HEADERS}/include/${folder}" SYMBOLIC)
    endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${KVL_MINGW_TRIPLET} "${KVL_MINGW_PREFIX}" "${KVL_MINGW_HEADERS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine with a prefix of its own under the build folder, quiet and without a display.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
