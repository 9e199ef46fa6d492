# Compiler settings shared by every target of the build.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Debug information nearly doubles compile and link times and is not needed for the crash report's
# back-trace, which uses the symbol table. The optimised build leaves it out unless asked for;
# a Debug build always has it.
option(QUORVIN_DEBUG_INFO "Compile the optimised build with debug information (-g)" OFF)
if(NOT QUORVIN_DEBUG_INFO)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-g0>)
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

# Our targets compile their sources in batches: each batch is one translation unit that includes a
# few sources, so the large JUCE headers are parsed once per batch instead of once per source.
# The batch size is a balance: larger batches parse less in a cold build, smaller ones recompile
# less after one source changed and keep both cores busy. Measured: a batch costs about 7 s for the
# headers plus 0.7 s per library source or 3.5 s per test source; at 8 a library source costs a fifth
# of what it costs alone, and its batch recompiles in under twice the time the source takes alone.
set(QUORVIN_BATCH_SIZE 8 CACHE STRING "Sources per compiled batch of our targets (0: one batch per target)")
option(QUORVIN_BATCHED_BUILD "Compile our targets' sources in batches" ON)

# Batches the sources of a target of our own, present and future ones. A source that must compile
# alone gets SKIP_UNITY_BUILD_INCLUSION with the reason written beside it.
function(quorvin_compile_in_batches target)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ${QUORVIN_BATCHED_BUILD}
        UNITY_BUILD_MODE BATCH
        UNITY_BUILD_BATCH_SIZE ${QUORVIN_BATCH_SIZE})
    # GCC warns when a class uses a type of an anonymous namespace outside the main file, which is
    # right for headers; a batched source is included by its batch, so each test fixture would warn.
    if(QUORVIN_BATCHED_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
