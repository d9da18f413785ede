# What differs between the Linux build and the Windows cross build
# (cmake/mingw-w64.cmake): which sources belong to which platform, and where
# GoogleTest comes from.
#
# Platform parts live in files of their own: platform/posix/ and
# platform/win32/ hold the small hooks (files, time), and the serial devices
# and port finders are named after their platform (serial/Posix*,
# serial/Termios*, serial/Udev*, serial/Win32*).

# The sources of the other platform, as regular expressions over paths.
if(WIN32)
    set(CORVANE_OTHER_PLATFORM_SOURCES
        "/serial/(Posix|Termios|Udev)[^/]*\\.cpp$"
        "/platform/posix/"
        # the simulated SC's pseudo-terminal, and the tests that need one,
        # a POSIX shell, child processes, file permissions or setenv
        "/tools/scsim/(PtyAdapter|ScsimLink)\\.cpp$"
        "/tests/serial/test_(posix_[^/]*|open_error_text|serial_port_finder)\\.cpp$"
        "/tests/support/(ScsimProcess|ShellCommand|TestFifo)\\.cpp$"
        "/tests/tools/test_(scsim_program|decoder|document_printer|install)\\.cpp$"
        "/tests/document/test_(document_file|file_types|traffic_log|logs|list_csv|save_kill|journal_kill|fault_matrix)\\.cpp$"
        "/tests/capture/"
        # the poll(2) loops of the programs without a window
        "/serial/PollLoop\\.cpp$"
        "/tools/cli/PollCliLoop\\.cpp$"
        "/tests/cli/test_cli_program\\.cpp$"
        "/tests/serial/test_poll_loop\\.cpp$")
else()
    set(CORVANE_OTHER_PLATFORM_SOURCES
        "/serial/Win32[^/]*\\.cpp$"
        "/platform/win32/"
        "/tools/cli/Win32[^/]*\\.cpp$"
        "/tests/serial/test_win32_[^/]*\\.cpp$")
endif()

# Drops the other platform's sources from the list named by var.
function(corvane_platform_filter var)
    set(sources ${${var}})
    foreach(pattern ${CORVANE_OTHER_PLATFORM_SOURCES})
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    set(${var} ${sources} PARENT_SCOPE)
endfunction()

# The desktop program needs a Qt for the target; Debian has none for Windows.
if(WIN32 AND NOT DEFINED CORVANE_GUI)
    find_package(Qt6 QUIET COMPONENTS Widgets Network Test)
    if(NOT Qt6_FOUND)
        set(CORVANE_GUI OFF CACHE BOOL "Build the desktop program and its tests (needs Qt 6 Widgets)")
    endif()
endif()

if(WIN32)
    # Windows has no man pages: the programs' --help and the README say it.
    set(CORVANE_MAN_PAGES OFF CACHE BOOL "" FORCE)
    # mingw-w64: localtime_r and the other _r functions, and a printf that
    # knows %zu and %lld.
    add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS __USE_MINGW_ANSI_STDIO=1
                            WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    # The compiler checks printf formats against Microsoft's printf there,
    # which knows no %zu; the program uses mingw's own, which does. The Linux
    # build checks the same formats.
    add_compile_options(-Wno-format -Wno-format-extra-args)
endif()

# The header-only libraries of the host (CLI11, nlohmann-json) serve the
# Windows build as they are: only their folders are put on its include path,
# never the rest of the host's headers.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
    file(MAKE_DIRECTORY ${host_headers})
    foreach(library nlohmann CLI)
        if(EXISTS /usr/include/${library} AND NOT EXISTS ${host_headers}/${library})
            file(CREATE_LINK /usr/include/${library} ${host_headers}/${library} SYMBOLIC)
        endif()
    endforeach()
    include_directories(SYSTEM ${host_headers})
endif()

# The Windows tests run under wine, headless, in a wine prefix of the build's
# own (temp/wine, made on first use by tools/wine-run.sh).
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(CORVANE_TEST_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run.sh)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVANE_TEST_EMULATOR})
    set(CORVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/temp/wine)
    set(CORVANE_TEST_EMULATOR_ENV "WINEPREFIX=${CORVANE_WINEPREFIX}")
endif()

# GoogleTest for the target: Debian ships it built for Linux only, and its
# sources for everything else.
macro(corvane_find_gtest)
    if(CMAKE_CROSSCOMPILING)
        set(CORVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
        add_subdirectory(${CORVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    else()
        find_package(GTest REQUIRED)
    endif()
endmacro()
