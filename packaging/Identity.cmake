# The names under which the game is installed, shared by the install rules and their tests.
set(PECHI_APP_ID io.github.pechikoro.pechikoro)
set(PECHI_HOMEPAGE https://pechikoro.github.io/)
set(PECHI_CONTACT "ぺちころ developers <pechikoro@users.noreply.github.com>")
# The window picture the install test takes of the installed game's menu.
set(PECHI_SCREENSHOT pechikoro-menu.png)
# The game reads its sounds from its executable's real folder. That folder holds the
# program and whatever else it loads from beside itself; the sounds live with the
# other game data and are linked into it; players run a link to the program.
set(PECHI_PROGRAM_DIR lib/games/pechikoro)
set(PECHI_DATA_DIR share/games/pechikoro)
set(PECHI_LAUNCHER_DIR games)
