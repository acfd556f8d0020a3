# Run after a test program is built (tests/CMakeLists.txt): lists its cases and writes the ctest
# file that runs them in batches, one program per batch of at most BATCH_SIZE cases of one suite
# (the cases share the program, each still gets its own fixture and database). A batch is named
# after its suite ("Suite", or "Suite.2" when the suite is cut into several); the program's
# output names each case that failed.
# The suites SLOW_SUITES lists (a file: "suite seconds" lines) run first, in batches of about
# SLOW_BATCH_SECONDS each (one case per program at most): a program's start and its prepared
# database cost about a second, which one program per case paid for every case.
# The cases PAGE_CASES lists (one "Suite.Case" a line) run in a batch of their own, "Suite.page".
# Expects TEST_TARGET, TEST_EXECUTABLE, CTEST_FILE, BATCH_SIZE, SLOW_SUITES, SLOW_BATCH_SECONDS,
# PAGE_CASES, RUNNER, WORKING_DIR.
cmake_policy(VERSION 3.25)
file(STRINGS "${PAGE_CASES}" _page_cases REGEX "^[^#]")
file(STRINGS "${SLOW_SUITES}" _slow_lines REGEX "^[^#]")
foreach(_line IN LISTS _slow_lines)
  if(_line MATCHES "^([^ ]+) +([0-9]+)")
    set(_slow_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE _listed RESULT_VARIABLE _rc TIMEOUT 60 WORKING_DIRECTORY "${WORKING_DIR}")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${_rc}\n${_listed}")
endif()

string(REPLACE ";" "\\;" _listed "${_listed}")
string(REPLACE "\n" ";" _lines "${_listed}")
set(_suites "")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "  *#.*$" "" _line "${_line}")
  if(_line MATCHES "^([^ ]+)\\.$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_cases_${_suite} "")
    set(_page_${_suite} "")
  elseif(_line MATCHES "^  +([^ ]+)$")
    set(_case "${CMAKE_MATCH_1}")
    # Disabled cases run only from another case.
    if(NOT _case MATCHES "^DISABLED_" AND NOT _suite MATCHES "(^|/)DISABLED_")
      if("${_suite}.${_case}" IN_LIST _page_cases)
        list(APPEND _page_${_suite} "${_suite}.${_case}")
      else()
        list(APPEND _cases_${_suite} "${_suite}.${_case}")
      endif()
    endif()
  endif()
endforeach()

set(_out "")
set(_names "")
function(_add_batch name filter cost)
  string(APPEND _out
    "add_test([=[${name}]=] bash [==[${RUNNER}]==] [==[${TEST_EXECUTABLE}]==] [==[${filter}]==])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
    "COST ${cost} TIMEOUT 3000 SKIP_RETURN_CODE 77 ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;VELTRANE_TEST_ALL_SKIPPED_CODE=77]==])\n")
  list(APPEND _names "${name}")
  set(_out "${_out}" PARENT_SCOPE)
  set(_names "${_names}" PARENT_SCOPE)
endfunction()
foreach(_suite IN LISTS _suites)
  if(_page_${_suite})
    list(JOIN _page_${_suite} ":" _filter)
    list(LENGTH _page_${_suite} _count)
    _add_batch("${_suite}.page" "${_filter}" ${_count})
  endif()
  list(LENGTH _cases_${_suite} _count)
  if(_count EQUAL 0)
    continue()
  endif()
  # Without times of an earlier run, ctest starts the tests of the highest cost first.
  if(DEFINED _slow_${_suite})
    math(EXPR _parts "(${_slow_${_suite}} + ${SLOW_BATCH_SECONDS} - 1) / ${SLOW_BATCH_SECONDS}")
    if(_parts GREATER _count)
      set(_parts ${_count})
    endif()
    math(EXPR _cost "1000 + ${_slow_${_suite}}")
  else()
    math(EXPR _parts "(${_count} + ${BATCH_SIZE} - 1) / ${BATCH_SIZE}")
    set(_cost ${_count})
  endif()
  math(EXPR _per "(${_count} + ${_parts} - 1) / ${_parts}")
  set(_part 0)
  while(_part LESS _parts)
    math(EXPR _first "${_part} * ${_per}")
    math(EXPR _part "${_part} + 1")
    if(_parts EQUAL 1)
      set(_name "${_suite}")
      set(_filter "${_suite}.*")
    else()
      set(_name "${_suite}.${_part}")
      list(SUBLIST _cases_${_suite} ${_first} ${_per} _batch)
      list(JOIN _batch ":" _filter)
    endif()
    _add_batch("${_name}" "${_filter}" ${_cost})
  endwhile()
endforeach()
list(JOIN _names "]=] [=[" _joined)
string(APPEND _out "set(${TEST_TARGET}_TESTS [=[${_joined}]=])\n")
file(WRITE "${CTEST_FILE}" "${_out}")
