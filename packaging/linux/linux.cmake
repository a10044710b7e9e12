# The Debian package: the programs in /usr/bin, desktop entries with the icon,
# and Debian's own Qt 6 as its dependencies.
include(GNUInstallDirs)
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program karven-tool karven-demo)
  if(TARGET ${program})
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/icon/karven-tool.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# FTDI adapters for the group that owns the serial ports (the bit-bang link).
# Debian 12 reads udev's packaged rules from /lib/udev/rules.d.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/60-karven-ftdi.rules DESTINATION /lib/udev/rules.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The summary above is the first line of the description; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION "Programs the flash of an AT90S4414, 4434, 8515 or 8535 in system over the \
modem-control lines of a PC serial port, and tests those lines. With a demo that runs the same window \
over simulated ports.")
# The window's Qt is Debian's; the platform plugins (xcb, wayland) come in a
# package of their own that the libraries do not pull in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins (>= 6.4), libftdi1-2 (>= 1.5), libc6, libstdc++6, libgcc-s1")
