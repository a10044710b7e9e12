# The settings file and the small widgets of the window; included by
# ui/CMakeLists.txt.
target_sources(ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_values.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_encoding.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_code_page.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_lines.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/led.h
  ${CMAKE_CURRENT_LIST_DIR}/led.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gauge.h
  ${CMAKE_CURRENT_LIST_DIR}/gauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_glyph.h
  ${CMAKE_CURRENT_LIST_DIR}/output_glyph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_button.h
  ${CMAKE_CURRENT_LIST_DIR}/speed_button.cpp
)

if(WIN32)
  target_sources(ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/profile_code_page_win32.cpp)
else()
  target_sources(ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/profile_code_page_posix.cpp)
endif()

# SimpleIni takes backslashes in paths literally, as Windows does, and keeps
# the other sections, keys and comments of a file. Debian ships its compiled part as libsimpleini; without character
# conversion it needs nothing else.
target_compile_definitions(ui PRIVATE SI_NO_CONVERSION)
if(CMAKE_CROSSCOMPILING)
  # Debian's library is compiled for the host only, but its header holds the
  # template bodies behind SI_IMPLEMENTATION: the Windows build compiles them
  # from there. The header is copied to a folder of its own so that the
  # host's /usr/include never joins the cross compiler's include path.
  find_file(SIMPLEINI_HEADER SimpleIni.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  configure_file(${SIMPLEINI_HEADER} ${CMAKE_CURRENT_BINARY_DIR}/simpleini/SimpleIni.h COPYONLY)
  target_include_directories(ui SYSTEM PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/simpleini)
  target_compile_definitions(ui PRIVATE SI_IMPLEMENTATION)
else()
  find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
  find_library(SIMPLEINI_LIBRARY simpleini REQUIRED)
  target_include_directories(ui SYSTEM PRIVATE ${SIMPLEINI_INCLUDE_DIR})
  target_link_libraries(ui PRIVATE ${SIMPLEINI_LIBRARY})
endif()
