// A shared library that carries SDL2_mixer's file name and none of its functions: the
// sound layer must find it wanting and leave the game silent.
