#include <cstdio>

#include "app/cli/cli.h"
#include "app/quorvandel.h"

int main(int argc, char** argv) {
  // The subcommands run without a window; anything else starts the window program.
  const int status = runCommandLine(argc, argv);
  if (status != kRunWindow) return status;
  Quorvandel* app = nullptr;
  try {
    app = new Quorvandel(argc, argv);
  } catch (const char* text) {
    std::fprintf(stderr, "%s\n", text);
    return 1;
  }
  app->run();
  delete app;
  return 0;
}
