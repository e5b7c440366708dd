# libarchive (only its zip reader is used) with zlib behind it, as the target
# voxtrim_libarchive.
#
# Linux: Debian's libarchive-dev. Windows: our static build of Debian's
# libarchive source package in build/deps/libarchive-win, made by
# scripts/build-libarchive-windows the first time a Windows build is
# configured on this machine (a few minutes).
if(WIN32)
  set(VOXTRIM_LIBARCHIVE_WIN ${CMAKE_SOURCE_DIR}/build/deps/libarchive-win)
  set(VOXTRIM_LIBARCHIVE_LIB ${VOXTRIM_LIBARCHIVE_WIN}/lib/libarchive_static.a)
  if(NOT EXISTS ${VOXTRIM_LIBARCHIVE_LIB})
    message(STATUS "libarchive for Windows is missing: building it")
    execute_process(
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-libarchive-windows
      RESULT_VARIABLE VOXTRIM_LIBARCHIVE_RESULT)
    if(NOT VOXTRIM_LIBARCHIVE_RESULT EQUAL 0)
      message(FATAL_ERROR "scripts/build-libarchive-windows failed")
    endif()
  endif()
  find_library(VOXTRIM_ZLIB_STATIC NAMES libz.a REQUIRED)
  add_library(voxtrim_libarchive STATIC IMPORTED)
  set_target_properties(voxtrim_libarchive PROPERTIES
    IMPORTED_LOCATION ${VOXTRIM_LIBARCHIVE_LIB}
    INTERFACE_INCLUDE_DIRECTORIES ${VOXTRIM_LIBARCHIVE_WIN}/include
    INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
    INTERFACE_LINK_LIBRARIES ${VOXTRIM_ZLIB_STATIC})
else()
  find_package(LibArchive REQUIRED)
  add_library(voxtrim_libarchive INTERFACE)
  target_link_libraries(voxtrim_libarchive INTERFACE LibArchive::LibArchive)
endif()
