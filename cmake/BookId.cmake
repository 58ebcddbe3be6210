# quillmere_book_id(<out-var> <book-dir>)
# The name a reader built from a book folder goes by on the machine: its temporary directory, its
# one running copy (and the names it is packaged under) are called after it. The project's own
# book is "quillmere"; any other folder is "quillmere-" and the first eight hex digits of a
# digest over its files' relative paths and contents, so two different books never meet.
function(quillmere_book_id out_var book_dir)
  get_filename_component(dir "${book_dir}" REALPATH)
  get_filename_component(own "${PROJECT_SOURCE_DIR}/resources" REALPATH)
  if(dir STREQUAL own)
    set(${out_var} quillmere PARENT_SCOPE)
    return()
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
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
