// A stand-in SDL program for the harness's own test of the virtual pad:
// it opens every game controller plugged in and prints what they do, one
// line an event, until a controller is pulled out (or a minute has passed).
#include <SDL.h>

#include <cstdio>

int main() {
  if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  const Uint64 end = SDL_GetTicks64() + 60000;
  bool removed = false;
  while (!removed && SDL_GetTicks64() < end) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
          if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
            std::printf("added %s\n", SDL_GameControllerName(controller));
          }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          std::printf("button %s %s\n",
                      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button)),
                      event.type == SDL_CONTROLLERBUTTONDOWN ? "down" : "up");
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          std::printf("removed\n");
          removed = true;
          break;
        default:
          break;
      }
      std::fflush(stdout);
    }
    SDL_Delay(5);
  }
  SDL_Quit();
  return removed ? 0 : 2;
}
