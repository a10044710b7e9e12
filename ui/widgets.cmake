# The settings file and the small widgets of the window; included by
# ui/CMakeLists.txt.
target_sources(ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_values.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_encoding.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_lines.h
  ${CMAKE_CURRENT_LIST_DIR}/profile_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.h
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/led.h
  ${CMAKE_CURRENT_LIST_DIR}/led.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gauge.h
  ${CMAKE_CURRENT_LIST_DIR}/gauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_glyph.h
  ${CMAKE_CURRENT_LIST_DIR}/output_glyph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_button.h
  ${CMAKE_CURRENT_LIST_DIR}/speed_button.cpp
)

# SimpleIni takes backslashes in paths literally, as Windows does, and keeps
# the other sections, keys and comments of a file. Debian ships its compiled part as libsimpleini; without character
# conversion it needs nothing else.
find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
find_library(SIMPLEINI_LIBRARY simpleini REQUIRED)
target_include_directories(ui SYSTEM PRIVATE ${SIMPLEINI_INCLUDE_DIR})
target_link_libraries(ui PRIVATE ${SIMPLEINI_LIBRARY})
target_compile_definitions(ui PRIVATE SI_NO_CONVERSION)
