# The program's book-independent part: the libraries of platform/, content/ and forms/, the
# program's modules (the web engine, the print system's requests) and the chapter packer. Every
# build of the project exports it to <build>/QuillmereParts.cmake, and the target
# quillmere_parts builds just it. A build
# configured with -DQUILLMERE_PARTS=<such a build> compiles none of it again: it imports the
# part and builds only the book's (its resources, the executable, the package), which is what
# `bookkit build` does for every book.
# The packages the part links (Qt, zlib, libjpeg, X11, CUPS) are found by the root
# CMakeLists.txt before either branch, so that a build importing the part knows their targets.

# Libraries that join the part beside those named below (quillmere_platform_library adds its own).
function(quillmere_add_to_parts)
  set_property(GLOBAL APPEND PROPERTY QUILLMERE_PARTS ${ARGN})
endfunction()

# quillmere_add_module(<target>): a module of the program (a MODULE library), built into
# QUILLMERE_MODULE_DIR, installed there and part of the book-independent part.
function(quillmere_add_module target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${QUILLMERE_MODULE_DIR}" PREFIX "lib")
  install(TARGETS ${target} LIBRARY DESTINATION ${QUILLMERE_MODULE_DIR})
  set_property(GLOBAL APPEND PROPERTY QUILLMERE_MODULES ${target})
  quillmere_add_to_parts(${target})
endfunction()

# Called once everything is defined, in a build that makes the part.
function(quillmere_export_parts)
  get_property(parts GLOBAL PROPERTY QUILLMERE_PARTS)
  list(REMOVE_DUPLICATES parts)
  get_property(modules GLOBAL PROPERTY QUILLMERE_MODULES)
  set(file "${CMAKE_BINARY_DIR}/QuillmereParts.cmake")
  export(TARGETS ${parts} FILE "${file}")
  # What a build importing the part must match, read by quillmere_import_parts.
  file(WRITE "${CMAKE_BINARY_DIR}/QuillmerePartsSettings.cmake"
    "set(QUILLMERE_PARTS_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n"
    "set(QUILLMERE_PARTS_BUILD_TYPE \"${CMAKE_BUILD_TYPE}\")\n"
    "set(QUILLMERE_PARTS_SANITIZE \"${QUILLMERE_SANITIZE}\")\n"
    "set(QUILLMERE_PARTS_MODULES \"${modules}\")\n")
  add_custom_target(quillmere_parts)
  add_dependencies(quillmere_parts ${parts})
endfunction()

# Imports the part from the build folder <parts>; its modules are copied into this build's own
# module folder and installed from there.
function(quillmere_import_parts parts)
  set(settings "${parts}/QuillmerePartsSettings.cmake")
  if(NOT EXISTS "${settings}" OR NOT EXISTS "${parts}/QuillmereParts.cmake")
    message(FATAL_ERROR "${parts} is not a configured build of the project: QUILLMERE_PARTS names "
      "one (build its target quillmere_parts first)")
  endif()
  include("${settings}")
  if(NOT QUILLMERE_PARTS_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
    message(FATAL_ERROR "${parts} was built from ${QUILLMERE_PARTS_SOURCE_DIR}, not from "
      "${PROJECT_SOURCE_DIR}")
  endif()
  if(NOT QUILLMERE_PARTS_BUILD_TYPE STREQUAL CMAKE_BUILD_TYPE)
    message(FATAL_ERROR "${parts} is a ${QUILLMERE_PARTS_BUILD_TYPE} build; this one is "
      "${CMAKE_BUILD_TYPE}")
  endif()
  include("${parts}/QuillmereParts.cmake")
  if(QUILLMERE_PARTS_SANITIZE)
    add_link_options(-fsanitize=address,undefined)
  endif()
  set(module_dir "${CMAKE_BINARY_DIR}/${QUILLMERE_MODULE_DIR}")
  foreach(module IN LISTS QUILLMERE_PARTS_MODULES)
    add_custom_target(${module}_copy ALL
      COMMAND ${CMAKE_COMMAND} -E make_directory "${module_dir}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${module}>" "${module_dir}/"
      COMMENT "Copying the module ${module}" VERBATIM)
    install(FILES "$<TARGET_FILE:${module}>" DESTINATION ${QUILLMERE_MODULE_DIR}
      PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
      WORLD_EXECUTE)
    # Installed as a file, a module is not stripped with the targets (cmake --install --strip,
    # CPACK_STRIP_FILES): it is stripped here as they are.
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUILLMERE_MODULE_DIR}/lib${module}.so\"
          RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
          message(FATAL_ERROR \"the module ${module} could not be stripped\")
        endif()
      endif()")
  endforeach()
endfunction()
