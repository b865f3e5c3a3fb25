# Desktop integration: the program's menu entry (opening the files it is given), its icon (the
# "Network" picture of the generated bitmaps) and the file types of diagrams and mesh groups.
# They form the "desktop" install component, installed with everything else.
set(_qv_desktop_dir "${CMAKE_CURRENT_LIST_DIR}/desktop")
install(FILES "${_qv_desktop_dir}/quorvandel.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT desktop)
install(FILES "${_qv_desktop_dir}/quorvandel-mime.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME quorvandel.xml COMPONENT desktop)
install(FILES "${QV_DATA_OUT}/bitmaps/projectnetwork.png"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps" RENAME quorvandel.png
  COMPONENT desktop)
# An install straight into a prefix also brings the prefix's file-type and application caches
# up to date, so the types and the association work at once. Installs into a staging directory
# (DESTDIR, as packages do) leave that to the system's own triggers.
option(QV_UPDATE_DESKTOP_CACHES "Refresh the MIME and desktop caches of the install prefix" ON)
if(QV_UPDATE_DESKTOP_CACHES)
  set(QV_DATADIR "${CMAKE_INSTALL_DATADIR}")
  string(CONFIGURE [[
    if("$ENV{DESTDIR}" STREQUAL "")
      find_program(_qv_update_mime update-mime-database)
      find_program(_qv_update_desktop update-desktop-database)
      set(_qv_share "${CMAKE_INSTALL_PREFIX}/@QV_DATADIR@")
      if(_qv_update_mime)
        execute_process(COMMAND "${_qv_update_mime}" "${_qv_share}/mime" RESULT_VARIABLE _qv_rc)
        if(NOT _qv_rc EQUAL 0)
          message(WARNING "update-mime-database failed for ${_qv_share}/mime")
        endif()
      endif()
      if(_qv_update_desktop)
        execute_process(COMMAND "${_qv_update_desktop}" "${_qv_share}/applications")
      endif()
    endif()]] _qv_refresh @ONLY)
  install(CODE "${_qv_refresh}" COMPONENT desktop)
endif()
