#pragma once
// A private print service for tests: cupsd on 127.0.0.1 with its own configuration, spool and
// programs in a temporary directory, and queues whose "printer" is a small backend that stores
// each job's document (and its title) in a directory. Started and stopped by the test; the
// system's own print service, if any, is never involved.
#include <string>
#include <sys/types.h>
#include <vector>

struct CupsServer {
  std::string dir;     // the private tree
  std::string jobDir;  // per printed job: job-<id>.out (the document), .title and .printer
  int port = 0;
  pid_t pid = -1;

  // Writes the configuration, starts cupsd and waits until it answers; false (with the reason
  // in error) when it cannot be started.
  bool start(std::string& error);
  void stop();
  ~CupsServer() { stop(); }

  // "127.0.0.1:port", the value for CUPS_SERVER.
  std::string address() const;
  // Adds an enabled queue storing into jobDir; media is its default media name (empty: none).
  bool addQueue(const std::string& name, bool makeDefault, const std::string& media = "");
  // Stops a queue from accepting jobs.
  bool rejectJobs(const std::string& name);
  // Paths of the stored documents, in job order.
  std::vector<std::string> storedJobs() const;
  // Waits until at least n documents are stored.
  bool waitForJobs(size_t n, int timeoutMs) const;
  std::string log() const;
};

// "127.0.0.1:port" of a port nobody listens on: a print service that is not there.
std::string unusedServiceAddress();

// A print service that takes connections and never answers: a socket on 127.0.0.1 that
// listens (the system completes the connections in its backlog) and never reads a byte.
// Closed when destroyed.
struct SilentService {
  int fd = -1;
  int port = 0;
  bool start();
  ~SilentService();
  std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

// A stored job's title or queue: the text of job-<id>.title or .printer beside its document.
std::string jobText(const std::string& document, const char* what);

// Runs a program (searched in PATH) with arguments; its exit status, -1 when it cannot run.
// Its standard output and error go to output when given.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
