# Some toolchains (clang with libstdc++, for one) turn std::atomic of a small
# struct into calls to libatomic rather than lock-free instructions. Sets
# KARVEN_ATOMIC_LIBRARIES to what a target that holds such an atomic must
# link: nothing where the compiler needs no help, `atomic` where it does.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(_karven_atomic_probe [[
#include <atomic>
struct TFourFlags {
  bool A, B, C, D;
};
int main() {
  std::atomic<TFourFlags> flags{TFourFlags{false, false, false, false}};
  flags.store(TFourFlags{true, false, true, false});
  return flags.load().A ? 0 : 1;
}
]])

set(KARVEN_ATOMIC_LIBRARIES "")
check_cxx_source_compiles("${_karven_atomic_probe}" KARVEN_ATOMIC_WITHOUT_LIBRARY)
if(NOT KARVEN_ATOMIC_WITHOUT_LIBRARY)
  cmake_push_check_state()
  list(APPEND CMAKE_REQUIRED_LIBRARIES atomic)
  check_cxx_source_compiles("${_karven_atomic_probe}" KARVEN_ATOMIC_WITH_LIBATOMIC)
  cmake_pop_check_state()
  if(NOT KARVEN_ATOMIC_WITH_LIBATOMIC)
    message(FATAL_ERROR "std::atomic of a small struct links neither with nor without libatomic")
  endif()
  set(KARVEN_ATOMIC_LIBRARIES atomic)
endif()
