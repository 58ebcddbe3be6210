# quillmere_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [GUI] [SERIAL] [BOOK] [BARE]
#                    [SCALES <percent>...])
#   GUI    the test opens windows: it needs a display, so it runs one at a time
#   SERIAL the test must not run beside others (shared printer, window manager)
#   BOOK   link the real book's resources into the test
#   BARE   link only LIBS and the fixture helpers, not the program's libraries
#   SCALES run the test again under each of the toolkit's scale factors (125: 1.25), as
#          <name>At<percent>, in the same environment
function(quillmere_add_test)
  cmake_parse_arguments(T "GUI;SERIAL;BOOK;BARE" "NAME" "SOURCES;LIBS;SCALES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock quillmere_testdata)
  if(NOT T_BARE)
    target_link_libraries(${T_NAME} PRIVATE quillmere_testsupport)
  endif()
  if(T_BOOK)
    target_link_libraries(${T_NAME} PRIVATE quillmere_book)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(environment
    "QUILLMERE_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    "QUILLMERE_BOOK_DIR=${QUILLMERE_BOOK_DIR}"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  set(runs ${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
  foreach(scale ${T_SCALES})
    math(EXPR whole "${scale} / 100")
    math(EXPR part "${scale} % 100")
    if(part LESS 10)
      set(part "0${part}")
    endif()
    add_test(NAME ${T_NAME}At${scale} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME}At${scale} PROPERTIES
      ENVIRONMENT "${environment};QT_SCALE_FACTOR=${whole}.${part}" TIMEOUT 600)
    list(APPEND runs ${T_NAME}At${scale})
  endforeach()
  if(T_GUI OR T_SERIAL)
    set_tests_properties(${runs} PROPERTIES RUN_SERIAL TRUE LABELS gui)
  endif()
endfunction()
