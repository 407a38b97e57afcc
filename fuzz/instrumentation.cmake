# Sanitizer and libFuzzer instrumentation. Every target links veltrane_build_flags,
# so the flags travel through it to every compile and link of the project and
# never reach Qt's or GoogleTest's own targets.

set(veltrane_sanitizers)
if(VELTRANE_SANITIZE OR VELTRANE_FUZZ)
  list(APPEND veltrane_sanitizers address undefined)
endif()
if(VELTRANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELTRANE_FUZZ needs clang for libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the fuzzer's guidance in every library; the fuzz programs add the driver.
  list(APPEND veltrane_sanitizers fuzzer-no-link)
endif()

if(veltrane_sanitizers)
  list(JOIN veltrane_sanitizers "," veltrane_sanitizer_list)
  # A finding stops the program, so a test cannot pass over a report it printed.
  target_compile_options(veltrane_build_flags INTERFACE
    -fsanitize=${veltrane_sanitizer_list} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(veltrane_build_flags INTERFACE -fsanitize=${veltrane_sanitizer_list})
endif()
