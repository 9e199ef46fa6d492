# Libraries from the system's packages. Nothing is fetched from elsewhere.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JUCE 7.0.5 EXACT CONFIG REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread program_options)
find_package(fmt 9 CONFIG REQUIRED)
find_package(cereal CONFIG REQUIRED)
find_package(units CONFIG REQUIRED)

# easylogging++ ships as a header and a source file; the foundation library compiles the source once.
find_path(EASYLOGGINGPP_INCLUDE_DIR easylogging++.h REQUIRED)
set(EASYLOGGINGPP_SOURCE "${EASYLOGGINGPP_INCLUDE_DIR}/easylogging++.cc")

add_library(quorvin_easylogging INTERFACE)
target_include_directories(quorvin_easylogging SYSTEM INTERFACE "${EASYLOGGINGPP_INCLUDE_DIR}")
target_compile_definitions(quorvin_easylogging INTERFACE
    ELPP_THREAD_SAFE
    ELPP_NO_DEFAULT_LOG_FILE
    ELPP_DISABLE_DEFAULT_CRASH_HANDLING)
