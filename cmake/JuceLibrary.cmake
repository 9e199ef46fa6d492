# JUCE is compiled once into one static library that the application and every test binary link.
# JUCE's module targets are interface libraries carrying their sources; linking them privately
# here compiles those sources into this library, and the usage requirements they bring
# (definitions, include folders) are handed on to whoever links it.

set(QUORVIN_JUCE_MODULES
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_audio_basics
    juce_audio_devices
    juce_audio_formats
    juce_audio_processors
    juce_audio_utils
    juce_cryptography
    juce_dsp
    juce_opengl)

pkg_check_modules(QUORVIN_JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libcurl libpng libjpeg zlib freetype2 alsa gl x11
    webkit2gtk-4.0 gtk+-x11-3.0)
# JUCE opens the web view's libraries (WebKitGTK, GTK) itself when a page is shown: they are needed for their
# headers only. Linked, WebKit's JavaScript engine was taken as the provider of a few standard-library
# symbols, and with it ICU, GLib and some thirty further libraries were loaded at every start.
pkg_check_modules(QUORVIN_JUCE_LINKED_LIBS REQUIRED
    flac vorbis vorbisenc vorbisfile ogg libcurl libpng libjpeg zlib freetype2 alsa gl x11)
set_property(TARGET PkgConfig::QUORVIN_JUCE_SYSTEM_LIBS PROPERTY
    INTERFACE_LINK_LIBRARIES "${QUORVIN_JUCE_LINKED_LIBS_LINK_LIBRARIES}")

# JUCE's Linux dispatch loop lets a modal loop run by a descriptor's callback (every synchronous box) release the
# callbacks its outer pass is still calling: a rare crash when a box closes. juce_events is compiled from a copy
# of Debian's module, made in the build folder at configure time, with that one function mended by the patch
# (cmake/patches, which says more). Its headers are unchanged: every other module keeps including Debian's.
set(QUORVIN_JUCE_EVENTS_PATCH "${CMAKE_SOURCE_DIR}/cmake/patches/juce_events-nested-dispatch.patch")
set(QUORVIN_PATCHED_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-patched-modules")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUORVIN_JUCE_EVENTS_PATCH}")

function(quorvin_patch_juce_events)
    file(SHA256 "${QUORVIN_JUCE_EVENTS_PATCH}" patch_hash)
    set(stamp "${QUORVIN_PATCHED_JUCE_MODULES}/patched.stamp")
    set(stamp_text "${JUCE_MODULES_DIR} ${patch_hash}")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" done_text)
        if(done_text STREQUAL stamp_text)
            return()
        endif()
    endif()
    find_program(QUORVIN_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE "${QUORVIN_PATCHED_JUCE_MODULES}")
    file(COPY "${JUCE_MODULES_DIR}/juce_events" DESTINATION "${QUORVIN_PATCHED_JUCE_MODULES}")
    execute_process(
        COMMAND "${QUORVIN_PATCH_PROGRAM}" -p1 --forward --batch --input "${QUORVIN_JUCE_EVENTS_PATCH}"
        WORKING_DIRECTORY "${QUORVIN_PATCHED_JUCE_MODULES}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The patch of JUCE's juce_events module did not apply:\n${output}")
    endif()
    file(WRITE "${stamp}" "${stamp_text}")
endfunction()

quorvin_patch_juce_events()
get_target_property(QUORVIN_JUCE_EVENTS_SOURCES juce_events INTERFACE_SOURCES)
list(TRANSFORM QUORVIN_JUCE_EVENTS_SOURCES REPLACE "^${JUCE_MODULES_DIR}/juce_events/"
    "${QUORVIN_PATCHED_JUCE_MODULES}/juce_events/")
set_property(TARGET juce_events PROPERTY INTERFACE_SOURCES ${QUORVIN_JUCE_EVENTS_SOURCES})

add_library(quorvin_juce STATIC)

foreach(module IN LISTS QUORVIN_JUCE_MODULES)
    target_link_libraries(quorvin_juce PRIVATE juce::${module})
endforeach()

set(QUORVIN_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_APPLICATION_NAME_STRING="Quorvin"
    JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

target_compile_definitions(quorvin_juce PUBLIC ${QUORVIN_JUCE_DEFINITIONS})
target_link_libraries(quorvin_juce PUBLIC PkgConfig::QUORVIN_JUCE_SYSTEM_LIBS Threads::Threads ${CMAKE_DL_LIBS})

# JUCE's reader of a web page view's reports polls without waiting, and reads the end of an ended view's
# pipe for ever; and the view's first reply is read without a bound: every binary that links JUCE hands its
# poll, read and fork calls to ours, which make that thread wait and bound that read (VxPageViewReaderCalls).
# They live here so that JUCE's objects always find them.
set(QUORVIN_PAGE_VIEW_READER_CALLS ${CMAKE_SOURCE_DIR}/Source/UserInterface/Windows/WebBrowser/VxPageViewReaderCalls.cpp)
target_sources(quorvin_juce PRIVATE ${QUORVIN_PAGE_VIEW_READER_CALLS})
set_source_files_properties(${QUORVIN_PAGE_VIEW_READER_CALLS} PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/Source)
target_link_options(quorvin_juce INTERFACE "LINKER:--wrap=poll,--wrap=read,--wrap=fork")

# Hand on what JUCE's module targets give to their users: the module definitions and include folders.
set_property(TARGET quorvin_juce APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
    $<TARGET_GENEX_EVAL:quorvin_juce,$<TARGET_PROPERTY:quorvin_juce,COMPILE_DEFINITIONS>>)
set_property(TARGET quorvin_juce APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
    $<TARGET_GENEX_EVAL:quorvin_juce,$<TARGET_PROPERTY:quorvin_juce,INCLUDE_DIRECTORIES>>)
set_property(TARGET quorvin_juce APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    $<TARGET_GENEX_EVAL:quorvin_juce,$<TARGET_PROPERTY:quorvin_juce,INCLUDE_DIRECTORIES>>)
