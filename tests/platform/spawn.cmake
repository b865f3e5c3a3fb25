# The spawn test starts a small probe that reports the state it was started in. The probe is
# plain C without the sanitizers: their start-up is not what the test looks at.
if(NOT QV_FUZZ)
  add_executable(qv_spawn_probe ${CMAKE_CURRENT_LIST_DIR}/spawn_probe.c)
  set_property(TARGET qv_spawn_probe PROPERTY COMPILE_OPTIONS "")
  set_property(TARGET qv_spawn_probe PROPERTY LINK_OPTIONS "")
endif()
qv_test(test_spawn SOURCES ${CMAKE_CURRENT_LIST_DIR}/spawn_test.cpp DEPS qv_spawn)
if(TARGET test_spawn)
  add_dependencies(test_spawn qv_spawn_probe)
  target_compile_definitions(test_spawn PRIVATE QV_SPAWN_PROBE="$<TARGET_FILE:qv_spawn_probe>")
endif()
