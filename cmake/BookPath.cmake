# Helpers that keep a book folder's path a plain string through the build.

# quillmere_glob_literal(<out-var> <path>)
# The path as a glob pattern that matches only itself: the glob's special characters are put in
# brackets of their own.
function(quillmere_glob_literal out_var path)
  string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${path}")
  set(${out_var} "${pattern}" PARENT_SCOPE)
endfunction()

# quillmere_require_carriable_path(<path> <what>)
# Stops the configuration on a path CMake cannot hold as one string: a list separator, a line
# break or a backslash (which CMake reads as a path separator) would make it name another file.
function(quillmere_require_carriable_path path what)
  set(found "")
  if(path MATCHES ";")
    set(found "a semicolon")
  elseif(path MATCHES "\n|\r")
    set(found "a line break")
  elseif(path MATCHES "\\\\")
    set(found "a backslash")
  endif()
  if(found)
    message(FATAL_ERROR "${what} \"${path}\" holds ${found}, which the build cannot carry in a "
                        "path; rename the folder")
  endif()
endfunction()
