# A static Qt (the Windows build) links only its default platform plugin into
# a program; the window tests run on the offscreen one, so they take it in
# themselves. A shared Qt loads it at run time.
# The mark tells the Windows test run to start the program with
# "-platform offscreen".
function(karven_offscreen_platform target)
  set_property(TARGET ${target} PROPERTY KARVEN_OFFSCREEN ON)
  get_target_property(qt_type Qt6::Core TYPE)
  if(qt_type STREQUAL "STATIC_LIBRARY")
    qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  endif()
endfunction()
