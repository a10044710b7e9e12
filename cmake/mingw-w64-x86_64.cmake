# Cross build for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64-posix).
# The posix thread model is the one whose libstdc++ has std::thread and
# std::mutex; the win32 model lacks them in this compiler version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Fully static executables: the test programs run under wine straight from the
# build folder, with no mingw runtime DLLs (libstdc++, libgcc, winpthread)
# to copy beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries and headers come from the mingw sysroot only, never from the host;
# programs (code generators) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
# The static Qt for mingw (scripts/windows-qt.sh) lives in a cache folder of
# its own; it is a second sysroot, searched the same way. Try-compiles read
# this file again and must see the same roots.
if(KARVEN_QT_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${KARVEN_QT_PREFIX}")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KARVEN_QT_PREFIX)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages too: GoogleTest for mingw is named by GTest_DIR, which find_package
# takes as given, and the host's GoogleTest must never be taken instead.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs cannot run on the build machine, so GoogleTest must not
# ask them for their test lists while building; the Windows test run starts
# them itself under wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
