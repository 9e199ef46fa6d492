# Compiler settings shared by every target of the build.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# ccache, with the sloppiness that lets it cache precompiled headers; results are shared between
# checkouts in different folders.
find_program(QUORVIN_CCACHE ccache)
if(QUORVIN_CCACHE)
    set(QUORVIN_CCACHE_LAUNCHER
        ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        ${QUORVIN_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${QUORVIN_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUORVIN_CCACHE_LAUNCHER})
endif()

# Numeric results must not depend on the machine the build runs on.
add_compile_options(-ffp-contract=off)

# Warnings for our own code; JUCE's and the system libraries' headers are included as system headers.
set(QUORVIN_WARNING_FLAGS -Wall -Wextra)

# Applies the project's warning flags to a target of our own.
function(quorvin_set_warnings target)
    target_compile_options(${target} PRIVATE ${QUORVIN_WARNING_FLAGS})
endfunction()
