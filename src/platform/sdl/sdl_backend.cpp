// sdl backend
