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

# qx_shared_library(<target>)
# Versions one of the toolkit's shared libraries: the file is lib<name>.so.<PROJECT_VERSION> and its
# SONAME lib<name>.so.<major>, raised whenever the libraries' interface changes incompatibly
# (docs/architecture.md, "Versions").
function(qx_shared_library target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()

# qx_optimise_for_size(<target>...)
# Builds code that runs once per program, or once per paint of a screen of cells, for size in the
# optimised builds: a program on the terminal holds every page of it, and its speed shows nowhere.
# The runtime, the script layer and the modules, whose speed the benchmarks judge, stay at -O3.
function(qx_optimise_for_size)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Os>)
    endforeach()
  endif()
endfunction()

# qx_add_module and qx_module_code, which the package also installs for applications' modules.
set(QX_STAMP_SLOT "${PROJECT_SOURCE_DIR}/host/stamp/slot.cpp")
include(QxModule)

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
