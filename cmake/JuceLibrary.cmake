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

# Three of JUCE's modules are compiled from copies of Debian's module, made in the build folder at configure time,
# each with a few functions mended by a patch (cmake/patches, whose heads say more). Their headers are unchanged:
# every other module keeps including Debian's.
# - juce_events: the Linux dispatch loop lets a modal loop run by a descriptor's callback (every synchronous box)
#   release the callbacks its outer pass is still calling: a rare crash when a box closes.
# - juce_gui_basics: putting a window behind another on X11 stacks the two the wrong way round and past the window
#   manager: a click into a blocked window hides the open dialogs.
# - juce_gui_extra: a web browser's page view that ended by a signal is never collected: the message thread spins
#   for ever in the browser's destructor.
set(QUORVIN_PATCHED_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-patched-modules")

function(quorvin_patch_juce_module module patch_file)
    set(patch "${CMAKE_SOURCE_DIR}/cmake/patches/${patch_file}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
    file(SHA256 "${patch}" patch_hash)
    set(copy "${QUORVIN_PATCHED_JUCE_MODULES}/${module}")
    set(stamp "${QUORVIN_PATCHED_JUCE_MODULES}/${module}.stamp")
    set(stamp_text "${JUCE_MODULES_DIR} ${patch_hash}")
    set(done_text "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" done_text)
    endif()
    if(NOT done_text STREQUAL stamp_text)
        find_program(QUORVIN_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE_RECURSE "${copy}")
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${QUORVIN_PATCHED_JUCE_MODULES}")
        execute_process(
            COMMAND "${QUORVIN_PATCH_PROGRAM}" -p1 --forward --batch --input "${patch}"
            WORKING_DIRECTORY "${QUORVIN_PATCHED_JUCE_MODULES}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The patch of JUCE's ${module} module did not apply:\n${output}")
        endif()
        file(WRITE "${stamp}" "${stamp_text}")
    endif()
    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${copy}/")
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${sources})
endfunction()

quorvin_patch_juce_module(juce_events juce_events-nested-dispatch.patch)
quorvin_patch_juce_module(juce_gui_basics juce_gui_basics-window-restack.patch)
quorvin_patch_juce_module(juce_gui_extra juce_gui_extra-page-view-end.patch)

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
