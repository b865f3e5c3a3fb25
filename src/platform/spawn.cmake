# Starting other programs with an argument vector: posix_spawnp, never a shell.
find_package(Threads REQUIRED)
qv_library(qv_spawn SOURCES ${CMAKE_CURRENT_LIST_DIR}/spawn.cpp DEPS Threads::Threads)
