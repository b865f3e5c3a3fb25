#pragma once
// Writes files on a thread of its own, so that the one who hands them over never waits for the
// disk. Each batch of files is written in order, each atomically (common/byte_io.h), readable
// by its owner alone; a batch handed over while another still waits takes its place (only the
// newest state is worth writing). A batch may bring work that finishes its files on the
// writer's thread first (it must touch nothing but what it holds). The thread starts with the
// first batch.
#include <functional>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PendingFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  ~BackgroundWriter();  // drops what waits, waits for the batch being written
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Hands a batch over; false (nothing queued) when the thread cannot start. finish, when
  // given, runs on the writer's thread before the files are written; false from it writes
  // nothing and counts as a failure.
  using Finish = std::function<bool(std::vector<PendingFile>&)>;
  bool write(std::vector<PendingFile> batch, Finish finish = {});
  // Drops what waits and waits for the batch being written: afterwards nothing writes.
  void cancel();
  // Waits until every batch handed over is written or dropped.
  void flush();
  // Batches written whole, and batches of which a file could not be written.
  uint64_t written() const;
  uint64_t failed() const;

 private:
  void run();

  mutable std::mutex lock_;
  std::condition_variable wake_, idle_;
  std::thread thread_;
  std::vector<PendingFile> next_;
  Finish finish_;
  bool hasNext_ = false, busy_ = false, stopping_ = false;
  uint64_t written_ = 0, failed_ = 0;
};
