include(${CMAKE_CURRENT_LIST_DIR}/BookPath.cmake)

# quillmere_book_id(<out-var> <book-dir>)
# The name a reader built from a book folder goes by on the machine: its temporary directory, its
# one running copy (and the names it is packaged under) are called after it. The project's own
# book is "quillmere"; any other folder is "quillmere-" and the first eight hex digits of a
# digest over its files' relative paths and contents, so two different books never meet. An `id`
# in the folder's book.ini (as bookkit writes it, and as the kit's reader has checked it) takes
# the place of both.
function(quillmere_book_id out_var book_dir)
  get_filename_component(dir "${book_dir}" REALPATH)
  quillmere_book_info(given "${dir}" id)
  if(given)
    set(${out_var} "${given}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(own "${PROJECT_SOURCE_DIR}/resources" REALPATH)
  if(dir STREQUAL own)
    set(${out_var} quillmere PARENT_SCOPE)
    return()
  endif()
  quillmere_glob_literal(pattern "${dir}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${pattern}/*")
  list(SORT files)
  set(listing "")
  foreach(f IN LISTS files)
    file(SHA256 "${dir}/${f}" sum)
    string(APPEND listing "${f}\n${sum}\n")
    # A changed file changes the name: configure again when one does.
    if(NOT CMAKE_SCRIPT_MODE_FILE)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dir}/${f}")
    endif()
  endforeach()
  string(SHA256 digest "${listing}")
  string(SUBSTRING "${digest}" 0 8 digest)
  set(${out_var} "quillmere-${digest}" PARENT_SCOPE)
endfunction()

# The interpreter that runs the kit; the build reads book.ini through the kit's own reader, so
# that the build and `bookkit check` see the same book.
find_program(QUILLMERE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(QUILLMERE_PYTHON3 python3)
set(QUILLMERE_BOOKKIT "${CMAKE_CURRENT_LIST_DIR}/../tools/bookkit/bookkit")

# quillmere_book_info(<out-var> <book-dir> <key>)
# A field of the book folder's book.ini (title, subtitle, author, publisher, id, version,
# maintainer, description), or empty when the folder has none or the field is missing. A book.ini
# the kit finds fault with stops the configuration with the kit's sentences.
function(quillmere_book_info out_var book_dir key)
  set(${out_var} "" PARENT_SCOPE)
  set(ini "${book_dir}/book.ini")
  if(NOT EXISTS "${ini}" AND NOT IS_SYMLINK "${ini}")
    return()
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ini}")
  endif()
  if(NOT QUILLMERE_PYTHON3)
    message(FATAL_ERROR "python3 is needed to read ${ini}")
  endif()
  execute_process(COMMAND "${QUILLMERE_PYTHON3}" "${QUILLMERE_BOOKKIT}" info "${book_dir}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE json ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}")
  endif()
  string(JSON value GET "${json}" "${key}")
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()
