# Building runtime modules, in the toolkit's own tree and, installed with the package, in a project
# of an application's own (find_package(qxtoolkit) includes this file). QX_STAMP_SLOT names the
# blank stamp's source, set by whoever includes this file.
include_guard(GLOBAL)
set_property(GLOBAL PROPERTY QX_STAMP_SLOT "${QX_STAMP_SLOT}")

# qx_module_code(<target>)
# Compiles <target> as code that a module may hold, for a module itself and for a static library
# that one links. GCC makes the static variables of inline functions and templates STB_GNU_UNIQUE
# symbols, and the system loader never unloads an object that defines one, while a module must go
# with its last form or library handle.
function(qx_module_code target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# qx_add_module(TARGET <target> NAME <FileStem> [OUTPUT_DIRECTORY <folder>] SOURCES <file>...)
# Builds a module that the runtime loads by path, <FileStem>.so: a form or a library whose sources
# declare it with QX_FORM_MODULE or QX_LIBRARY_MODULE (qx/module.hpp). The module carries the
# stamp of its build, which the runtime checks before it lets the system loader open the file: a
# blank one compiled in, filled in by qxstamp after each link. Put the file in a folder that an
# alias names (OUTPUT_DIRECTORY, and install(TARGETS ... LIBRARY DESTINATION ...)), and open it
# as ":Alias:FileStem". A module needs no run path to find the runtime, which the program that
# loads it has loaded already.
function(qx_add_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;NAME;OUTPUT_DIRECTORY" "SOURCES")
  if(NOT arg_TARGET OR NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "qx_add_module needs TARGET, NAME and SOURCES")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qx_add_module: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_NAME MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "qx_add_module: NAME '${arg_NAME}' may hold only letters, digits, '_' and '-', "
                        "as a path :Alias:Name does")
  endif()
  get_property(slot GLOBAL PROPERTY QX_STAMP_SLOT)
  add_library(${arg_TARGET} MODULE ${arg_SOURCES} "${slot}")
  set_target_properties(${arg_TARGET} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    OUTPUT_NAME "${arg_NAME}"
    # The file is built as it is installed: rewriting its run path at install time would change
    # what the system loader reads of it, and so break its stamp.
    INSTALL_RPATH ""
    BUILD_WITH_INSTALL_RPATH ON)
  if(arg_OUTPUT_DIRECTORY)
    set_target_properties(${arg_TARGET} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
  endif()
  target_link_libraries(${arg_TARGET} PRIVATE qxtoolkit::host)
  qx_module_code(${arg_TARGET})
  add_custom_command(TARGET ${arg_TARGET} POST_BUILD
    COMMAND "$<TARGET_FILE:qxtoolkit::qxstamp>" "$<TARGET_FILE:${arg_TARGET}>"
    VERBATIM)
  # In the toolkit's own tree, qxstamp is built first.
  get_target_property(stamp_tool qxtoolkit::qxstamp ALIASED_TARGET)
  if(stamp_tool)
    add_dependencies(${arg_TARGET} ${stamp_tool})
  endif()
endfunction()
