// A shared library that carries the file name of one the game opens at run time (SDL's,
// SDL2_mixer's) and none of its functions: found first, the game must find it wanting and
// play on without it.
