# Read by ctest with the discovered tests: labels "db" the tests that open a database, the ones
# the PostgreSQL pass runs again (scripts/run-tests.sh). A test opens one when its fixture derives
# from DbTest, or is a fixture of a file that reads VELTRANE_TEST_PG itself (a server of its own).
# The sources are read here, on each ctest run, so a fixture edited a moment ago counts as it is.
# Expects VELTRANE_TESTS_DIR and VELTRANE_TEST_TARGETS.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

set(_class_re "^[ \t]*(template[ \t]*<[^>]*>[ \t]*)?(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[^:;(]*:[ \t]*(public|protected|private)?[ \t]*:*([A-Za-z_][A-Za-z0-9_:]*)")
set(_alias_re "^[ \t]*using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*:*([A-Za-z_][A-Za-z0-9_:]*)")

file(GLOB_RECURSE _sources "${VELTRANE_TESTS_DIR}/*.cpp" "${VELTRANE_TESTS_DIR}/*.h")
set(_db_fixtures DbTest)
set(_edges "")  # derived=base
foreach(_file IN LISTS _sources)
  if(_file MATCHES "/support/db_fixture\\.")
    continue()
  endif()
  file(STRINGS "${_file}" _lines REGEX "class|struct|using|VELTRANE_TEST_PG")
  set(_own_server OFF)
  set(_classes "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "VELTRANE_TEST_PG")
      set(_own_server ON)
    elseif(_line MATCHES "${_class_re}")
      set(_derived "${CMAKE_MATCH_3}")
      string(REGEX REPLACE "^.*::" "" _base "${CMAKE_MATCH_5}")
      list(APPEND _classes "${_derived}")
      list(APPEND _edges "${_derived}=${_base}")
    elseif(_line MATCHES "${_alias_re}")
      set(_derived "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^.*::" "" _base "${CMAKE_MATCH_2}")
      list(APPEND _edges "${_derived}=${_base}")
    endif()
  endforeach()
  if(_own_server)
    list(APPEND _db_fixtures ${_classes})
  endif()
endforeach()

# Fixtures derived from a database fixture, to any depth.
set(_grown ON)
while(_grown)
  set(_grown OFF)
  foreach(_edge IN LISTS _edges)
    string(REPLACE "=" ";" _pair "${_edge}")
    list(GET _pair 0 _derived)
    list(GET _pair 1 _base)
    if(_base IN_LIST _db_fixtures AND NOT _derived IN_LIST _db_fixtures)
      list(APPEND _db_fixtures "${_derived}")
      set(_grown ON)
    endif()
  endforeach()
endwhile()

# The batches of the cases that load a web page (tests/page_cases.txt, run as "Suite.page") carry
# the label "page" and let the sanitizer's sized-delete check go (scripts/sanitize.sh).

# Tests are batches of a suite's cases named Suite, Suite.2 or Suite.page, Instance/Suite for
# parameterised ones.
foreach(_target IN LISTS VELTRANE_TEST_TARGETS)
  foreach(_test IN LISTS ${_target}_TESTS)
    if(_test MATCHES "^([^./]*/)?([^./]+)(\\.|$)")
      set(_suite "${CMAKE_MATCH_2}")
      set(_labels "")
      if(_suite IN_LIST _db_fixtures)
        list(APPEND _labels db)
      endif()
      if(_test MATCHES "\\.page$")
        list(APPEND _labels page)
        set_tests_properties("${_test}" PROPERTIES ENVIRONMENT_MODIFICATION
                             "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
      endif()
      if(_labels)
        set_tests_properties("${_test}" PROPERTIES LABELS "${_labels}")
      endif()
    endif()
  endforeach()
endforeach()
cmake_policy(POP)
