# The Debian package: the programs in /usr/bin, desktop entries with the icon,
# a manual page for each program, the copyright, changelog, manual and
# reference in /usr/share/doc/karven-tool, and Debian's own Qt 6 as its dependencies.
include(GNUInstallDirs)
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program IN LISTS programs)
  if(NOT program STREQUAL "karven-cli")
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/icon/karven-tool.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# FTDI adapters for the group that owns the serial ports (the bit-bang link).
# Debian 12 reads udev's packaged rules from /lib/udev/rules.d.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/60-karven-ftdi.rules DESTINATION /lib/udev/rules.d)

# Debian keeps manual pages and changelogs compressed, without the name and
# time that plain gzip stores, so that the same sources give the same package.
set(compressed)
function(karven_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND sh -c "gzip -9n < '${source}' > '${target}'"
    DEPENDS ${source} VERBATIM)
  set(compressed ${compressed} ${target} PARENT_SCOPE)
endfunction()

set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${man_dir})
# karven-cli(1) is written from the command line's option table, so that it
# names every option that --help does; the other pages are kept by hand. Each
# takes the version from project() (@PROJECT_VERSION@ in its .TH line).
add_custom_command(OUTPUT ${man_dir}/karven-cli.1
  COMMAND karven-cli-manual ${CMAKE_CURRENT_LIST_DIR}/man/karven-cli.1.in ${man_dir}/karven-cli.1
  DEPENDS karven-cli-manual ${CMAKE_CURRENT_LIST_DIR}/man/karven-cli.1.in VERBATIM)
foreach(program IN LISTS programs)
  set(page ${man_dir}/${program}.1)
  if(NOT program STREQUAL "karven-cli")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${program}.1 ${page} @ONLY)
  endif()
  karven_gzip(${page} ${man_dir}/${program}.1.gz)
  install(FILES ${man_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/karven-tool)
karven_gzip(${CMAKE_CURRENT_LIST_DIR}/doc/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
# The manual and its reference, the same texts as the zip's, which the
# manual names; a change of README.md makes them again.
include(${CMAKE_CURRENT_LIST_DIR}/../manual_text.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
set(manual_texts)
foreach(part IN ITEMS technician reference)
  set(name README)
  if(part STREQUAL "reference")
    set(name REFERENCE)
  endif()
  karven_manual_text(${PROJECT_SOURCE_DIR}/README.md ${part} ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt
                     ${PROJECT_VERSION} LF)
  karven_gzip(${CMAKE_CURRENT_BINARY_DIR}/${name}.txt ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt.gz)
  list(APPEND manual_texts ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt.gz)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/doc/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${manual_texts}
        DESTINATION ${doc_dir})
add_custom_target(package_documents ALL DEPENDS ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The summary above is the first line of the description; this is the rest.
# Lines of at most 80 characters, as Debian asks; an empty line parts two
# paragraphs.
set(CPACK_PACKAGE_DESCRIPTION "Programs the flash of an AT90S4414, 4434, 8515 or 8535 in system over
the modem-control lines of a PC serial port, and tests those lines.

karven-tool is the window, with a page that tests the lines and a page that
programs the controller. karven-cli is the command-line programmer for
scripts and production benches: it lists the ports, identifies, programs,
verifies and reads controllers, several boards at once, with a log line per
board and an exit code for each outcome. karven-demo is the same window over
simulated ports, to try the tool without a controller.")
# The window's Qt is Debian's; the platform plugins (xcb, wayland) come in a
# package of their own that the libraries do not pull in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libftdi1-2 (>= 1.5), libc6, libstdc++6, libgcc-s1")
if(KARVEN_BUILD_UI)
  string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins (>= 6.4), ")
endif()
