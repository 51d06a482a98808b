# The game's name and its icon, drawn into the freedesktop theme's own layout
# (${icon_dir}/hicolor/<size>x<size>/apps/): the desktop install and the web page
# both take theirs from here.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KLONDIKE_TITLE "Klondike")
set(KLONDIKE_ICON_NAME "klondike")
# The window's icon: big enough for a task switcher, small enough for a window property.
set(KLONDIKE_WINDOW_ICON_SIZE 128)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_stamp ${CMAKE_BINARY_DIR}/CMakeFiles/app_icon.stamp)
add_custom_command(
    OUTPUT ${icon_stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/app_icon.py --out ${icon_dir} --stamp ${icon_stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/app_icon.py ${CMAKE_SOURCE_DIR}/assets/gen/svg.py
    COMMENT "Drawing the application icon into ${icon_dir}"
    VERBATIM)
add_custom_target(app_icon ALL DEPENDS ${icon_stamp})
# The one the window (and the web page) shows, relative to ${icon_dir}.
set(window_icon hicolor/${KLONDIKE_WINDOW_ICON_SIZE}x${KLONDIKE_WINDOW_ICON_SIZE}/apps/${KLONDIKE_ICON_NAME}.png)
