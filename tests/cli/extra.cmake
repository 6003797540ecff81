# An echo module standing in for cylfung in tests of the tool's formatting,
# grouping and error reporting (the tests put a copy of the tool next to it).
add_library(cylfun_echo_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/cli/fixtures/echo_module.cpp)
target_link_libraries(cylfun_echo_module PRIVATE zemrith_host)
set_target_properties(cylfun_echo_module PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
target_compile_definitions(test_cli PRIVATE
  CYLFUN_ECHO_MODULE_PATH="$<TARGET_FILE:cylfun_echo_module>"
  CYLFUN_MODULE_FILE_NAME="$<TARGET_FILE_NAME:cylfung>")
add_dependencies(test_cli cylfun_echo_module)
