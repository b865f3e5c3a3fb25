/* What a program started by spawnDetached finds at its start: the first thing it does is read
 * its own /proc/self/status, before any other work could change its signal state. It then
 * writes its process and session ids, its standard input, whether descriptor 200 is open, the
 * SNMP communities of its environment, the blocked and ignored signal masks and its arguments
 * to the file named by $QV_PROBE_OUT (written beside it and renamed, so a reader never sees half
 * of it). Built without the
 * sanitizers, whose start-up code is not part of what is being looked at. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char status[16384];

static void copyLine(FILE* out, const char* key) {
  const char* p = strstr(status, key);
  if (!p) return;
  const char* end = strchr(p, '\n');
  fprintf(out, "%.*s\n", end ? (int)(end - p) : (int)strlen(p), p);
}

int main(int argc, char** argv) {
  int fd = open("/proc/self/status", O_RDONLY);
  if (fd < 0) return 3;
  ssize_t n = read(fd, status, sizeof status - 1);
  close(fd);
  if (n <= 0) return 3;
  status[n] = 0;
  const int fd200 = fcntl(200, F_GETFD) != -1;

  const char* target = getenv("QV_PROBE_OUT");
  if (!target || !*target) return 4;
  char part[4096];
  snprintf(part, sizeof part, "%s.part", target);
  FILE* out = fopen(part, "w");
  if (!out) return 5;
  char in[4096] = "";
  ssize_t len = readlink("/proc/self/fd/0", in, sizeof in - 1);
  if (len > 0) in[len] = 0;
  const char* communities = getenv("QUORVANDEL_COMMUNITIES");
  fprintf(out, "pid %ld\nsid %ld\nstdin %s\nfd200 %s\ncommunities %s\n", (long)getpid(),
          (long)getsid(0), in, fd200 ? "open" : "closed", communities ? communities : "(none)");
  copyLine(out, "SigBlk:");
  copyLine(out, "SigIgn:");
  for (int i = 1; i < argc; ++i) fprintf(out, "arg <%s>\n", argv[i]);
  if (fclose(out) != 0) return 6;
  return rename(part, target) == 0 ? 0 : 7;
}
