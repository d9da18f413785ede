# The Windows release: `cmake --build build-windows --target windows-zip`
# (make windows-zip) packs every program (the global property
# CORVANE_PROGRAMS) and the README into
#   corvane-<version>-windows-x64.zip
# with one folder of the same name inside. The programs are linked
# statically (cmake/mingw-w64.cmake): no runtime DLLs go with them.

get_property(corvane_programs GLOBAL PROPERTY CORVANE_PROGRAMS)
set(zip_name corvane-${PROJECT_VERSION}-windows-x64)
set(zip_stage ${CMAKE_BINARY_DIR}/package/${zip_name})
set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
set(zip_copies)
foreach(program ${corvane_programs})
    list(APPEND zip_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${zip_stage}/)
endforeach()
add_custom_command(OUTPUT ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
    ${zip_copies}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${zip_stage}/README.md
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
            ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip ${zip_name}
    DEPENDS ${corvane_programs} ${CMAKE_SOURCE_DIR}/README.md
    COMMENT "Packing ${zip_name}.zip: ${corvane_programs}"
    VERBATIM)
add_custom_target(windows-zip DEPENDS ${zip_file})
