# The Windows zip: one folder holding the programs (each a single file) and a
# short README. The settings files are made beside the programs at first use.
install(TARGETS ${programs} RUNTIME DESTINATION .)
# Notepad and every Windows editor show CRLF text as it is meant.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME karven-tool-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
