qv_test(test_spawn SOURCES ${CMAKE_CURRENT_LIST_DIR}/spawn_test.cpp DEPS qv_spawn)
