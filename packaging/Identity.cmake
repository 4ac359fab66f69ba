# The names under which the game is installed, shared by the install rules and their tests.
set(PECHI_APP_ID io.github.pechikoro.pechikoro)
set(PECHI_HOMEPAGE https://pechikoro.github.io/)
# The window picture the install test takes of the installed game's menu.
set(PECHI_SCREENSHOT pechikoro-menu.png)
# The game reads its sounds from beside its executable, so both live here.
set(PECHI_INSTALL_DIR lib/pechikoro)
