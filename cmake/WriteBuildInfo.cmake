# Run at every build (cmake -P): writes the build's version facts into a source file, touching it only
# when they changed, so a new commit recompiles one small file and nothing else.
# Inputs: SOURCE_DIR, TEMPLATE, OUTPUT, APP_VERSION, VERSION_COUNTER, DEVELOPMENT_STAGE.

set(QUORVIN_VERSION_HASH "000000000")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(
        COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --verify --quiet HEAD
        OUTPUT_VARIABLE full_hash
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_result
        ERROR_QUIET)
    if(git_result EQUAL 0 AND full_hash MATCHES "^[0-9a-f]+$")
        string(SUBSTRING "${full_hash}" 0 9 QUORVIN_VERSION_HASH)
    endif()
endif()

set(QUORVIN_APP_VERSION "${APP_VERSION}")
set(QUORVIN_VERSION_COUNTER "${VERSION_COUNTER}")
set(QUORVIN_DEVELOPMENT_STAGE "${DEVELOPMENT_STAGE}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
