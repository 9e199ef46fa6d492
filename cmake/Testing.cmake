# Test and benchmark set-up: GoogleTest through CTest, Google Benchmark for benchmark targets.

option(QUORVIN_BUILD_TESTS "Build the tests and benchmarks" ON)

if(QUORVIN_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    include(GoogleTest)
endif()

# Adds one test binary of a layer: its sources, the layer libraries it tests and the common test support.
# TEST_PROPERTIES are further CTest properties for every test of the binary.
function(quorvin_add_test_binary name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;TEST_PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} quorvin_test_support GTest::gmock)
    quorvin_set_warnings(${name})
    quorvin_compile_in_batches(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120 ${ARG_TEST_PROPERTIES})
    # The whole binary in one process, twice, in a random order (the output names the seed): a test that
    # depends on what another leaves behind fails here, while one process per test hides it.
    add_test(NAME ${name}.Shuffled COMMAND ${name} --gtest_shuffle --gtest_repeat=2)
    set_tests_properties(${name}.Shuffled PROPERTIES TIMEOUT 600 ${ARG_TEST_PROPERTIES})
endfunction()

# Adds a benchmark binary: built with everything else, never run by CTest.
function(quorvin_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
    quorvin_set_warnings(${name})
    quorvin_compile_in_batches(${name})
endfunction()
