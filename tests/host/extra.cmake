# A fixture module with scripted behaviours (raise after allocating, forget to
# free, ...) for the tests of the host's call and error paths.
add_library(zx_fixture_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/host/fixtures/fixture_module.cpp)
target_link_libraries(zx_fixture_module PRIVATE zemrith_host)
set_target_properties(zx_fixture_module PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
target_compile_definitions(test_host PRIVATE ZX_FIXTURE_MODULE_PATH="$<TARGET_FILE:zx_fixture_module>")
add_dependencies(test_host zx_fixture_module)
