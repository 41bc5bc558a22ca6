# Builds the given targets of a build tree and passes only when the build fails, each expected
# error is reported for the compilation it belongs to, and the sources named as allowed compile.
#   cmake -DBUILD_DIR=dir -DTARGETS=a;b "-DEXPECT=where|message;..." -DALLOWED=source;... -P ExpectCompileErrors.cmake
# WHERE is a file whose compilation (or whose included lines) must report MESSAGE.
foreach(_var BUILD_DIR TARGETS EXPECT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "${_var} is not set")
  endif()
endforeach()

# A list handed over by add_test arrives with its separators escaped ("a\;b"): read as it is, it
# would be one item, and every expectation after the first would go unchecked.
foreach(_var TARGETS EXPECT ALLOWED)
  string(REPLACE "\\;" ";" ${_var} "${${_var}}")
endforeach()

# Every failing compilation is reported, not only the first.
set(_keep_going -k)
if(EXISTS "${BUILD_DIR}/build.ninja")
  set(_keep_going -k 0)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --parallel 2 --target ${TARGETS} -- ${_keep_going}
  OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
message("${_out}")
if(_rc EQUAL 0)
  message(FATAL_ERROR "the build of ${TARGETS} succeeded; it must fail")
endif()

# One block per failed compilation (a list: the output's own semicolons go first).
string(REPLACE ";" "," _marked "${_out}")
string(REPLACE "FAILED: " "\n@@FAILED@@" _marked "${_marked}")
# A block ends where the build goes on to its next step ("[n/m] ..."), whatever the order the
# parallel build finished them in.
string(REPLACE "\n[" "\n@[" _marked "${_marked}")
string(REGEX MATCHALL "@@FAILED@@[^@]*" _blocks "${_marked}")
set(_missing "")
foreach(_expect IN LISTS EXPECT)
  string(REPLACE "|" ";" _pair "${_expect}")
  list(GET _pair 0 _where)
  list(GET _pair 1 _message)
  set(_found FALSE)
  foreach(_block IN LISTS _blocks)
    string(FIND "${_block}" "${_where}" _at_where)
    string(FIND "${_block}" "${_message}" _at_message)
    if(_at_where GREATER -1 AND _at_message GREATER -1)
      set(_found TRUE)
    endif()
  endforeach()
  if(NOT _found)
    list(APPEND _missing "${_where}: ${_message}")
  endif()
endforeach()
foreach(_source IN LISTS ALLOWED)
  foreach(_block IN LISTS _blocks)
    string(FIND "${_block}" "${_source}" _at)
    if(_at GREATER -1)
      list(APPEND _missing "${_source} compiles")
    endif()
  endforeach()
endforeach()
if(_missing)
  list(JOIN _missing "\n  " _text)
  message(FATAL_ERROR "expected, not seen:\n  ${_text}")
endif()
message("every expected error was reported, and only those")
