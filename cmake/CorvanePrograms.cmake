# The programs Corvane installs. Each program is one line next to its
# add_executable:
#
#   corvane_program(<target> "<what it does, for the man page's NAME line>")
#
# which installs the program into bin/ and its man page, made at build time
# from the program's --help by help2man, into share/man/man1/. The names of
# all programs are kept in the global property CORVANE_PROGRAMS (the
# installation test reads it).

include(GNUInstallDirs)

option(CORVANE_MAN_PAGES "Make and install a man page for each program (needs help2man)" ON)
if(CORVANE_MAN_PAGES AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "Cross-compiling: the programs cannot run here, so no man pages")
    set(CORVANE_MAN_PAGES OFF)
endif()
if(CORVANE_MAN_PAGES)
    find_program(CORVANE_HELP2MAN help2man)
    if(NOT CORVANE_HELP2MAN)
        message(FATAL_ERROR "help2man makes the man pages and is not installed: install it "
                            "(apt-get install help2man; it is in tools/debian-packages.txt) or "
                            "configure with -DCORVANE_MAN_PAGES=OFF")
    endif()
endif()
set(CORVANE_MAN_DIR ${CMAKE_BINARY_DIR}/man)

function(corvane_program target description)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set_property(GLOBAL APPEND PROPERTY CORVANE_PROGRAMS ${target})
    if(NOT CORVANE_MAN_PAGES)
        return()
    endif()
    # The version is given rather than asked for, so the page does not depend
    # on how a program words its --version. The desktop program answers
    # --help without a display; the sanitizers' leak report at its exit is
    # no part of its help.
    set(page ${CORVANE_MAN_DIR}/${target}.1)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANE_MAN_DIR}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                ${CORVANE_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
                "--name=${description}" --output=${page} $<TARGET_FILE:${target}>
        DEPENDS ${target}
        COMMENT "Making the man page of ${target}"
        VERBATIM)
    add_custom_target(${target}_man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
