#include <cstdio>

#include "app/quorvandel.h"

int main(int argc, char** argv) {
  Quorvandel* app = nullptr;
  try {
    app = new Quorvandel(argc, argv);
  } catch (const char* text) {
    std::printf("%s", text);
    std::fflush(stdout);
    return 1;
  }
  app->run();
  delete app;
  return 0;
}
