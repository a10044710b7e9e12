# The Windows zip: one folder holding the programs (each a single file) and
# the README's technician part as README.txt. The settings files are made beside the programs at first use.
install(TARGETS ${programs} RUNTIME DESTINATION .)
# README.txt is the technician's part of README.md, as plain CRLF text; a
# change of README.md makes it again.
include(${CMAKE_CURRENT_LIST_DIR}/readme_txt.cmake)
karven_readme_txt(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${PROJECT_VERSION})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME karven-tool-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
