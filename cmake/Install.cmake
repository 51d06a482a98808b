# What `cmake --install` puts under the prefix: the executable, the whole asset
# folder, the icon in the usual sizes and a desktop entry. The executable finds
# its files relative to itself, in the installed layout or in the build tree,
# so a copy installed under any prefix runs, and so does ./play from the checkout.
include(GNUInstallDirs)

include(cmake/AppIcon.cmake)
add_dependencies(klondike app_icon)

# --- where the executable looks, relative to its own folder ------------------------
set(installed_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
set(installed_assets ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/assets)
file(RELATIVE_PATH assets_from_installed_bin ${installed_bin} ${CMAKE_INSTALL_PREFIX}/${installed_assets})
file(RELATIVE_PATH icon_from_installed_bin ${installed_bin}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/${window_icon})
file(RELATIVE_PATH assets_from_build_bin ${CMAKE_BINARY_DIR} ${KLONDIKE_ASSET_DIR})
file(RELATIVE_PATH icon_from_build_bin ${CMAKE_BINARY_DIR} ${icon_dir}/${window_icon})
target_compile_definitions(klondike PRIVATE
    KLONDIKE_TITLE="${KLONDIKE_TITLE}"
    KLONDIKE_INSTALLED_ASSETS="${assets_from_installed_bin}"
    KLONDIKE_INSTALLED_ICON="${icon_from_installed_bin}"
    KLONDIKE_BUILD_ASSETS="${assets_from_build_bin}"
    KLONDIKE_BUILD_ICON="${icon_from_build_bin}")

# --- install rules ------------------------------------------------------------------
install(TARGETS klondike RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KLONDIKE_ASSET_DIR}/ DESTINATION ${installed_assets})
install(DIRECTORY ${icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The entry names the executable by its full path, known only when the prefix is
# (`cmake --install --prefix` may change it), so it is written at install time.
install(CODE "
    set(KLONDIKE_TITLE \"${KLONDIKE_TITLE}\")
    set(KLONDIKE_ICON_NAME \"${KLONDIKE_ICON_NAME}\")
    set(KLONDIKE_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:klondike>\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${KLONDIKE_ICON_NAME}.desktop\")
    message(STATUS \"Installing: \${entry}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/host/desktop/klondike.desktop.in\" \"\${entry}\" @ONLY)
")
