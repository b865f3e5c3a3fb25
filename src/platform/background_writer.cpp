#include "platform/background_writer.h"

#include <system_error>

#include "common/byte_io.h"

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = true;
    hasNext_ = false;
    next_.clear();
    finish_ = nullptr;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool BackgroundWriter::write(std::vector<PendingFile> batch, Finish finish) {
  std::lock_guard<std::mutex> g(lock_);
  if (stopping_) return false;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&BackgroundWriter::run, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  next_ = std::move(batch);
  finish_ = std::move(finish);
  hasNext_ = true;
  wake_.notify_all();
  return true;
}

void BackgroundWriter::cancel() {
  std::unique_lock<std::mutex> g(lock_);
  hasNext_ = false;
  next_.clear();
  finish_ = nullptr;
  idle_.wait(g, [&] { return !busy_; });
}

void BackgroundWriter::flush() {
  std::unique_lock<std::mutex> g(lock_);
  idle_.wait(g, [&] { return !busy_ && !hasNext_; });
}

uint64_t BackgroundWriter::written() const {
  std::lock_guard<std::mutex> g(lock_);
  return written_;
}

uint64_t BackgroundWriter::failed() const {
  std::lock_guard<std::mutex> g(lock_);
  return failed_;
}

void BackgroundWriter::run() {
  std::unique_lock<std::mutex> g(lock_);
  while (true) {
    wake_.wait(g, [&] { return stopping_ || hasNext_; });
    if (stopping_) break;
    std::vector<PendingFile> batch = std::move(next_);
    Finish finish = std::move(finish_);
    next_.clear();
    finish_ = nullptr;
    hasNext_ = false;
    busy_ = true;
    g.unlock();
    bool ok = !finish || finish(batch);
    for (size_t i = 0; ok && i < batch.size(); ++i)
      ok = writeFileAtomic(batch[i].path, batch[i].bytes, NewFileAccess::kPrivate);
    g.lock();
    busy_ = false;
    ++(ok ? written_ : failed_);
    idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}
