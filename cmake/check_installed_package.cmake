# Installs the build tree BUILD_DIR into WORK_DIR/prefix, then builds and
# runs the consumer in SOURCE_DIR against it twice: with find_package(cylfun)
# and with the flags pkg-config gives for cylfun.
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f include/cylfun/cylfun.hpp include/cylfun/bessel.hpp include/cylfun/values.hpp bin/cylfun)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed headers are the public API alone, and the installed library
# exports the public routines only: every symbol it defines globally is a
# value function or a routine of bessel.hpp and airy.hpp.
file(GLOB installed_headers RELATIVE ${prefix}/include/cylfun ${prefix}/include/cylfun/*)
list(SORT installed_headers)
if(NOT installed_headers STREQUAL "airy.hpp;bessel.hpp;cylfun.hpp;values.hpp")
  message(FATAL_ERROR "installed headers: ${installed_headers}")
endif()
file(GLOB_RECURSE installed_library ${prefix}/*/libcylfun.a)
run(${NM} -g -C --defined-only ${installed_library})
string(REPLACE "\n" ";" symbols "${last_output}")
foreach(line ${symbols})
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^cylfun::(cyl_(bessel_[jik]|neumann|hankel_[12])(_orders)?|airy_[ab]i(_prime)?|bessel_[ijky]|hankel_h)\\(")
      message(FATAL_ERROR "the installed library exports ${name}")
    endif()
  endif()
endforeach()

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
set(consumer_values "${last_output}")
message(STATUS "find_package consumer: ${last_output}")

# The installed tool, from a fresh directory, finds its installed module and
# gives the consumer's values bit for bit.
run(${WORK_DIR}/build/consumer input)
file(WRITE ${WORK_DIR}/input.txt "${last_output}")
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
execute_process(COMMAND ${prefix}/bin/cylfun batch ${WORK_DIR}/input.txt WORKING_DIRECTORY ${WORK_DIR}/elsewhere
  RESULT_VARIABLE rc OUTPUT_VARIABLE tool_values ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed tool failed (${rc}): ${err}")
endif()
if(NOT tool_values STREQUAL consumer_values)
  message(FATAL_ERROR "the value functions and the installed tool differ:\n${consumer_values}\nvs\n${tool_values}")
endif()
execute_process(COMMAND ${prefix}/bin/cylfun J 0.5 3+4i WORKING_DIRECTORY ${WORK_DIR}/elsewhere
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "-3.081324403397262-9.23748688862912i")
  message(FATAL_ERROR "the installed tool's table failed (${rc}): ${out}${err}")
endif()

# pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE pc_files ${prefix}/*/cylfun.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one installed cylfun.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags --libs cylfun)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} ${SOURCE_DIR}/main.cpp -o ${WORK_DIR}/consumer_pc ${flags})
run(${WORK_DIR}/consumer_pc)
message(STATUS "pkg-config consumer: ${last_output}")
