# The Windows zip: one folder holding the programs (each a single file), the
# README's technician part as README.txt and its reference as REFERENCE.txt.
# The settings files are made beside the programs at first use.
install(TARGETS ${programs} RUNTIME DESTINATION .)
# Plain CRLF text for Notepad; a change of README.md makes them again.
include(${CMAKE_CURRENT_LIST_DIR}/../manual_text.cmake)
karven_manual_text(${PROJECT_SOURCE_DIR}/README.md technician ${CMAKE_CURRENT_BINARY_DIR}/README.txt
                   ${PROJECT_VERSION} CRLF)
karven_manual_text(${PROJECT_SOURCE_DIR}/README.md reference ${CMAKE_CURRENT_BINARY_DIR}/REFERENCE.txt
                   ${PROJECT_VERSION} CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/REFERENCE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME karven-tool-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
