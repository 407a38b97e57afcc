# The hardening that Debian expects of a packaged binary: a position-independent
# executable, the whole relocation table read-only once loaded, checked buffer
# calls and stack canaries. Every target links veltrane_build_flags, so every
# binary the project builds gets them, and Qt's or GoogleTest's targets do not.

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot link a position-independent executable")
endif()
# With policy CMP0083 the property also links executables with -pie.
set_target_properties(veltrane_build_flags PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(veltrane_build_flags INTERFACE -fstack-protector-strong)
target_link_options(veltrane_build_flags INTERFACE LINKER:-z,relro LINKER:-z,now)

# The checked calls need the optimiser to know the buffers' sizes; at -O0 glibc
# warns and checks nothing. Under the sanitizers they would only hide calls from
# AddressSanitizer's own checks, so those builds go without. A FORTIFY level the
# compiler already sets is replaced, not redefined.
if(NOT veltrane_sanitizers)
  target_compile_options(veltrane_build_flags INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
else()
  # Some compilers fortify by default.
  target_compile_options(veltrane_build_flags INTERFACE -U_FORTIFY_SOURCE)
endif()
