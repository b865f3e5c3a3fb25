# Sockets for the network clients: ICMP for ping, UDP for SNMP.
qv_library(qv_platform_net SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/icmp_socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/udp_socket.cpp)
