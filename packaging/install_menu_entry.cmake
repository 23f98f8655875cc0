# Run by `cmake --install` (and cpack), when the prefix is at last known:
# the menu entry names the game by its installed path, since a desktop's
# PATH may hold no PREFIX/games; and where no login PATH holds PREFIX/games
# (any prefix but /usr and /usr/local: ~/.local, say), PREFIX/bin/kirari
# leads to the game, so that `kirari` starts it from a shell too.
# Set before: KIRARI_DESKTOP_SOURCE (the entry with Exec=kirari),
# KIRARI_APPLICATIONS_DIR and KIRARI_BIN_DIR (as GNUInstallDirs gives them), and
# KIRARI_STAGING (a folder of the build to write into).
set(prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
set(game "${prefix}/games/kirari")
foreach(dir KIRARI_APPLICATIONS_DIR KIRARI_BIN_DIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${prefix}/${${dir}}")
  endif()
endforeach()
if(game MATCHES "[\n\r]")
  message(FATAL_ERROR "a menu entry cannot name a prefix holding a line break: ${prefix}")
endif()

# The Desktop Entry's quoting: a path with a reserved character goes in
# double quotes, with \ " ` $ escaped by a backslash; then the value's own
# escaping doubles every backslash, and a % is written %%.
set(exec "${game}")
if(exec MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${KIRARI_DESKTOP_SOURCE}" entry)
string(FIND "${entry}" "\nExec=kirari\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${KIRARI_DESKTOP_SOURCE} holds no line Exec=kirari")
endif()
string(REPLACE "\nExec=kirari\n" "\nExec=${exec}\n" entry "${entry}")

# A folder of this installation's own: two into other places may run at
# once from one build.
string(SHA1 tag "$ENV{DESTDIR}${prefix}")
set(staged "${KIRARI_STAGING}/install-${tag}")
file(MAKE_DIRECTORY "${staged}")
get_filename_component(name "${KIRARI_DESKTOP_SOURCE}" NAME)
file(WRITE "${staged}/${name}" "${entry}")
file(INSTALL DESTINATION "${KIRARI_APPLICATIONS_DIR}" TYPE FILE
     FILES "${staged}/${name}")

if(NOT prefix MATCHES "^/usr(/local)?$")
  file(RELATIVE_PATH target "${KIRARI_BIN_DIR}" "${game}")
  file(CREATE_LINK "${target}" "${staged}/kirari" SYMBOLIC)
  file(INSTALL DESTINATION "${KIRARI_BIN_DIR}" TYPE FILE FILES "${staged}/kirari")
endif()
file(REMOVE_RECURSE "${staged}")
