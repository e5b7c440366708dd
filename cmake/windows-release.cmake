# What makes voxtrim.exe fit to hand out: a version resource and an
# application manifest, a stripped and hardened link, and the notices of the
# third-party code that the static link puts into it.
enable_language(RC)

# The version resource takes the project version: its text as it is
# ("1.09"), and as four numbers (1,9,0,0).
set(VOXTRIM_VERSION_NUMBERS "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  math(EXPR number "${number}")
  list(APPEND VOXTRIM_VERSION_NUMBERS ${number})
endforeach()
list(JOIN VOXTRIM_VERSION_NUMBERS "," VOXTRIM_VERSION_NUMBERS)

# LegalCopyright is the copyright line of LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VOXTRIM_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT VOXTRIM_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

set(VOXTRIM_MANIFEST ${PROJECT_SOURCE_DIR}/resources/voxtrim.manifest)
set(VOXTRIM_RC ${CMAKE_CURRENT_BINARY_DIR}/voxtrim.rc)
configure_file(${PROJECT_SOURCE_DIR}/resources/voxtrim.rc.in ${VOXTRIM_RC} @ONLY)
set_source_files_properties(${VOXTRIM_RC} PROPERTIES OBJECT_DEPENDS ${VOXTRIM_MANIFEST})
target_sources(voxtrim PRIVATE ${VOXTRIM_RC})

# Stack protector for our own code; -static takes GCC's libssp.a along, so no
# DLL comes with it.
get_property(VOXTRIM_LAYERS GLOBAL PROPERTY VOXTRIM_LAYERS)
foreach(layer IN LISTS VOXTRIM_LAYERS voxtrim)
  target_compile_options(${layer} PRIVATE -fstack-protector-strong)
endforeach()
# Whatever links the layers (the exe, the tests) needs libssp too.
target_link_options(voxtrim_host INTERFACE -fstack-protector-strong)

# No symbols or debugging data in the exe; ASLR with high-entropy addresses and
# DEP, which scripts/check-exe looks for. The linker map names what was
# linked, for the notices.
set(VOXTRIM_LINK_MAP ${CMAKE_CURRENT_BINARY_DIR}/voxtrim.map)
target_link_options(voxtrim PRIVATE -s
  LINKER:--dynamicbase,--high-entropy-va,--nxcompat
  LINKER:-Map=${VOXTRIM_LINK_MAP})

# THIRD-PARTY-NOTICES.txt beside the exe, for scripts/make-dist. The build
# fails when something linked has no notice.
set(VOXTRIM_NOTICES ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
add_custom_command(OUTPUT ${VOXTRIM_NOTICES}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/third-party-notices ${VOXTRIM_LINK_MAP} ${VOXTRIM_NOTICES}
  DEPENDS voxtrim ${PROJECT_SOURCE_DIR}/scripts/third-party-notices
  COMMENT "Collecting the third-party notices of voxtrim.exe"
  VERBATIM)
add_custom_target(voxtrim_notices ALL DEPENDS ${VOXTRIM_NOTICES})
