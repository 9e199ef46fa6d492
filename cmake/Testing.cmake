# Test and benchmark set-up: GoogleTest through CTest, Google Benchmark for benchmark targets.

option(QUORVIN_BUILD_TESTS "Build the tests and benchmarks" ON)

if(QUORVIN_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    include(GoogleTest)
endif()

# Adds one test binary of a layer: its sources, the layer libraries it tests and the common test support.
# TEST_PROPERTIES are further CTest properties for every test of the binary; TEST_TIMEOUT is the time-out of each
# test's own process (120 s unless set). ONE_PROCESS runs the binary only
# as a whole (shuffled, twice) instead of also one process per test: for binaries whose every process pays a
# long start (fonts, style, windows), where a process per test would cost more than the tests themselves.
# OWN_DISPLAY runs each of the binary's processes on a virtual display of its own (also the listing of its
# tests): for binaries that send keys and clicks or whose windows take the focus, which would otherwise need
# the shared display to themselves. SHUFFLED_SHARDS splits the shuffled runs of a long binary into that many
# processes, each over its share of the tests, so that they run side by side and each stays far within its
# time-out on two processors.
function(quorvin_add_test_binary name)
    cmake_parse_arguments(ARG "ONE_PROCESS;OWN_DISPLAY" "SHUFFLED_REPEAT;SHUFFLED_SHARDS;TEST_TIMEOUT"
                          "SOURCES;LIBRARIES;TEST_PROPERTIES" ${ARGN})
    if(NOT ARG_SHUFFLED_REPEAT)
        set(ARG_SHUFFLED_REPEAT 2)
    endif()
    if(NOT ARG_TEST_TIMEOUT)
        set(ARG_TEST_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} quorvin_test_support GTest::gmock)
    quorvin_set_warnings(${name})
    quorvin_compile_in_batches(${name})
    if(ARG_OWN_DISPLAY)
        # CTest and GoogleTest's discovery put a target's emulator before each of its runs.
        set_target_properties(${name} PROPERTIES
            CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/Tests/Support/run-on-own-display.sh")
    endif()
    if(NOT ARG_ONE_PROCESS)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT ${ARG_TEST_TIMEOUT} ${ARG_TEST_PROPERTIES})
    endif()
    # The whole binary in one process, twice unless SHUFFLED_REPEAT says otherwise, in a random order (the
    # output names the seed): a test that depends on what another leaves behind fails here, while one process
    # per test hides it.
    if(NOT ARG_SHUFFLED_SHARDS OR ARG_SHUFFLED_SHARDS LESS 2)
        add_test(NAME ${name}.Shuffled COMMAND ${name} --gtest_shuffle --gtest_repeat=${ARG_SHUFFLED_REPEAT})
        set_tests_properties(${name}.Shuffled PROPERTIES TIMEOUT 1500 ${ARG_TEST_PROPERTIES})
        return()
    endif()
    # GoogleTest picks each shard's tests by their place in the unshuffled list, so every test runs in exactly
    # one shard, shuffled among the others of that shard.
    math(EXPR last_shard "${ARG_SHUFFLED_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
        add_test(NAME ${name}.Shuffled.${shard} COMMAND ${name} --gtest_shuffle --gtest_repeat=${ARG_SHUFFLED_REPEAT})
        set_tests_properties(${name}.Shuffled.${shard} PROPERTIES TIMEOUT 1500 ${ARG_TEST_PROPERTIES}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHUFFLED_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()

# Adds a benchmark binary: built with everything else, never run by CTest.
function(quorvin_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
    quorvin_set_warnings(${name})
    quorvin_compile_in_batches(${name})
endfunction()
