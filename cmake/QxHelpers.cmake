# Helper functions shared by every folder of the build.
include_guard(GLOBAL)

# qx_warnings(<target>)
# Turns on the project's warning set for <target>, as errors unless QX_WERROR is OFF.
function(qx_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PRIVATE)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} ${scope}
      -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
    # GCC 12 reports std::string concatenations as overlapping copies at -O3, wrongly.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} ${scope} -Wno-restrict)
    endif()
    if(QX_WERROR)
      target_compile_options(${target} ${scope} -Werror)
    endif()
  endif()
endfunction()

# qx_add_module(TARGET <target> NAME <FileStem> [TEST] SOURCES <file>...)
# Builds a runtime module, <FileStem>.so, that the host loads with dlopen, stamped with the
# digest that the host checks first (host/stamp).
# Modules go to QX_MODULE_DIR, or QX_TEST_MODULE_DIR when TEST is given.
# Default symbol visibility is kept on purpose: the host looks up the
# module's exported C entry point by name.
function(qx_add_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "TEST" "TARGET;NAME" "SOURCES")
  if(NOT arg_TARGET OR NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "qx_add_module needs TARGET, NAME and SOURCES")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qx_add_module: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_TEST)
    set(outdir "${QX_TEST_MODULE_DIR}")
  else()
    set(outdir "${QX_MODULE_DIR}")
  endif()
  add_library(${arg_TARGET} MODULE ${arg_SOURCES})
  set_target_properties(${arg_TARGET} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    OUTPUT_NAME "${arg_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${outdir}"
    # lib/qx/modules/<Name>.so finds lib/libqxhost.so two folders up, in the build tree as in an
    # installed one. The file is built with the rpath it keeps, since rewriting it at install
    # time would break its stamp.
    INSTALL_RPATH "$ORIGIN/../.."
    BUILD_WITH_INSTALL_RPATH ON)
  target_link_libraries(${arg_TARGET} PRIVATE qx::host)
  # The stamp that the loader checks before it lets the system loader open the file: a file
  # without it was not finished by the build.
  add_custom_command(TARGET ${arg_TARGET} POST_BUILD
    COMMAND qxstamp "$<TARGET_FILE:${arg_TARGET}>"
    VERBATIM)
  add_dependencies(${arg_TARGET} qxstamp)
  qx_warnings(${arg_TARGET})
endfunction()

# qx_add_script_tests(DIR <folder> [LABEL <label>] [TRANSCRIPT <ending>] [ENV <VAR=VALUE>...])
# Adds one ctest test for each *.script file under <folder> (relative to the
# calling CMakeLists.txt, or absolute). A test is named script/<path below
# tests/ without .script> and runs tests/support/run_script.sh, which
# compares the program's transcript to the .out file beside the script. With
# TRANSCRIPT, such as .trap.out, the transcript is the file of that ending
# instead, and the test's name ends in it, without .out.
function(qx_add_script_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DIR;LABEL;TRANSCRIPT" "ENV")
  if(NOT arg_DIR)
    message(FATAL_ERROR "qx_add_script_tests needs DIR")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qx_add_script_tests: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_DIR BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE OUTPUT_VARIABLE dir)
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "qx_add_script_tests: ${dir} is not a folder")
  endif()
  find_program(QX_BASH bash REQUIRED)
  set(runner "${PROJECT_SOURCE_DIR}/tests/support/run_script.sh")
  set(tests_root "${PROJECT_SOURCE_DIR}/tests")

  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS "${dir}/*.script")
  list(SORT scripts)
  foreach(script IN LISTS scripts)
    cmake_path(IS_PREFIX tests_root "${script}" NORMALIZE under_tests)
    if(under_tests)
      cmake_path(RELATIVE_PATH script BASE_DIRECTORY "${tests_root}" OUTPUT_VARIABLE rel)
    else()
      cmake_path(RELATIVE_PATH script BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE rel)
    endif()
    cmake_path(REMOVE_EXTENSION rel LAST_ONLY)
    set(name "script/${rel}")
    set(env ${arg_ENV})
    if(arg_TRANSCRIPT)
      string(REGEX REPLACE "\\.out$" "" ending "${arg_TRANSCRIPT}")
      string(APPEND name "${ending}")
      list(APPEND env "QX_TRANSCRIPT=${arg_TRANSCRIPT}")
    endif()
    add_test(NAME "${name}"
             COMMAND "${QX_BASH}" "${runner}" "${script}" "${CMAKE_BINARY_DIR}")
    set(labels script)
    if(arg_LABEL)
      list(APPEND labels "${arg_LABEL}")
    endif()
    # The runner kills the program after 60 s; this only catches a stuck runner.
    set_tests_properties("${name}" PROPERTIES LABELS "${labels}" TIMEOUT 90)
    if(env)
      set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${env}")
    endif()
  endforeach()
endfunction()
